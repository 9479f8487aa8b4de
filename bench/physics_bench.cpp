// The physics world's cost: one step of a gameplay-sized site, height-block edits as the
// collider sees them, upward ray casts against the terrain, and a route of many checkpoints
// joining and leaving the world.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/physics/physics.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/terrain.h"

namespace {

using gw::Engine;
using gw::Vec3;

// Rolling hills over a square terrain of `size` units with its corner at the origin.
std::shared_ptr<gw::TerrainData> hills(int resolution, float size) {
    auto data = std::make_shared<gw::TerrainData>(resolution, Vec3{size, 20, size});
    gw::HeightBlock h(resolution, resolution);
    for (int r = 0; r < resolution; ++r)
        for (int c = 0; c < resolution; ++c) {
            const float u = static_cast<float>(c) / static_cast<float>(resolution - 1);
            const float v = static_cast<float>(r) / static_cast<float>(resolution - 1);
            h.at(r, c) = 0.1f + 0.02f * std::sin(u * 12.f) * std::cos(v * 9.f);
        }
    data->setHeights(0, 0, h);
    return data;
}

gw::GameObject& terrainObject(Engine& e, std::shared_ptr<gw::TerrainData> data) {
    auto& t = e.createObject("Terrain");
    t.addComponent<gw::Terrain>(std::move(data));
    t.addComponent<gw::TerrainCollider>();
    return t;
}

// Counts what the vehicles hear, so the figures show a world where triggers are being crossed.
class Heard : public gw::Component {
    GW_COMPONENT(Heard)
public:
    static inline long callbacks = 0;
    void OnTriggerEnter(gw::Collider&) override { ++callbacks; }
    void OnTriggerStay(gw::Collider&) override { ++callbacks; }
    void OnTriggerExit(gw::Collider&) override { ++callbacks; }
};

// A 4 t dumper-sized vehicle that drives a wide circle.
void vehicle(Engine& e, Vec3 at) {
    auto& c = e.createObject("Vehicle");
    c.setTag("Vehicle");
    c.transform().setPosition(at);
    c.addComponent<gw::Rigidbody>().setMass(4000);
    c.addComponent<gw::BoxCollider>(
        gw::BoxColliderDef{.center = {0, 0.6f, 0}, .size = {2.4f, 1.2f, 6}});
    auto& parking = e.createObject("ParkingCollider", &c);
    parking.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {2, 1, 5}, .trigger = true});
    c.addComponent<Heard>();
    auto& ctl = c.addComponent<gw::WheeledVehicleController>();
    ctl.axles.resize(2);
    const Vec3 mounts[] = {{-1.1f, 0, 2.2f}, {1.1f, 0, 2.2f}, {-1.1f, 0, -2.2f}, {1.1f, 0, -2.2f}};
    for (int i = 0; i < 4; ++i) {
        auto& w = e.createObject("Wheel", &c);
        w.transform().setLocalPosition(mounts[i]);
        auto& wc = w.addComponent<gw::WheelCollider>();
        wc.radius = 0.6f;
        gw::Axle& axle = ctl.axles[static_cast<std::size_t>(i / 2)];
        (i % 2 ? axle.right : axle.left).collider = &wc;
    }
    ctl.axles[0].steering = true;
    ctl.inputs().yAxis = 0.4f;
    ctl.inputs().xAxis = 0.3f;
    c.getComponent<gw::Rigidbody>()->setCenterOfMass({0, 0, 0});
}

// The tracked excavator: a body moved by setting its velocity each step.
class TrackDrive : public gw::Component {
    GW_COMPONENT(TrackDrive)
public:
    float t = 0;
    void FixedUpdate() override {
        t += 0.02f;
        auto* rb = gameObject().getComponent<gw::Rigidbody>();
        const Vec3 v = rb->velocity();
        rb->setVelocity({2 * std::cos(t * 0.2f), v.y, 2 * std::sin(t * 0.2f)});
    }
};

