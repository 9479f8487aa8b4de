// The renderer at 1280x720 into an off-screen picture, on whatever OpenGL the display offers
// (Mesa's software renderer under xvfb-run here): a clear-only frame as the floor, every level
// in both modes as it is played (the HUD over the world, shadows, terrain, minimap), each pass's
// share of it (timed apart, the GPU finished between passes), and the terrain's upkeep: the
// tiles after one dig stamp, its paint baked whole and after one stamp. Each frame ends with
// glFinish, so the time is the frame's. Run with two rasteriser threads and with all of them:
//   LP_NUM_THREADS=2 xvfb-run -a build/default/bench_render_bench
//   xvfb-run -a build/default/bench_render_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "backends/gl_objects.h"
#include "backends/input/widget_focus.h"
#include "backends/renderer.h"
#include "backends/sdl_window.h"
#include "backends/terrain_paint.h"
#include "backends/ui_quad_painter.h"
#include "content/GameScenes.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "platform/terrain.h"
#include "platform/toast.h"
#include "platform/ui.h"
#include "services/game_services.h"
#include "services/settings.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
// Level 14 in the rain: the new dumper, the mixer, stones, water, rain streaks and the storm.
constexpr int kBusiestLevel = 14;
constexpr int kTimedFrames = 12;  // frames drawn with their passes timed, for the split

