// Bounded engine frame times for the window's loop.
#include "backends/frame_clock.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace gw {

namespace {
// With the time scale at 0 no physics runs; real-time waits still should not leap.
constexpr double kLongestFrame = 0.25;
}  // namespace

FrameClock::FrameClock(int maxStepsPerFrame) : maxSteps_(std::max(1, maxStepsPerFrame)) {}

double FrameClock::engineDelta(double measured, double fixedRemainder, float timeScale) {
    if (!std::isfinite(measured) || measured < 0) measured = 0;
    double dt = std::min(measured, kLongestFrame);
    if (timeScale > 0 && std::isfinite(timeScale)) {
        // Game time that fills exactly maxSteps steps, counting what is already gathered.
        const double step = Time::kFixedDeltaTime;
        const double room = std::max(0.0, (maxSteps_ + 1) * step - fixedRemainder - 1e-6);
        dt = std::min(dt, room / timeScale);
    }
    capped_ = dt < measured;
    if (capped_ && !noticeGiven_) noticeDue_ = true;
    return dt;
}

std::string FrameClock::takeNotice() {
    if (!noticeDue_) return {};
    noticeDue_ = false;
    noticeGiven_ = true;
    return "window: a slow frame was held to " + std::to_string(maxSteps_) +
           " physics steps of 0.02 s; the game runs slower than real time while frames are slow";
}

}  // namespace gw
