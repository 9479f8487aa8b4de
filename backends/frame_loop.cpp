// The window's frame loop.
#include "backends/frame_loop.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "backends/window_presenter.h"
#include "platform/device.h"
#include "platform/engine.h"

namespace gw {

// Turns real time into engine frames: events first, then screen size, bounded frame time, hooks
// around the engine's frame, and drawing last. run() repeats step() and then quits the engine,
// whereas a host calling step() itself must do that.
bool FrameLoop::step(Engine& engine, WindowPresenter& presenter) {
    SdlWindow& window = presenter.window();
    window.pumpEvents();
    if (window.closeRequested() || engine.quitRequested()) return false;
    // A resize is seen by the game at this frame.
    const int w = window.pixelWidth(), h = window.pixelHeight();
    if (w > 0 && h > 0 &&
        (w != engine.device().screenWidth() || h != engine.device().screenHeight()))
        engine.device().setScreenSize(w, h);
    const Uint64 now = SDL_GetPerformanceCounter();
    if (!started_) {
        // The first frame thus measures zero seconds instead of the time since the counter's
        // origin.
        last_ = now;
        started_ = true;
    }
    const double measured =
        static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
    last_ = now;
    const double dt = clock_.engineDelta(measured, engine.fixedStepRemainder(), engine.timeScale());
    if (std::string notice = clock_.takeNotice(); !notice.empty())
        std::fprintf(stderr, "%s\n", notice.c_str());
    for (auto& hook : before_) hook(engine, dt);
    engine.frame(dt);
    for (auto& hook : after_) hook(engine, dt);
    ++frames_;
    // A quit requested during the frame skips its drawing, though the frame has been counted.
    if (engine.quitRequested()) return false;
    presenter.frameDone(engine);
    return true;
}

void FrameLoop::run(Engine& engine, WindowPresenter& presenter, long long maxFrames) {
    while (step(engine, presenter)) {
        if (maxFrames > 0 && frames_ >= maxFrames) break;
    }
    engine.quit();
}

}  // namespace gw