struct Stage {
    gw::Engine engine;
    std::unique_ptr<gw::GameServices> services;
    std::unique_ptr<gw::PhysicsWorld> physics;
    std::unique_ptr<gw::ToastDisplay> toasts;
    std::unique_ptr<gw::SdlWindow> window;
    std::unique_ptr<gw::Renderer> renderer;
    gw::QuadUiPainter painter;  // the game's own widget painter
    gw::gl::RenderTarget picture;
    int level = 0;
    bool rain = false;
    bool playing = false;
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
        ok = true;
    }

    // The level's start, the machines settled; with `play`, the objective, steering and help
    // dialogs closed as the player closes them (the view of play, the HUD over it), else the
    // objective dialog still open.
    void load(int number, bool rainy, bool play) {
        if (level == number && rain == rainy && playing == play) return;
        engine.store().setInt("levelno", number);
        engine.store().setString("Mode_selection", rainy ? "RainyMode" : "CareerMode");
        engine.loadSceneNow(4);
        engine.runFrames(5);
        if (play) {
            for (const char* name : {"ObjectiveOk", "ButtonsSteer", "HelpClose"}) {
                click(name);
                engine.runFrames(2);
            }
        }
        engine.setTimeScale(1);
        engine.runFrames(60);
        level = number;
        rain = rainy;
        playing = play;
    }

    void click(const char* name) {
        gw::GameObject* o = engine.find(name);
        if (!o || !o->activeInHierarchy()) return;
        if (auto* b = o->getComponent<gw::Button>(); b && b->isActiveAndEnabled()) {
            b->press();
            b->release();
            b->click();
        }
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

// Frames drawn as they are, then a few with each pass timed: the passes' mean times and the
// share of the frame they leave unaccounted (state changes, the scene walk, the clear).
void measure(benchmark::State& state, Stage& s, gw::RenderOptions options) {
    s.renderer->setOptions(options);
    s.frame();  // uploads and first-use costs stay out of the figure
    for (auto _ : state) s.frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["meshes"] = s.renderer->stats().meshes;
    state.counters["tiles"] = s.renderer->stats().tilesDrawn;
    state.counters["terrain_tris"] = s.renderer->stats().terrainTriangles;
    // Draw calls cost the browser's WebGL far more than the software rasteriser: counted apart.
    int draws = 0;
    for (const gw::PassStats& p : s.renderer->stats().passes) draws += p.draws;
    state.counters["draws"] = draws;
    state.counters["widget_draws"] = s.renderer->stats().widgetDraws;
    if (!options.world) return;
    gw::RenderOptions timed = options;
    timed.timePasses = true;
    s.renderer->setOptions(timed);
    std::array<double, gw::kPassCount> ms{};
    double frameMs = 0;
    for (int i = 0; i < kTimedFrames; ++i) {
        s.frame();
        const gw::RenderStats& st = s.renderer->stats();
        for (std::size_t k = 0; k < gw::kPassCount; ++k) ms[k] += st.passes[k].ms;
        frameMs += st.frameMs;
    }
    double passes = 0;
    for (std::size_t k = 0; k < gw::kPassCount; ++k) {
        state.counters[std::string(gw::kPassNames[k]) + "_ms"] = ms[k] / kTimedFrames;
        passes += ms[k] / kTimedFrames;
    }
    state.counters["rest_ms"] = frameMs / kTimedFrames - passes;
    s.renderer->setOptions(options);
}

bool ready(benchmark::State& state) {
    if (stage().ok) return true;
    state.SkipWithError("no OpenGL (run under xvfb-run -a)");
    return false;
}

void BM_ClearOnlyFrame(benchmark::State& state) {
    if (!ready(state)) return;
    stage().load(kBusiestLevel, true, true);
    gw::RenderOptions o;
    o.world = false;
    measure(state, stage(), o);
}

// Arguments: level number, 1 for the rain mode.
void BM_LevelFrame(benchmark::State& state) {
    if (!ready(state)) return;
    Stage& s = stage();
    s.load(static_cast<int>(state.range(0)), state.range(1) != 0, true);
    measure(state, s, {});
}

// The busiest level's start with the objective dialog over the world (and its dimming).
void BM_BusiestLevelObjectiveDialog(benchmark::State& state) {
    if (!ready(state)) return;
    Stage& s = stage();
    s.load(kBusiestLevel, true, false);
    measure(state, s, {});
}

// The same with a pad's focus: the OK button ringed and its glyph beside it.
void BM_BusiestLevelObjectiveDialogFocused(benchmark::State& state) {
    if (!ready(state)) return;
    Stage& s = stage();
    s.load(kBusiestLevel, true, false);
    gw::WidgetFocus focus(s.engine);
    focus.setLastInput(gw::InputKind::Pad);
    focus.update();
    measure(state, s, {});
}

// The browser's lower tier (vertex lighting, instanced meshes, batched widgets) on the busiest
// level, for comparison.
void BM_BusiestLevelSimpleShading(benchmark::State& state) {
    if (!ready(state)) return;
    Stage& s = stage();
    s.load(kBusiestLevel, true, true);
    gw::RenderOptions o;
    o.simpleShading = true;
    measure(state, s, o);
}

// One crater stamp of the excavator's size under the level's site, then the renderer's terrain
// upkeep: the touched tiles rebuilt and uploaded, nothing else.
void BM_TerrainTilesAfterOneDigStamp(benchmark::State& state) {
    if (!ready(state)) return;
    Stage& s = stage();
    s.load(kBusiestLevel, true, true);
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

// The terrain's paint baked whole, as a level's start does it, and again after one dig
// stamp's repaint (the stamp's weights and their mipmaps); the CPU's part alone.
void BM_TerrainPaintWholeMap(benchmark::State& state) {
    if (!ready(state)) return;
    Stage& s = stage();
    s.load(kBusiestLevel, true, true);
    gw::Terrain* terrain = gw::Terrain::active(s.engine);
    if (!terrain) {
        state.SkipWithError("the level has no terrain");
        return;
    }
    gw::TerrainPaint paint;
    for (auto _ : state) paint.bakeAll(terrain->terrainData());
}

void BM_TerrainPaintOneDigStamp(benchmark::State& state) {
    if (!ready(state)) return;
    Stage& s = stage();
    s.load(kBusiestLevel, true, true);
    gw::Terrain* terrain = gw::Terrain::active(s.engine);
    if (!terrain) {
        state.SkipWithError("the level has no terrain");
        return;
    }
    const gw::TerrainData& data = terrain->terrainData();
    gw::TerrainPaint paint;
    paint.bakeAll(data);
    const int mid = data.alphamapWidth() / 2;
    for (auto _ : state) benchmark::DoNotOptimize(paint.bake(data, {mid, mid, 6, 6}));
}

// A renderer made: every program compiled and linked, the shapes and textures uploaded (the
// driver's caches warm after the first).
void BM_RendererStart(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) {
        std::string error;
        auto r = gw::Renderer::create(error);
        glFinish();
        if (!r) state.SkipWithError(error.c_str());
    }
}

// A fresh renderer's first frame of the busiest level as played: the programs compiled when
// made, and the driver's own compiling at their first draws (which a software rasteriser does
// per drawing state).
void BM_RendererFirstFrame(benchmark::State& state) {
    if (!ready(state)) return;
    Stage& s = stage();
    s.load(kBusiestLevel, true, true);
    for (auto _ : state) {
        std::string error;
        auto r = gw::Renderer::create(error);
        if (!r) {
            state.SkipWithError(error.c_str());
            break;
        }
        r->setUiPainter(&s.painter);
        r->render(s.engine, nullptr, s.picture.framebuffer(), kWidth, kHeight);
        glFinish();
    }
}

// The same with the terrain's GPU copy made beforehand (the part of the first frame that is
// not the driver's compiling), without (argument 0) and after (1) the renderer's warm-up, which
// a launch screen pays for; and the warm-up alone. Run with MESA_SHADER_CACHE_DISABLE=true for
// a first start's figures, when Mesa's disk cache holds nothing yet.
void BM_RendererFirstFrameTerrainReady(benchmark::State& state) {
    if (!ready(state)) return;
    Stage& s = stage();
    s.load(kBusiestLevel, true, true);
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        auto r = gw::Renderer::create(error);
        if (!r) {
            state.SkipWithError(error.c_str());
            break;
        }
        r->setUiPainter(&s.painter);
        if (state.range(0)) r->warmUp(s.picture.framebuffer(), 64, 36);
        r->syncTerrain(s.engine);
        state.ResumeTiming();
        r->render(s.engine, nullptr, s.picture.framebuffer(), kWidth, kHeight);
        glFinish();
    }
}

