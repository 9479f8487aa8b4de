// The renderer at 1280x720 into an off-screen picture, on whatever OpenGL the display offers
// (Mesa's software renderer under xvfb-run here): a clear-only frame as the floor, the busiest
// level's frame with the world, shadows and terrain, the same without shadows, and the terrain
// tiles' update after one dig stamp. Each frame ends with glFinish, so the time is the frame's.
// Run: xvfb-run -a build/default/bench_render_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "backends/gl_objects.h"
#include "backends/renderer.h"
#include "backends/sdl_window.h"
#include "backends/ui_painter.h"
#include "content/GameScenes.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_services.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/terrain.h"
#include "platform/vehicle_kit.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
// Level 14 in the rain: the new dumper, the mixer, stones, water, rain streaks and the storm.
constexpr int kBusiestLevel = 14;

struct Stage {
    gw::Engine engine;
    std::unique_ptr<gw::GameServices> services;
    std::unique_ptr<gw::PhysicsWorld> physics;
    std::unique_ptr<gw::ToastDisplay> toasts;
    std::unique_ptr<gw::SdlWindow> window;
    std::unique_ptr<gw::Renderer> renderer;
    gw::SimpleUiPainter painter;
    gw::gl::RenderTarget picture;
    bool ok = false;

    Stage() {
        engine.log().setSink([](std::string_view) {});
        engine.setStore(gw::makeMemoryStore());
        services = std::make_unique<gw::GameServices>(engine, gw::Settings::defaults());
        physics = std::make_unique<gw::PhysicsWorld>(engine);
        toasts = std::make_unique<gw::ToastDisplay>(engine);
        registerGameScenes(engine);
        registerGameClasses(engine.registry());
        std::string error;
        gw::WindowOptions wo;
        wo.width = 320;
        wo.height = 180;
        wo.vsync = false;
        window = gw::SdlWindow::open(wo, error);
        if (window) renderer = gw::Renderer::create(error);
        if (!renderer) {
            std::fprintf(stderr, "render bench: %s\n", error.c_str());
            return;
        }
        renderer->setUiPainter(&painter);
        picture.create(kWidth, kHeight, false);
        engine.device().setScreenSize(kWidth, kHeight);
        engine.store().setInt("levelno", kBusiestLevel);
        engine.store().setString("Mode_selection", "RainyMode");
        engine.loadSceneNow(4);
        // Past the objective dialog, with the machines settled.
        engine.runFrames(5);
        engine.setTimeScale(1);
        engine.runFrames(60);
        ok = true;
    }

    void frame() {
        renderer->render(engine, nullptr, picture.framebuffer(), kWidth, kHeight);
        glFinish();
    }
};

Stage& stage() {
    static Stage s;
    return s;
}

void render(benchmark::State& state, gw::RenderOptions options) {
    Stage& s = stage();
    if (!s.ok) {
        state.SkipWithError("no OpenGL (run under xvfb-run -a)");
        return;
    }
    s.renderer->setOptions(options);
    s.frame();  // uploads and first-use costs stay out of the figure
    for (auto _ : state) s.frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["meshes"] = s.renderer->stats().meshes;
    state.counters["tiles"] = s.renderer->stats().tilesDrawn;
}

void BM_ClearOnlyFrame(benchmark::State& state) {
    gw::RenderOptions o;
    o.world = false;
    render(state, o);
}

void BM_BusiestLevelFrame(benchmark::State& state) {
    render(state, {});
}

void BM_BusiestLevelFrameWithoutShadows(benchmark::State& state) {
    gw::RenderOptions o;
    o.shadows = false;
    render(state, o);
}

// One crater stamp of the excavator's size under the level's site, then the renderer's terrain
// upkeep: the touched tiles rebuilt and uploaded, nothing else.
void BM_TerrainTilesAfterOneDigStamp(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ok) {
        state.SkipWithError("no OpenGL (run under xvfb-run -a)");
        return;
    }
    gw::Terrain* terrain = gw::Terrain::active(s.engine);
    if (!terrain) {
        state.SkipWithError("the level has no terrain");
        return;
    }
    gw::TerrainData& data = terrain->terrainData();
    s.renderer->syncTerrain(s.engine);
    const int mid = data.heightmapResolution() / 2;
    gw::HeightBlock stamp = data.getHeights(mid, mid, 6, 6);
    int tiles = 0;
    for (auto _ : state) {
        for (float& v : stamp.values) v -= 1e-5f;
        data.setHeights(mid, mid, stamp);
        s.renderer->syncTerrain(s.engine);
        glFinish();
        tiles = s.renderer->stats().tilesRebuilt;
    }
    state.counters["tiles"] = tiles;
}

}  // namespace

BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BusiestLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BusiestLevelFrameWithoutShadows)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_TerrainTilesAfterOneDigStamp)->Unit(benchmark::kMicrosecond)->UseRealTime();
