// The kit's cameras (the chase camera, its view of a machine, the orbit view) and the minimap.
#include "kit/vehicle_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/terrain.h"
#include "platform/ui.h"
#include "tests/support/scenes.h"

namespace {

using gw::Engine;
using gw::GameObject;
using gw::Vec3;

struct KitFixture : ::testing::Test {
    Engine engine;
    GameObject* target = nullptr;
    void SetUp() override {
        gwtest::loadScene(engine, [this](Engine& e) {
            target = &e.createObject("Target");
            target->transform().setPosition({10, 0, 20});
            target->transform().setEulerAngles({0, 90, 0});
        });
    }
};

TEST_F(KitFixture, FollowCameraSettlesBehindAndAboveItsTarget) {
    auto& cam = engine.createObject("Cam");
    auto& follow = cam.addComponent<gw::FollowCamera>();
    follow.target = target;
    engine.runFrames(600);
    const Vec3 p = cam.transform().position();
    // The target faces +X: behind it is towards -X.
    EXPECT_NEAR(p.x, 10.f - follow.distance, 0.05f);
    EXPECT_NEAR(p.z, 20.f, 0.05f);
    EXPECT_NEAR(p.y, follow.height, 0.05f);
    EXPECT_GT(cam.transform().forward().x, 0.9f);
}

// A chase camera over a small yard: a ridge of ground, a wall, and a machine with a body of its
// own, each placed where it comes between the camera and its target.
struct ChaseYard : ::testing::Test {
    Engine engine;
    gw::PhysicsWorld physics{engine};
    GameObject* machine = nullptr;
    GameObject* wall = nullptr;
    gw::FollowCamera* cam = nullptr;
    gw::Terrain* ground = nullptr;

    void SetUp() override {
        gwtest::loadScene(engine, [this](Engine& e) {
            auto& g = e.createObject("Ground");
            g.transform().setPosition({-50, 0, -50});
            auto data = std::make_shared<gw::TerrainData>(33, Vec3{100, 10, 100});
            ground = &g.addComponent<gw::Terrain>(data);
            g.addComponent<gw::TerrainCollider>();
            machine = &e.createObject("Machine");
            machine->transform().setPosition({0, 0.1f, 0});
            auto& body = machine->addComponent<gw::Rigidbody>();
            body.setIsKinematic(true);
            // The machine's own box reaches back over the camera's ray.
            machine->addComponent<gw::BoxCollider>(
                gw::BoxColliderDef{.center = {0, 1.5f, -2}, .size = {2.5f, 3, 7}});
            wall = &e.createObject("Wall");
            wall->addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {10, 8, 0.4f}});
            wall->setActive(false);
            cam = &e.createObject("Cam").addComponent<gw::FollowCamera>();
            cam->target = machine;
            cam->distance = 10;
            cam->height = 5;
            cam->lookHeight = 2;
        });
    }
    Vec3 eye() const { return cam->transform().position(); }
    float behind() const { return -eye().z; }  // the machine faces +Z
};