void BM_RendererWarmUp(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) {
        std::string error;
        auto r = gw::Renderer::create(error);
        if (!r) {
            state.SkipWithError(error.c_str());
            break;
        }
        r->warmUp(stage().picture.framebuffer(), 64, 36);
    }
}

// Level 1 with the best run's ghost, a see-through copy of the dumper, standing 20 m ahead in
// view; argument: 1 for the browser's lower tier. Compare with BM_LevelFrame/level:1/rain:0.
void BM_LevelFrameWithGhost(benchmark::State& state) {
    if (!ready(state)) return;
    Stage& s = stage();
    s.load(1, false, true);
    const gw::GameObject* player = s.engine.findWithTag("NewPlayer");
    if (!player) {
        state.SkipWithError("level 1 has no player machine");
        return;
    }
    const gw::Vec3 at = player->transform().position() + player->transform().forward() * 20;
    char pose[128];
    std::snprintf(pose, sizeof pose, "%.3f %.3f %.3f 0 0 0 1\n", at.x, at.y, at.z);
    s.engine.store().setString("ghost1", std::string("gwghost 1\n") + pose + pose);
    s.engine.store().setInt("show_ghost", 1);
    s.level = 0;  // loaded again, now with the ghost
    s.load(1, false, true);
    gw::RenderOptions o;
    o.simpleShading = state.range(0) != 0;
    measure(state, s, o);
    s.engine.store().setInt("show_ghost", 0);
    s.level = 0;
}

void everyLevel(benchmark::internal::Benchmark* b) {
    for (int rain = 0; rain <= 1; ++rain)
        for (int level = 1; level <= 15; ++level) b->Args({level, rain});
}

}  // namespace

BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_LevelFrame)
    ->Apply(everyLevel)
    ->ArgNames({"level", "rain"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();
BENCHMARK(BM_BusiestLevelObjectiveDialog)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();
BENCHMARK(BM_BusiestLevelObjectiveDialogFocused)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();
BENCHMARK(BM_BusiestLevelSimpleShading)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_LevelFrameWithGhost)
    ->ArgName("simple")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();
BENCHMARK(BM_TerrainTilesAfterOneDigStamp)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RendererStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RendererFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RendererFirstFrameTerrainReady)
    ->ArgName("warmup")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RendererWarmUp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainPaintWholeMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainPaintOneDigStamp)->Unit(benchmark::kMicrosecond)->UseRealTime();
