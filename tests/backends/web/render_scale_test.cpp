// The browser build's drawing scale: fewer pixels while frames are slow, all of them again once
// they are fast, nothing decided on a pause or on less than a whole window of frames.
#include "backends/web/render_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using gw::web::RenderScale;

// Shows frames at `fps` for `seconds`, from `start`; returns the time after the last one.
double run(RenderScale& s, double start, double fps, double seconds) {
    const int n = static_cast<int>(seconds * fps);
    double t = start;
    for (int i = 0; i < n; ++i) {
        t = start + i / fps;
        s.frame(t);
    }
    return t + 1 / fps;
}

TEST(RenderScale, FollowsTheFrameRateOverWholeWindows) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> phases;  // fps, seconds
        float want;
    };
    const Case cases[] = {
        {"fast frames keep every pixel", {{60, 10}}, 1.0f},
        {"between the bounds nothing changes", {{35, 10}}, 1.0f},
        {"one slow window lowers one step", {{10, 2.15}}, 0.8f},
        {"slow for long stops at the floor", {{10, 30}}, 0.5f},
        {"less than a window decides nothing", {{10, 1.9}}, 1.0f},
        {"fast again climbs back to all pixels", {{10, 30}, {60, 20}}, 1.0f},
        {"a middling rate after a drop keeps the lower scale", {{10, 2.15}, {35, 10}}, 0.8f},
    };
    for (const Case& c : cases) {
        RenderScale s;
        double t = 0;
        for (const auto& [fps, seconds] : c.phases) t = run(s, t, fps, seconds);
        EXPECT_FLOAT_EQ(s.scale(), c.want) << c.what;
    }
}

TEST(RenderScale, APauseBetweenFramesIsNotASlowFrameRate) {
    RenderScale s;
    double t = run(s, 0, 60, 1.5);
    // The tab was hidden for a minute, then frames come fast again.
    t = run(s, t + 60, 60, 1.5);
    s.frame(t + 0.6);
    run(s, t + 0.6, 60, 1.5);
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
}

TEST(RenderScale, APinnedScaleStaysAndIsKeptInRange) {
    RenderScale s;
    s.pin(0.75f);
    run(s, 0, 5, 30);
    EXPECT_FLOAT_EQ(s.scale(), 0.75f);
    RenderScale low, high;
    low.pin(0.1f);
    high.pin(3.0f);
    EXPECT_FLOAT_EQ(low.scale(), 0.5f);
    EXPECT_FLOAT_EQ(high.scale(), 1.0f);
}

}  // namespace