void buildSite(Engine& e) {
    terrainObject(e, hills(257, 500));
    // 200 trigger zones (checkpoints, parking and site volumes) on a grid over the site.
    for (int i = 0; i < 200; ++i) {
        auto& z = e.createObject("Zone");
        z.transform().setPosition({25.f + static_cast<float>(i % 20) * 22.f, 3,
                                   25.f + static_cast<float>(i / 20) * 45.f});
        z.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {8, 6, 8}, .trigger = true});
    }
    vehicle(e, {100, 4, 100});
    vehicle(e, {250, 4, 250});
    vehicle(e, {400, 4, 120});
    auto& ex = e.createObject("Excavator");
    ex.transform().setPosition({300, 4, 400});
    ex.addComponent<gw::Rigidbody>().setMass(20000);
    ex.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.center = {0, 1, 0}, .size = {3, 2, 5}});
    auto& arm = e.createObject("Bucket", &ex);
    arm.transform().setLocalPosition({0, 1, 4});
    arm.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {1, 1, 1}, .trigger = true});
    ex.addComponent<TrackDrive>();
}

// One fixed step of the site: the controllers' stages and demands, then the world's step and
// its callbacks (a whole frame of 0.02 s runs exactly one).
void BM_StepGameplaySite(benchmark::State& state) {
    Engine engine;
    gw::PhysicsWorld physics(engine);
    engine.scenes().add("Site", buildSite);
    engine.loadSceneNow(0);
    engine.runFrames(100, 0.02);  // settled and rolling
    Heard::callbacks = 0;
    for (auto _ : state) engine.frame(0.02);
    // How the world looked at the end: wheels on the ground, speed, trigger callbacks per step.
    int grounded = 0;
    float speed = 0;
    for (gw::Component* c : engine.allComponents())
        if (auto* v = dynamic_cast<gw::WheeledVehicleController*>(c)) {
            speed += v->speed() / 3;
            for (gw::Wheel* w : v->wheels()) grounded += w->collider->isGrounded();
        }
    state.counters["grounded_wheels"] = grounded;
    state.counters["mean_speed"] = speed;
    state.counters["callbacks_per_step"] =
        static_cast<double>(Heard::callbacks) / static_cast<double>(state.iterations());
    state.SetLabel("terrain 257, 200 zones, 3 vehicles, 1 tracked body");
}
BENCHMARK(BM_StepGameplaySite)->Unit(benchmark::kMicrosecond);

// The world's step alone (no engine frame around it).
void BM_WorldStepOnlyGameplaySite(benchmark::State& state) {
    Engine engine;
    gw::PhysicsWorld physics(engine);
    engine.scenes().add("Site", buildSite);
    engine.loadSceneNow(0);
    engine.runFrames(100, 0.02);
    for (auto _ : state) physics.fixedStep(0.02f);
}
BENCHMARK(BM_WorldStepOnlyGameplaySite)->Unit(benchmark::kMicrosecond);

