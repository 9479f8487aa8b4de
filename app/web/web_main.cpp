// The browser build's program: the game from its launch scene in the page's canvas, one engine
// frame per browser animation frame, progress kept in the browser's storage.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "backends/web/browser.h"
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

// Everything that lives as long as the page: the engine and the services installed on it.
struct WebGame {
    gw::Engine engine;
    std::unique_ptr<gw::GameServices> services;
    std::unique_ptr<gw::PhysicsWorld> physics;
    std::unique_ptr<gw::ToastDisplay> toasts;
    double lastSeconds = 0;
};

std::unique_ptr<WebGame> game;

void frame() {
    const double now = gw::web::nowSeconds();
    // A tab in the background gets no frames; coming back must not replay the time it was away.
    double dt = game->lastSeconds > 0 ? now - game->lastSeconds : 1.0 / 60;
    if (dt <= 0) dt = 1.0 / 60;
    if (dt > 0.1) dt = 0.1;
    game->lastSeconds = now;
    game->engine.frame(dt);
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
    engine.loadSceneNow(0);
    std::puts("groundworks: started");
    gw::web::announceStarted();
    gw::web::runEveryAnimationFrame(frame);
}

// Test hooks the page exposes (Module.ccall): what the player's progress holds.
extern "C" {
int gw_test_store_int(const char* key) {
    return game ? game->engine.store().getInt(key) : 0;
}
void gw_test_set_store_int(const char* key, int value) {
    if (game) game->engine.store().setInt(key, value);
}
const char* gw_test_scene() {
    static std::string name;
    name = game ? game->engine.activeSceneName() : "";
    return name.c_str();
}
}

int main() {
    // The packed data sits at /data in the page's file system.
    setenv("GROUNDWORKS_DATA_DIR", "/data", 0);
    gw::web::mountPersistentHome("gw_web_ready");
    return 0;
}
