// The browser build's drawing scale: down its ladder (the simpler world, then fewer pixels, then
// the shadow map kept a second frame) while frames are slow, all of the detail again once they
// are fast, nothing decided on a pause or on less than a whole window of frames; a step up that
// is too dear not retried at once; the renderer's detail following the rung.
#include "backends/web/render_scale.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using gw::web::DrawingRung;
using gw::web::kDrawingRungs;
using gw::web::RenderScale;

const DrawingRung kAll = kDrawingRungs.front();
const DrawingRung kFullLookFewerPixels{0.8f, false, 1};
const DrawingRung kLowest = kDrawingRungs.back();

// Frames for `seconds` from `start` at the rate a device draws at the rung of each moment;
// returns the time after the last one and counts the rung's changes in `changes`.
double drive(RenderScale& s, double start, const std::function<double(const DrawingRung&)>& fps,
             double seconds, int& changes) {
    double t = start;
    while (t < start + seconds) {
        if (s.frame(t)) ++changes;
        t += 1 / fps(s.rung());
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

// What the rung is, for a failure's message.
std::string describe(const DrawingRung& r) {
    return std::to_string(r.pixels) + (r.simpleWorld ? " simple" : " full") + " shadows every " +
           std::to_string(r.shadowEvery);
}

TEST(RenderScale, TheLadderGoesFromAllOfTheDetailDownOneThingAtATime) {
    // Each rung down gives up something and takes nothing back.
    ASSERT_EQ(kDrawingRungs.front(), (DrawingRung{1.0f, false, 1}));
    for (std::size_t i = 1; i < kDrawingRungs.size(); ++i) {
        const DrawingRung& up = kDrawingRungs[i - 1];
        const DrawingRung& down = kDrawingRungs[i];
        EXPECT_LE(down.pixels, up.pixels) << describe(down);
        EXPECT_GE(down.simpleWorld, up.simpleWorld) << describe(down);
        EXPECT_GE(down.shadowEvery, up.shadowEvery) << describe(down);
        EXPECT_FALSE(down == up) << describe(down);
    }
}

TEST(RenderScale, FollowsTheFrameRateOverWholeWindows) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> phases;  // fps, seconds
        DrawingRung want;
    };
    const Case cases[] = {
        {"fast frames keep all of the detail", {{60, 10}}, kAll},
        {"between the bounds nothing changes", {{35, 10}}, kAll},
        {"one slow window: the world at fewer pixels in its full look",
         {{10, 2.15}},
         kFullLookFewerPixels},
        {"two slow windows: fewer pixels still", {{10, 4.15}}, {0.64f, false, 1}},
        {"slow for long stops at the lowest rung", {{10, 30}}, kLowest},
        {"less than a window decides nothing", {{10, 1.9}}, kAll},
        {"fast again climbs back to all of the detail", {{10, 30}, {60, 20}}, kAll},
        {"a middling rate after a drop keeps the lower rung",
         {{10, 2.15}, {35, 10}},
         kFullLookFewerPixels},
    };
    for (const Case& c : cases) {
        RenderScale s;
        double t = 0;
        for (const auto& [fps, seconds] : c.phases) t = run(s, t, fps, seconds);
        EXPECT_EQ(s.rung(), c.want) << c.what << ": " << describe(s.rung());
        EXPECT_FLOAT_EQ(s.scale(), c.want.pixels) << c.what;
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
    struct Case {
        float pin;
        DrawingRung want;
    };
    // All of the pixels pinned is all of the detail (the desktop's picture); fewer, the simpler
    // world at that share, never below the lowest rung's.
    const Case cases[] = {
        {1.0f, kAll}, {3.0f, kAll}, {0.75f, {0.75f, true, 1}}, {0.1f, {0.5f, true, 1}}};
    for (const Case& c : cases) {
        RenderScale s;
        s.pin(c.pin);
        run(s, 0, 5, 30);
        EXPECT_EQ(s.rung(), c.want) << c.pin << ": " << describe(s.rung());
        s.pin(c.pin);
        run(s, 30, 120, 30);
        EXPECT_EQ(s.rung(), c.want) << c.pin << ": " << describe(s.rung());
    }
}

TEST(RenderScale, AStepUpThatIsTooDearIsNotRetriedAtOnce) {
    // All of the detail draws 20 frames a second, any less 50: each climb to the top falls back.
    const auto device = [](const DrawingRung& r) { return r == kAll ? 20.0 : 50.0; };
    RenderScale s;
    int changes = 0;
    double t = drive(s, 0, device, 120, changes);
    // Without the hold: a drop and a climb every two windows, sixty changes in two minutes.
    EXPECT_LE(changes, 12);
    EXPECT_FALSE(s.rung() == kAll);
    // Then the device draws fast at every rung: all of the detail comes back and stays.
    changes = 0;
    const auto fast = [](const DrawingRung&) { return 60.0; };
    t = drive(s, t, fast, 2.0 * (32 + kDrawingRungs.size()), changes);
    EXPECT_EQ(s.rung(), kAll);
    changes = 0;
    drive(s, t, fast, 60, changes);
    EXPECT_EQ(changes, 0);
}

TEST(RenderScale, AClimbThatHoldsIsNotHeldBack) {
    // Slow at the lowest rung only: climbing from it always holds, one rung a window (the
    // first window of fast frames may still hold slow ones: one window to spare, no more).
    RenderScale s;
    int changes = 0;
    double t = drive(
        s, 0, [](const DrawingRung&) { return 10.0; }, 30, changes);
    ASSERT_EQ(s.rung(), kLowest);
    drive(
        s, t, [](const DrawingRung&) { return 60.0; },
        2.0 * static_cast<double>(kDrawingRungs.size()) + 0.5, changes);
    EXPECT_EQ(s.rung(), kAll) << describe(s.rung());
}

TEST(ApplyDrawingScale, TheRenderersDetailDropsAndClimbsBackWithTheScale) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> phases;  // fps, seconds
        bool simple;
        float terrainDetail;
        int shadowEvery;
        float worldScale;
    };
    const Case cases[] = {
        {"fast frames: all of the detail", {{60, 10}}, false, 1.0f, 1, 1.0f},
        {"one slow window: the world at fewer pixels, in its full look",
         {{10, 2.15}},
         false,
         1.0f,
         1,
         0.8f},
        {"two slow windows: fewer pixels still", {{10, 4.15}}, false, 1.0f, 1, 0.64f},
        {"slow for long: the world at half the pixels each way, simple, the terrain coarsest, "
         "the shadows every other frame",
         {{10, 30}},
         true,
         0.25f,
         2,
         0.5f},
        {"fast again: all of the detail again", {{10, 30}, {60, 20}}, false, 1.0f, 1, 1.0f},
    };
    for (const Case& c : cases) {
        RenderScale s;
        double t = 0;
        for (const auto& [fps, seconds] : c.phases) t = run(s, t, fps, seconds);
        gw::RenderOptions before;
        before.shadows = false;  // what the scale does not decide stays
        before.shadowEvery = 7;  // what it does is set whatever it was
        const gw::RenderOptions o = gw::web::applyDrawingScale(before, s.rung());
        EXPECT_EQ(o.simpleShading, c.simple) << c.what;
        EXPECT_EQ(o.cameraTextureEvery, c.simple ? 2 : 1) << c.what;
        EXPECT_FLOAT_EQ(o.terrainDetail, c.terrainDetail) << c.what;
        EXPECT_EQ(o.shadowEvery, c.shadowEvery) << c.what;
        EXPECT_FLOAT_EQ(o.worldScale, c.worldScale) << c.what;
        EXPECT_FALSE(o.shadows) << c.what;
    }
}

TEST(ApplyDrawingScale, TheTopRungIsTheDesktopsPicture) {
    const gw::RenderOptions desktop;
    const gw::RenderOptions o = gw::web::applyDrawingScale(desktop, kAll);
    EXPECT_EQ(o.simpleShading, desktop.simpleShading);
    EXPECT_EQ(o.cameraTextureEvery, desktop.cameraTextureEvery);
    EXPECT_EQ(o.shadowEvery, desktop.shadowEvery);
    EXPECT_FLOAT_EQ(o.terrainDetail, desktop.terrainDetail);
    EXPECT_FLOAT_EQ(o.worldScale, desktop.worldScale);
}

}  // namespace