// A 32 x 32 block write, then a ray through the block's middle that must meet the new surface:
// the collider's view of the edit is part of the cost.
void BM_HeightBlockWriteSeenByCollider(benchmark::State& state) {
    const int resolution = static_cast<int>(state.range(0));
    Engine engine;
    gw::PhysicsWorld physics(engine);
    gw::Terrain* terrain = nullptr;
    engine.scenes().add("T", [&](Engine& e) {
        terrain = terrainObject(e, hills(resolution, 500)).getComponent<gw::Terrain>();
    });
    engine.loadSceneNow(0);
    engine.runFrames(1, 0.02);
    gw::TerrainData& data = terrain->terrainData();
    const int at = resolution / 2;
    gw::HeightBlock block(32, 32);
    const float cell = 500.f / static_cast<float>(resolution - 1);
    const Vec3 probe{(static_cast<float>(at) + 16) * cell, 100,
                     (static_cast<float>(at) + 16) * cell};
    float level = 0.2f;
    for (auto _ : state) {
        level = level > 0.5f ? 0.2f : level + 0.01f;
        for (float& v : block.values) v = level;
        data.setHeights(at, at, block);
        gw::RaycastHit hit;
        const bool seen = physics.raycast(probe, {0, -1, 0}, gw::kInfinity, &hit);
        if (!seen || std::fabs(hit.point.y - level * 20.f) > 1e-3f) {
            state.SkipWithError("the collider does not see the edit");
            break;
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HeightBlockWriteSeenByCollider)->Arg(129)->Arg(257)->Arg(513)->Arg(1025);

// A 32 x 32 block write under a box resting on it, and the world's sync that hands the edit to
// the box's pair with the terrain (its old contact points dropped, the box woken).
void BM_HeightBlockWriteUnderARestingBox(benchmark::State& state) {
    const int resolution = static_cast<int>(state.range(0));
    Engine engine;
    gw::PhysicsWorld physics(engine);
    gw::Terrain* terrain = nullptr;
    const int at = resolution / 2;
    const float cell = 500.f / static_cast<float>(resolution - 1);
    const Vec3 middle{(static_cast<float>(at) + 16) * cell, 0,
                      (static_cast<float>(at) + 16) * cell};
    engine.scenes().add("T", [&](Engine& e) {
        terrain = terrainObject(e, hills(resolution, 500)).getComponent<gw::Terrain>();
        auto& crate = e.createObject("Crate");
        crate.addComponent<gw::Rigidbody>();
        crate.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {1, 1, 1}});
        crate.transform().setPosition(middle + Vec3{0, 6.5f, 0});
    });
    engine.loadSceneNow(0);
    gw::TerrainData& data = terrain->terrainData();
    data.setHeights(at, at, gw::HeightBlock(32, 32, 0.3f));
    engine.runFrames(50, 0.02);  // resting on the block
    gw::HeightBlock block(32, 32);
    float level = 0.3f;
    for (auto _ : state) {
        level = level > 0.3f ? 0.3f : 0.301f;
        for (float& v : block.values) v = level;
        data.setHeights(at, at, block);
        physics.sync();
    }
}
BENCHMARK(BM_HeightBlockWriteUnderARestingBox)->Arg(129)->Arg(257)->Arg(513)->Arg(1025);

// The block write alone.
void BM_HeightBlockWrite(benchmark::State& state) {
    const int resolution = static_cast<int>(state.range(0));
    gw::TerrainData data(resolution, Vec3{500, 20, 500});
    gw::HeightBlock block(32, 32, 0.3f);
    const int at = resolution / 2;
    for (auto _ : state) {
        data.setHeights(at, at, block);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HeightBlockWrite)->Arg(129)->Arg(257)->Arg(513)->Arg(1025);

// The digging probe: an upward ray from under the surface of a 257 terrain in the full site.
void BM_UpwardRayAgainstTerrain(benchmark::State& state) {
    Engine engine;
    gw::PhysicsWorld physics(engine);
    engine.scenes().add("Site", buildSite);
    engine.loadSceneNow(0);
    engine.runFrames(2, 0.02);
    int i = 0;
    for (auto _ : state) {
        const float x = 60.f + static_cast<float>(i % 97) * 3.7f;
        const float z = 70.f + static_cast<float>(i % 89) * 4.1f;
        ++i;
        gw::RaycastHit hit;
        if (!physics.raycast({x, 0.5f, z}, {0, 1, 0}, gw::kInfinity, &hit)) {
            state.SkipWithError("the upward ray missed the terrain");
            break;
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_UpwardRayAgainstTerrain);

// A level's route of N trigger checkpoints, spread over the site: built, stepped once, torn
// down with the world. Each collider joins and leaves in constant time, so the cost per
// checkpoint stays flat as N grows (what remains above linear is the broadphase's tree).
void BM_CheckpointRouteBuildAndTeardown(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Engine engine;
        auto& route = engine.createObject("CheckPoints");
        for (int i = 0; i < count; ++i) {
            auto& cp = engine.createObject("CheckPoint", &route);
            cp.transform().setPosition(
                {static_cast<float>(i % 100) * 10.f, 0, static_cast<float>(i / 100) * 10.f});
            cp.addComponent<gw::BoxCollider>(
                gw::BoxColliderDef{.size = {5, 3, 2}, .trigger = true});
        }
        engine.frame(0.02);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_CheckpointRouteBuildAndTeardown)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
