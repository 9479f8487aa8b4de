// The browser build's program: the game from its launch scene in the page's canvas, one engine
// frame per browser animation frame, progress kept in the browser's storage.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "app/web/web_game.h"
#include "app/web/web_replay.h"
#include "backends/web/browser.h"
#include "content/GameScenes.h"
#include "platform/device.h"
#include "platform/store.h"
#include "services/analytics_sdk.h"
#include "services/settings.h"

namespace {

std::unique_ptr<WebGame> game;

void frame() {
    // The "turn your phone" hint over the game takes its focus as another window would.
    game->focus->setCovered(gw::web::pageCoversGame());
    // The canvas follows the page: rotation and resizes reach the game at this frame.
    if (game->scale.frame(gw::web::nowSeconds())) {
        // The world at fewer pixels, then a simpler world; the widgets keep every pixel of the
        // canvas.
        gw::Renderer& r = game->presenter->renderer();
        r.setOptions(gw::web::applyDrawingScale(r.options(), game->scale.rung()));
    }
    int w = 0, h = 0;
    if (gw::web::canvasDisplaySize(w, h) && (w != game->presenter->window().pixelWidth() ||
                                             h != game->presenter->window().pixelHeight()))
        game->presenter->window().setSize(w, h);
    game->loop.step(game->engine, *game->presenter);
    game->files.persistIfChanged();
    // A page cannot close itself: once the game has quit (its exit button), the page shows its
    // closing screen instead of a frozen last frame, with what was written saved.
    if (game->engine.quitRequested()) {
        game->audio->setSilenced(true);
        gw::web::persistFiles();
        gw::web::announceQuit();
    }
}

}  // namespace

WebGame* webGame() {
    return game.get();
}

// Called by the page once the saved files are loaded.
extern "C" void gw_web_ready() {
    // A replay the page holds plays instead of the game.
    if (startReplayFromPage()) return;
    game = std::make_unique<WebGame>();
    gw::Engine& engine = game->engine;
    const std::string storePath = gw::defaultStorePath();
    engine.setStore(gw::web::makePersistedStore(
        [&engine, storePath] { return gw::openFileStore(storePath, engine.log()); }, storePath));
    engine.device().setHeadless(false);
    engine.device().setOpener(gw::web::openInNewTab);
    // A phone's page lays the screens out for thumbs.
    engine.device().setTouchScreen(gw::web::touchScreen());
    engine.device().random().setSeed(static_cast<std::uint64_t>(std::time(nullptr)));
    gw::GameServicesOptions options;
    options.headless = false;
    options.analyticsFile = gw::defaultAnalyticsPath();
    game->files.watch(options.analyticsFile);
    game->services = std::make_unique<gw::GameServices>(
        engine, gw::Settings::load(gw::defaultSettingsPath(), engine.log()), options);
    game->physics = std::make_unique<gw::PhysicsWorld>(engine);
    game->toasts = std::make_unique<gw::ToastDisplay>(engine);
    registerGameScenes(engine);
    registerGameClasses(engine.registry());

    if (const float pinned = gw::web::pinnedRenderScale(); pinned > 0) game->scale.pin(pinned);
    gw::PresenterOptions po;
    int w = 1280, h = 720;
    gw::web::canvasDisplaySize(w, h);
    po.window.width = w;
    po.window.height = h;
    std::string error;
    game->presenter = gw::WindowPresenter::open(engine, po, error);
    if (!game->presenter) {
        std::fprintf(stderr, "groundworks: %s\n", error.c_str());
        gw::web::announceFailure(error);
        return;
    }
    gw::Renderer& renderer = game->presenter->renderer();
    renderer.setOptions(gw::web::applyDrawingScale(renderer.options(), game->scale.rung()));
    engine.device().setScreenSize(game->presenter->window().pixelWidth(),
                                  game->presenter->window().pixelHeight());
    // Ears and hands as on the desktop, before the first scene's sources start: the mixer on
    // the browser's audio (it sounds once the page's first tap resumes it), then fingers, the
    // mouse, keys and game pads from SDL's page events; the tilt sensor comes through gw_web_tilt;
    // the window's focus goes through PageFocus, which adds the page's hint covering the game.
    game->audio = std::make_unique<gw::AudioOutput>(engine);
    const gw::Settings* settings = engine.service<gw::Settings>();
    game->input = std::make_unique<gw::SdlInput>(
        engine, settings ? settings->controls : gw::Settings::defaults().controls);
    game->input->onFocus([](bool focused) { game->audio->setSilenced(!focused); });
    game->focus = std::make_unique<gw::web::PageFocus>(*game->input);
    game->presenter->window().addEventHandler([](const SDL_Event& e) {
        if (!game->focus->handle(e)) game->input->handle(e);
    });
    game->loop.beforeFrame([](gw::Engine&, double) { game->input->update(); });
    engine.loadSceneNow(0);
    std::printf("groundworks: started, %dx%d on %s\n", game->presenter->window().pixelWidth(),
                game->presenter->window().pixelHeight(),
                game->presenter->window().rendererName().c_str());
    gw::web::announceStarted();
    gw::web::runEveryAnimationFrame(frame);
}

// The page's orientation sensor: the pull of gravity along the screen's width in g (positive
// when the right edge is lower), already turned with the screen's rotation.
extern "C" void gw_web_tilt(float xG) {
    if (game && game->input && std::isfinite(xG))
        game->input->controls().setAccelerometer(std::clamp(xG, -1.0f, 1.0f));
}

// The page left full screen.
extern "C" void gw_web_left_full_screen() {
    if (game && game->focus) game->focus->leftFullScreen();
}

int main() {
    // The packed data sits at /data in the page's file system.
    setenv("GROUNDWORKS_DATA_DIR", "/data", 0);
    gw::web::mountPersistentHome("gw_web_ready");
    return 0;
}
