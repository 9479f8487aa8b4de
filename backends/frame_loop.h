// The window's frame loop: window events, then the engine's frame at the measured (bounded)
// frame time, then drawing at the display's rate. Others hook in at fixed places: input
// devices take the window's events (SdlWindow::addEventHandler) and may feed the engine right
// before each frame; sound output pumps its mixer right after each frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "backends/frame_clock.h"

namespace gw {

class Engine;
class WindowPresenter;

class FrameLoop {
public:
    using Hook = std::function<void(Engine& engine, double frameSeconds)>;

    // After the window's events, before Engine::frame (input devices feed the engine here).
    void beforeFrame(Hook hook) { before_.push_back(std::move(hook)); }
    // After Engine::frame, before drawing (sound output pumps here).
    void afterFrame(Hook hook) { after_.push_back(std::move(hook)); }

    // Runs until the window closes or the game quits (the engine's quit then runs), or, with
    // `maxFrames` above 0, that many frames. The device's screen size follows the window's.
    void run(Engine& engine, WindowPresenter& presenter, long long maxFrames = 0);
    // One turn of that loop, for hosts that own the loop themselves (the browser's animation
    // frames). False once the window closed or the game quit; the engine's quit is the caller's.
    bool step(Engine& engine, WindowPresenter& presenter);

    FrameClock& clock() { return clock_; }
    long long frames() const { return frames_; }

private:
    std::vector<Hook> before_, after_;
    FrameClock clock_;
    long long frames_ = 0;
    std::uint64_t last_ = 0;
    bool started_ = false;
};

}  // namespace gw
