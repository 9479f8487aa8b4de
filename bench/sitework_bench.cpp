// One digging frame: the bucket probe's upward ray, the 32 x 32 crater stamp and the 32 x 32
// paint stamp over four layers, on terrains from 129 to 1025 cells a side. The stamps touch
// only their block, so the cost should not grow with the terrain. Also the frame with the soil
// ledger following the digging, and the frames of a tipped load slumping.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/physics/physics.h"
#include "platform/terrain.h"
#include "sitework/CraterStamp.h"
#include "sitework/ExcavatorDigging.h"
#include "sitework/ExcavatorToolsWorking.h"
#include "sitework/SoilLedger.h"
#include "sitework/SoilPile.h"
#include "sitework/TextureChanger.h"

namespace {

constexpr int kStamp = 32;
constexpr int kLayers = 4;

struct DigSite {
    gw::Engine engine;
    gw::PhysicsWorld physics{engine};
    ExcavatorDigging* probe = nullptr;
    CraterStamp* digg = nullptr;
    TextureChanger* paint = nullptr;

    SoilLedger* ledger = nullptr;

    explicit DigSite(int resolution, bool withLedger = false) {
        // The game writes two debug lines per digging frame; they go nowhere here, as on a phone.
        engine.log().setSink([](std::string_view) {});
        auto data = std::make_shared<gw::TerrainData>(resolution, gw::Vec3{200, 30, 200},
                                                      resolution, kLayers);
        data->setHeights(0, 0, gw::HeightBlock(resolution, resolution, 0.5f));
        std::vector<float> alpha(static_cast<std::size_t>(kStamp) * kStamp);
        for (int r = 0; r < kStamp; ++r)
            for (int c = 0; c < kStamp; ++c) {
                const float dx = (static_cast<float>(c) - 15.5f) / 16.0f;
                const float dz = (static_cast<float>(r) - 15.5f) / 16.0f;
                const float d = 1.0f - (dx * dx + dz * dz);
                alpha[static_cast<std::size_t>(r) * kStamp + c] = d > 0 ? d : 0;
            }
        const CraterStamp::Texture stamp = CraterStamp::Texture::FromAlpha(kStamp, kStamp, alpha);
        engine.scenes().add("Dig", [&](gw::Engine& e) {
            auto& t = e.createObject("Terrain");
            t.setTag("terrain");
            t.addComponent<gw::Terrain>(data);
            t.addComponent<gw::TerrainCollider>();
            auto& p = e.createObject(std::string(ExcavatorDigging::kProbeName));
            p.transform().setPosition({100, 10, 100});  // 5 units under the surface
            e.createObject("particles", &p).setActive(false);
            e.createObject("toolColliders", &p);
            e.createObject("sand", &p).setActive(false);
            probe = &p.addComponent<ExcavatorDigging>();
            auto& d = e.createObject("Digger");
            digg = &d.addComponent<CraterStamp>();
            // No depth: the frame does all its reading and writing but the pit never sinks
            // below the probe, so every iteration is a digging frame.
            digg->DepthofDigg = 0;
            digg->DiggTexture = stamp;
            paint = &d.addComponent<TextureChanger>();
            paint->tex = stamp;
            if (withLedger) {
                ledger = &e.createObject("SoilLedger").addComponent<SoilLedger>();
                ledger->spillHeap = &e.createObject("SpillHeap");
            }
        });
        engine.loadSceneNow(0);
        ExcavatorToolsWorking::isShovelUp = true;
        engine.runFrames(2);  // Start: capture, children; one physics step
    }
};

void BM_DiggingFrame(benchmark::State& state) {
    DigSite site(static_cast<int>(state.range(0)));
    site.probe->Update();
    if (!ExcavatorDigging::isdigg) {
        state.SkipWithError("the probe is not under the terrain");
        return;
    }
    for (auto _ : state) {
        site.probe->Update();
        site.digg->Update();
        site.paint->Update();
    }
    benchmark::DoNotOptimize(ExcavatorDigging::hitPoint.value());
}
BENCHMARK(BM_DiggingFrame)->Arg(129)->Arg(257)->Arg(513)->Arg(1025)->Unit(benchmark::kMicrosecond);

// The same frame with the soil ledger following it (the stamp's block measured before and after,
// the spill heap resized): within a fifth more than the frame without it.
void BM_DiggingFrameWithLedger(benchmark::State& state) {
    DigSite site(static_cast<int>(state.range(0)), true);
    site.probe->Update();
    for (auto _ : state) {
        site.probe->Update();
        site.digg->Update();
        site.paint->Update();
    }
    benchmark::DoNotOptimize(site.ledger->spill);
}
BENCHMARK(BM_DiggingFrameWithLedger)->Arg(513)->Unit(benchmark::kMicrosecond);

// A full bed (10 m3) tipped at once on the game's terrain (513 samples over 500 m), then the
// frames of slumping until it has settled, one frame per iteration: each under 1 ms. Arg 1 times
// only the first frame after the tip, the steepest.
void BM_PileRelaxationFrame(benchmark::State& state) {
    gw::Engine engine;
    auto data = std::make_shared<gw::TerrainData>(513, gw::Vec3{500, 40, 500}, 512, kLayers);
    data->setHeights(0, 0, gw::HeightBlock(513, 513, 0.25f));
    const gw::HeightBlock flat = data->getHeights(0, 0, 513, 513);
    SoilPile* pile = nullptr;
    engine.scenes().add("Tip", [&](gw::Engine& e) {
        auto& t = e.createObject("Terrain");
        t.addComponent<gw::Terrain>(data);
        pile = &t.addComponent<SoilPile>();
    });
    engine.loadSceneNow(0);
    engine.runFrames(1);
    const bool firstOnly = state.range(0) == 1;
    auto tip = [&] {
        pile->Clear();
        data->setHeights(0, 0, flat);
        pile->Deposit({250, 0, 250}, 10.0);
    };
    tip();
    long frames = 0;
    for (auto _ : state) {
        if (pile->settled() || (firstOnly && frames > 0)) {
            state.PauseTiming();
            tip();
            state.ResumeTiming();
        }
        pile->Update();
        ++frames;
    }
}
BENCHMARK(BM_PileRelaxationFrame)
    ->ArgName("first_frame_only")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMicrosecond);

// The three parts of that frame alone, on the 513 terrain.
void BM_DiggingPart(benchmark::State& state) {
    DigSite site(513);
    site.probe->Update();
    gw::Component* part = state.range(0) == 0   ? static_cast<gw::Component*>(site.probe)
                          : state.range(0) == 1 ? static_cast<gw::Component*>(site.digg)
                                                : static_cast<gw::Component*>(site.paint);
    for (auto _ : state) part->Update();
}
BENCHMARK(BM_DiggingPart)
    ->ArgName("probe0_crater1_paint2")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond);

// The same work inside a whole engine frame at 60 frames per second (with its physics step).
void BM_EngineFrameWhileDigging(benchmark::State& state) {
    DigSite site(static_cast<int>(state.range(0)));
    for (auto _ : state) site.engine.frame(1.0 / 60);
    if (!ExcavatorDigging::isdigg) state.SkipWithError("the probe stopped digging");
}
BENCHMARK(BM_EngineFrameWhileDigging)->Arg(129)->Arg(1025)->Unit(benchmark::kMicrosecond);

}  // namespace
