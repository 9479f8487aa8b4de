// Running a test's engine: a stretch of time in fixed frames, or frames until something holds.
#pragma once

#include <cmath>
#include <functional>

#include "platform/engine.h"

namespace gwtest {

// The whole number of frames of `dt` nearest to `seconds`.
inline int framesFor(double seconds, double dt) {
    return static_cast<int>(std::lround(seconds / dt));
}

// Runs `seconds` of frames of `dt`, calling `afterEachFrame` (if given) after every one.
inline void runSeconds(gw::Engine& engine, double seconds, double dt,
                       const std::function<void()>& afterEachFrame = {}) {
    const int frames = framesFor(seconds, dt);
    for (int i = 0; i < frames; ++i) {
        engine.frame(dt);
        if (afterEachFrame) afterEachFrame();
    }
}

// Runs frame by frame until `done` holds; false when it still does not after `limitSeconds`.
inline bool runUntil(gw::Engine& engine, const std::function<bool()>& done, double limitSeconds,
                     double dt) {
    for (double t = 0; t < limitSeconds; t += dt) {
        if (done()) return true;
        engine.frame(dt);
    }
    return done();
}

}  // namespace gwtest
