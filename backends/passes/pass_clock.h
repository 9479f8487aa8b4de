// Times a pass when the renderer times its passes: the GPU finishes what came before, then the
// pass, and the wall time between goes to the pass's statistics. Finishing costs the overlap of
// the CPU's and the GPU's work, so only the bench and `play --stats` ask for it.
#pragma once

#include <chrono>

#include "backends/gl_api.h"
#include "backends/passes/pass_stats.h"

namespace gw {

class PassClock {
public:
    PassClock(bool on, PassStats& stats) : on_(on), stats_(stats) {
        if (!on_) return;
        glFinish();
        start_ = std::chrono::steady_clock::now();
    }
    ~PassClock() {
        if (!on_) return;
        glFinish();
        stats_.ms +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
                .count();
    }
    PassClock(const PassClock&) = delete;
    PassClock& operator=(const PassClock&) = delete;

private:
    bool on_;
    PassStats& stats_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace gw