TEST_F(ChaseYard, TheCameraKeepsClearOfWhatComesBetween) {
    struct Case {
        const char* name;
        float wallZ;      // 0: no wall
        float minBehind;  // how far back the camera still is, at least
        float maxBehind;
    } cases[] = {
        {"open ground, the machine's own body over the ray: its full distance", 0, 9.9f, 10.1f},
        {"a wall behind the machine pulls it in", -6, 1, 5.6f},
        {"a wall close behind: no nearer than its least distance", -1.5f, 0.5f, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wall->setActive(c.wallZ != 0);
        wall->transform().setPosition({0, 2, c.wallZ});
        cam->target = nullptr;
        engine.runFrames(1);
        cam->target = machine;
        physics.sync();
        engine.runFrames(30);
        EXPECT_GE(behind(), c.minBehind);
        EXPECT_LE(behind(), c.maxBehind);
        if (c.wallZ != 0) {
            EXPECT_GT(eye().z, c.wallZ) << "in front of the wall";
        }
        EXPECT_GT(gw::dot(cam->transform().forward(), Vec3{0, 0, 1}), 0.5f) << "faces the machine";
    }
}

TEST_F(ChaseYard, TheCameraStaysAboveRaisedGround) {
    // A bank behind the machine, higher than the camera wants to be.
    const int res = 33;
    gw::HeightBlock bank(res, res);
    for (int r = 0; r < res; ++r)
        for (int c = 0; c < res; ++c) bank.at(r, c) = r < 14 ? 0.8f : 0;  // z < -6 is 8 m up
    ground->terrainData().setHeights(0, 0, bank);
    machine->transform().setPosition({0, 0.1f, 0});
    engine.runFrames(30);
    EXPECT_GT(eye().y, ground->sampleHeight(eye()) + 0.3f);
    // The bank's top edge is at z = -9.4; its face slopes up from z = -6.25.
    EXPECT_GT(eye().z, -9.3f) << "pulled in before the bank's top";
    const Vec3 look = machine->transform().position() + Vec3{0, 2, 0};
    gw::RaycastHit hit;
    if (physics.raycast(eye(), (look - eye()).normalized(), gw::distance(look, eye()), &hit)) {
        EXPECT_EQ(hit.gameObject(), machine) << "nothing but the machine in the view";
    }
}

TEST_F(ChaseYard, TheLookPointLeadsAlongTheTravelAndTheViewFollowsTheHeadingPart) {
    auto& view = machine->addComponent<gw::FollowCameraView>();
    view.distance = 8;
    view.height = 4;
    view.lookHeight = 2;
    view.lookAhead = 0.5f;
    auto& house = engine.createObject("House", machine);
    view.heading = &house;
    // Driving along +Z at 6 m/s: the camera looks ahead of the machine.
    for (int i = 0; i < 120; ++i) {
        machine->transform().setPosition({0, 0.1f, 0.1f * static_cast<float>(i)});
        engine.runFrames(1, 1.0 / 60.0);
    }
    const Vec3 m = machine->transform().position();
    const Vec3 f = cam->transform().forward();
    // Where the view ray crosses the look height: ahead of the machine.
    const float s = (m.y + 2 - eye().y) / f.y;
    EXPECT_GT(eye().z + f.z * s, m.z + 1.5f);
    EXPECT_NEAR(behind() + m.z, 8, 0.5f) << "its own distance, not the camera's";
    // The house swings a quarter round: within a second the camera stands behind the house.
    house.transform().setLocalEulerAngles({0, 90, 0});
    engine.runFrames(60, 1.0 / 60.0);
    EXPECT_LT(eye().x, m.x - 7) << "behind the house, which faces +X";
}

TEST_F(ChaseYard, TheOrbitViewTurnsAndZoomsWithinItsLimitsAndStaysClear) {
    cam->setEnabled(false);
    auto& look = engine.createObject("Look", machine);
    look.transform().setLocalPosition({0, 1.5f, 0});
    auto& orbit = engine.createObject("Orbit").addComponent<gw::OrbitCamera>();
    orbit.target = &look;
    gw::Input& in = engine.input();
    // A second of each axis at full: turned, tipped and zoomed, never past the limits.
    in.setAxis("CameraX", 1);
    in.setAxis("CameraY", 1);
    in.setAxis("CameraZoom", 1);
    engine.runFrames(60, 1.0 / 60.0);
    EXPECT_NEAR(orbit.yaw, orbit.turnSpeed, 2);
    EXPECT_EQ(orbit.pitch, orbit.maxPitch);
    EXPECT_EQ(orbit.distance, orbit.minDistance);
    in.setAxis("CameraY", -1);
    in.setAxis("CameraZoom", -1);
    engine.runFrames(120, 1.0 / 60.0);
    EXPECT_EQ(orbit.pitch, orbit.minPitch);
    EXPECT_EQ(orbit.distance, orbit.maxDistance);
    in.setAxis("CameraX", 0);
    in.setAxis("CameraY", 0);
    in.setAxis("CameraZoom", 0);

    // Looking from behind (+Z faces away) over a wall and a bank: in front of both.
    orbit.yaw = 0;
    wall->setActive(true);
    wall->transform().setPosition({0, 2, -6});
    physics.sync();
    engine.runFrames(1);
    const Vec3 eye = orbit.transform().position();
    EXPECT_GT(eye.z, -6) << "in front of the wall";
    EXPECT_GT(eye.y, ground->sampleHeight(eye) + 0.3f);
    EXPECT_GT(
        gw::dot(orbit.transform().forward(), (look.transform().position() - eye).normalized()),
        0.999f)
        << "still looking at its target";
}

TEST_F(KitFixture, OrbitCameraCirclesItsLookAtTargetAndTurnsWithADrag) {
    auto& cam = engine.createObject("Cam");
    auto& orbit = cam.addComponent<gw::OrbitCamera>();
    orbit.target = target;
    orbit.yaw = 0;
    orbit.pitch = 30;
    engine.runFrames(1);
    auto facesTarget = [&] {
        const Vec3 to = (target->transform().position() - cam.transform().position()).normalized();
        EXPECT_NEAR(gw::distance(cam.transform().position(), target->transform().position()),
                    orbit.distance, 1e-3f);
        EXPECT_GT(gw::dot(cam.transform().forward(), to), 0.999f);
    };
    facesTarget();
    engine.input().pressPointer({100, 100});
    engine.runFrames(1);
    engine.input().movePointer({300, 100});
    engine.runFrames(1);
    EXPECT_NEAR(orbit.yaw, 200 * orbit.xSpeed, 1e-3f);
    facesTarget();
    engine.input().movePointer({300, -1000});
    engine.runFrames(1);
    EXPECT_EQ(orbit.pitch, orbit.maxPitch) << "pitch stays within its limits";
    engine.input().releasePointer({300, -1000});
    engine.runFrames(1);
}

TEST_F(KitFixture, MiniMapHoversOverItsTarget) {
    auto& m = engine.createObject("Map").addComponent<gw::MiniMap>();
    m.target = target;
    engine.runFrames(1);
    EXPECT_EQ(m.transform().position(), (Vec3{10, m.height, 20}));
    EXPECT_NEAR(m.transform().forward().y, -1.f, 1e-4f);
}

}  // namespace
