// The window's frame time: however slow a frame, the engine runs at most the bound of physics
// steps, and the bound is told once.
#include "backends/frame_clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/time.h"

namespace {

// Steps the engine runs for a frame time, as its accumulator does.
int stepsFor(double remainder, double dt, float timeScale) {
    // Only the new frame time is scaled; the remainder is taken as it is. For 0.2 s at double
    // speed with 0.01 left over, the sum is 0.41.
    double acc = remainder + dt * timeScale;
    int n = 0;
    const double step = gw::Time::kFixedDeltaTime;
    // The small tolerance counts a step even when rounding leaves the sum a hair under a whole
    // one.
    while (acc + 1e-9 >= step) {
        acc -= step;
        ++n;
    }
    return n;
}

struct FrameCase {
    const char* name;
    double measured;
    double remainder;
    float timeScale;
    bool capped;
};

// The paused row expects the cap although a time scale of 0 yields no steps, so a long frame is
// cut whatever the scale. The negative and NaN rows are not capped, yet must still give a delta of
// at least zero.
const FrameCase kFrames[] = {
    {"a 60 Hz frame", 1.0 / 60, 0.0, 1, false},
    {"a 144 Hz frame", 1.0 / 144, 0.019, 1, false},
    {"a stall of a second", 1.0, 0.0, 1, true},
    {"a stall with time gathered", 0.5, 0.0199, 1, true},
    {"a long frame at double speed", 0.2, 0.01, 2, true},
    {"paused for a long frame", 2.0, 0.0, 0, true},
    {"a negative clock jump", -0.5, 0.0, 1, false},
    {"a clock that reads NaN", std::nan(""), 0.0, 1, false},
};

TEST(FrameClock, NoFrameRunsMoreThanTheBoundOfPhysicsSteps) {
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(c.name);
        gw::FrameClock clock;
        const double dt = clock.engineDelta(c.measured, c.remainder, c.timeScale);
        EXPECT_GE(dt, 0.0);
        EXPECT_LE(stepsFor(c.remainder, dt, c.timeScale), clock.maxStepsPerFrame());
        EXPECT_EQ(clock.capped(), c.capped);
        // A frame under the bound must pass through unchanged, or the game would drift from real
        // time.
        if (!c.capped && std::isfinite(c.measured) && c.measured > 0) {
            EXPECT_DOUBLE_EQ(dt, c.measured);
        }
    }
}

TEST(FrameClock, TheBoundIsToldOnceWhenFirstHit) {
    gw::FrameClock clock(3);
    clock.engineDelta(1.0 / 60, 0, 1);
    EXPECT_EQ(clock.takeNotice(), "");
    clock.engineDelta(1.0, 0, 1);
    const std::string notice = clock.takeNotice();
    EXPECT_NE(notice.find("3 physics steps"), std::string::npos) << notice;
    // This frame is over the bound again, but the notice was already taken, so nothing more is
    // told.
    clock.engineDelta(1.0, 0, 1);
    EXPECT_EQ(clock.takeNotice(), "");
}

}  // namespace
