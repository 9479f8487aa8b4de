// The `play --stats` line.
#include "backends/frame_stats.h"

#include <cstdio>

namespace gw {

// Sums frame times until a period is full, then turns the sums into one printable line and starts
// again from empty. The time between frames is averaged over every frame, the drawing and pass
// times only over the frames that were timed.
std::string FrameStatsReport::add(double secondsSinceLast, const RenderStats& stats) {
    if (secondsSinceLast < 0) secondsSinceLast = 0;
    seconds_ += secondsSinceLast;
    ++frames_;
    if (stats.frameMs > 0) {
        drawMs_ += stats.frameMs;
        for (std::size_t k = 0; k < kPassCount; ++k) passMs_[k] += stats.passes[k].ms;
        ++timed_;
    }
    if (seconds_ < period_) return {};
    std::array<double, kPassCount> mean{};
    // With no timed frame the sums are 0, and dividing by 1 gives means of 0.
    const int timed = timed_ > 0 ? timed_ : 1;
    for (std::size_t k = 0; k < kPassCount; ++k) mean[k] = passMs_[k] / timed;
    std::string out = line(frames_, seconds_ * 1000 / frames_, drawMs_ / timed, mean);
    *this = FrameStatsReport(period_);
    return out;
}

std::string FrameStatsReport::line(int frames, double frameMs, double drawMs,
                                   const std::array<double, kPassCount>& passMs) {
    char buf[128];
    std::snprintf(buf, sizeof buf,
                  "stats: %d frames, %.1f ms a frame (%.0f fps%s), drawing %.1f ms;", frames,
                  frameMs, frameMs > 0 ? 1000 / frameMs : 0.0,
                  frameMs > kFrameBudgetMs + 0.05 ? ", under 60" : "", drawMs);
    std::string out = buf;
    std::string over;
    for (std::size_t k = 0; k < kPassCount; ++k) {
        // The 0.05 allows for rounding to one decimal: with a budget of 2.0, a mean of 2.04 prints
        // as 2.0/2.0 and gets no mark.
        const bool tooDear = passMs[k] > kPassBudgetMs[k] + 0.05;
        std::snprintf(buf, sizeof buf, " %s %.1f/%.1f%s", kPassNames[k], passMs[k],
                      kPassBudgetMs[k], tooDear ? "!" : "");
        out += buf;
        if (tooDear) over += std::string(over.empty() ? "" : ", ") + kPassNames[k];
    }
    if (!over.empty()) out += " (over budget: " + over + ")";
    return out;
}

}  // namespace gw
