// The browser build's drawing scale: fewer pixels while frames are slow, all of them again once
// they are fast, nothing decided on a pause or on less than a whole window of frames; a step up
// that is too dear not retried at once; the renderer's detail following the scale.
#include "backends/web/render_scale.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using gw::web::RenderScale;

// Frames for `seconds` from `start` at the rate a device draws at the scale of each moment;
// returns the time after the last one and counts the scale's changes in `changes`.
double drive(RenderScale& s, double start, const std::function<double(float)>& fps, double seconds,
             int& changes) {
    double t = start;
    while (t < start + seconds) {
        if (s.frame(t)) ++changes;
        t += 1 / fps(s.scale());
    }
    return t;
}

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

TEST(RenderScale, AStepUpThatIsTooDearIsNotRetriedAtOnce) {
    // All pixels draw 20 frames a second, any fewer 50: each climb to all pixels falls back.
    const auto device = [](float scale) { return scale >= 1.0f ? 20.0 : 50.0; };
    RenderScale s;
    int changes = 0;
    double t = drive(s, 0, device, 120, changes);
    // Without the hold: a drop and a climb every two windows, sixty changes in two minutes.
    EXPECT_LE(changes, 12);
    EXPECT_LT(s.scale(), 1.0f);
    // Then the device draws fast at every scale: all pixels come back and stay.
    changes = 0;
    const auto fast = [](float) { return 60.0; };
    t = drive(s, t, fast, 2.0 * (32 + 4), changes);
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
    changes = 0;
    drive(s, t, fast, 60, changes);
    EXPECT_EQ(changes, 0);
}

TEST(RenderScale, AClimbThatHoldsIsNotHeldBack) {
    // Slow at the lowest scale only: climbing from it always holds.
    RenderScale s;
    int changes = 0;
    double t = drive(
        s, 0, [](float) { return 10.0; }, 30, changes);
    ASSERT_FLOAT_EQ(s.scale(), 0.5f);
    drive(
        s, t, [](float) { return 60.0; }, 2.0 * 5 + 0.5, changes);
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
}

TEST(ApplyDrawingScale, TheRenderersDetailDropsAndClimbsBackWithTheScale) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> phases;  // fps, seconds
        bool simple;
        float terrainDetail;
    };
    const Case cases[] = {
        {"fast frames: all of the detail", {{60, 10}}, false, 1.0f},
        {"one slow window: the simple shading", {{10, 2.15}}, true, 0.64f},
        {"slow for long: the terrain coarsest", {{10, 30}}, true, 0.25f},
        {"fast again: all of the detail again", {{10, 30}, {60, 20}}, false, 1.0f},
    };
    for (const Case& c : cases) {
        RenderScale s;
        double t = 0;
        for (const auto& [fps, seconds] : c.phases) t = run(s, t, fps, seconds);
        gw::RenderOptions before;
        before.shadows = false;  // what the scale does not decide stays
        const gw::RenderOptions o = gw::web::applyDrawingScale(before, s.scale());
        EXPECT_EQ(o.simpleShading, c.simple) << c.what;
        EXPECT_EQ(o.cameraTextureEvery, c.simple ? 2 : 1) << c.what;
        EXPECT_FLOAT_EQ(o.terrainDetail, c.terrainDetail) << c.what;
        EXPECT_FALSE(o.shadows) << c.what;
    }
}

}  // namespace
