// The browser build's program: the game from its launch scene in the page's canvas, one engine
// frame per browser animation frame, progress kept in the browser's storage.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "content/GameScenes.h"
#include "platform/engine.h"

namespace {

struct WebGame {
    gw::Engine engine;
};

std::unique_ptr<WebGame> game;

void frame() {
    game->engine.frame(1.0 / 60);
}

}  // namespace

int main() {
    // The packed data sits at /data in the page's file system.
    setenv("GROUNDWORKS_DATA_DIR", "/data", 0);
    game = std::make_unique<WebGame>();
    registerGameScenes(game->engine);
    registerGameClasses(game->engine.registry());
    game->engine.loadSceneNow(0);
    std::puts("groundworks: started");
    EM_ASM(if (Module.onGameStarted) Module.onGameStarted(););
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
