// Real time to engine frames for the window: the measured frame time, clamped so that a slow
// frame (a stall, a breakpoint, a dragged window) never runs more than a bounded number of the
// engine's fixed physics steps, with one notice the first time the bound is hit.
#pragma once

#include <string>

namespace gw {

class FrameClock {
public:
    static constexpr int kDefaultMaxSteps = 5;
    explicit FrameClock(int maxStepsPerFrame = kDefaultMaxSteps);

    // The frame time to hand the engine for `measuredSeconds` of real time, given the game time
    // already gathered towards the next step and the time scale. Never negative.
    double engineDelta(double measuredSeconds, double fixedRemainder, float timeScale);

    int maxStepsPerFrame() const { return maxSteps_; }
    bool capped() const { return capped_; }
    // The notice, once: the first call after the bound was first hit returns it, later calls "".
    std::string takeNotice();

private:
    int maxSteps_;
    bool capped_ = false;
    bool noticeDue_ = false;
    bool noticeGiven_ = false;
};

}  // namespace gw
