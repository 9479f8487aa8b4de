// The browser build's program: the game from its launch scene in the page's canvas, one engine
// frame per browser animation frame, progress kept in the browser's storage.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "backends/frame_loop.h"
#include "backends/web/browser.h"
#include "backends/window_presenter.h"
#include "content/GameScenes.h"
#include "platform/analytics_sdk.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_services.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/vehicle_kit.h"

namespace {

// Everything that lives as long as the page: the engine, the services installed on it, and the
// canvas the game is drawn into.
struct WebGame {
    gw::Engine engine;
    std::unique_ptr<gw::GameServices> services;
    std::unique_ptr<gw::PhysicsWorld> physics;
    std::unique_ptr<gw::ToastDisplay> toasts;
    std::unique_ptr<gw::WindowPresenter> presenter;
    gw::FrameLoop loop;
};

std::unique_ptr<WebGame> game;

void frame() {
    // The canvas follows the page: rotation and resizes reach the game at this frame.
    int w = 0, h = 0;
    if (gw::web::canvasDisplaySize(w, h) && (w != game->presenter->window().pixelWidth() ||
                                             h != game->presenter->window().pixelHeight()))
        game->presenter->window().setSize(w, h);
    game->loop.step(game->engine, *game->presenter);
}

}  // namespace

// Called by the page once the saved files are loaded.
extern "C" void gw_web_ready() {
    game = std::make_unique<WebGame>();
    gw::Engine& engine = game->engine;
    engine.setStore(
        gw::web::makePersistedStore(gw::openFileStore(gw::defaultStorePath(), engine.log())));
    engine.device().setHeadless(false);
    engine.device().setOpener(gw::web::openInNewTab);
    engine.device().random().setSeed(static_cast<std::uint64_t>(std::time(nullptr)));
    gw::GameServicesOptions options;
    options.headless = false;
    options.analyticsFile = gw::defaultAnalyticsPath();
    game->services = std::make_unique<gw::GameServices>(
        engine, gw::Settings::load(gw::defaultSettingsPath(), engine.log()), options);
    game->physics = std::make_unique<gw::PhysicsWorld>(engine);
    game->toasts = std::make_unique<gw::ToastDisplay>(engine);
    registerGameScenes(engine);
    registerGameClasses(engine.registry());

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
    engine.device().setScreenSize(game->presenter->window().pixelWidth(),
                                  game->presenter->window().pixelHeight());
    engine.loadSceneNow(0);
    std::printf("groundworks: started, %dx%d on %s\n", game->presenter->window().pixelWidth(),
                game->presenter->window().pixelHeight(),
                game->presenter->window().rendererName().c_str());
    gw::web::announceStarted();
    gw::web::runEveryAnimationFrame(frame);
}

// Test hooks the page exposes (Module.ccall): the active scene and what the progress holds.
extern "C" int gw_test_store_int(const char* key) {
    return game ? game->engine.store().getInt(key) : 0;
}
extern "C" void gw_test_set_store_int(const char* key, int value) {
    if (game) game->engine.store().setInt(key, value);
}
extern "C" const char* gw_test_scene() {
    static std::string name;
    name = game ? game->engine.activeSceneName() : "";
    return name.c_str();
}

int main() {
    // The packed data sits at /data in the page's file system.
    setenv("GROUNDWORKS_DATA_DIR", "/data", 0);
    gw::web::mountPersistentHome("gw_web_ready");
    return 0;
}
