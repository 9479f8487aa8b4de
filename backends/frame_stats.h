// `play --stats`: every couple of seconds one line on how fast the window draws: frames a
// second, the mean time between frames and of drawing one, and each pass's mean time against
// its share of a 60 Hz frame, the passes over their share marked with a "!".
#pragma once

#include <array>
#include <string>

#include "backends/renderer.h"

namespace gw {

class FrameStatsReport {
public:
    explicit FrameStatsReport(double periodSeconds = 2.0) : period_(periodSeconds) {}

    // One drawn frame: the real seconds since the last one and what the renderer measured.
    // Frames whose passes were timed (frameMs above 0) give the drawing's and the passes'
    // means; timing costs the overlap of CPU and GPU work, so only some frames need be timed.
    // Returns a line to print when a period is full, else "".
    std::string add(double secondsSinceLast, const RenderStats& stats);

    // The line for frames that took `frameMs` on average, drawing `drawMs`, the passes `passMs`.
    static std::string line(int frames, double frameMs, double drawMs,
                            const std::array<double, kPassCount>& passMs);

private:
    double period_;
    double seconds_ = 0, drawMs_ = 0;
    std::array<double, kPassCount> passMs_{};
    int frames_ = 0, timed_ = 0;
};

}  // namespace gw
