// Smoothing, the readout's format and its layout on the screen.
#include "vehicle/FPSDisplay.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/device.h"
#include "platform/ui.h"
#include "tests/support/engine_test.h"

namespace {

// The time is shown in milliseconds with one decimal and the rate as a whole number: 1/60 s is
// 16.67 ms, shown as 16.7 with 60 fps. Zero seconds needs its own path, as dividing by it would
// not give a finite rate.
TEST(FPSDisplayFormat, ReadoutText) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {
        {0.02f, "20.0 ms (50 fps)"},
        {1.f / 60, "16.7 ms (60 fps)"},
        {0.1f, "100.0 ms (10 fps)"},
        {0.0f, "0.0 ms (0 fps)"},  // nothing measured yet: no infinity
    };
    for (auto& c : cases) EXPECT_EQ(FPSDisplay::FormatReadout(c.seconds), c.text) << c.seconds;
}

struct FPSFixture : gwtest::EngineTest {
    FPSDisplay* fps = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        engine.device().setScreenSize(1920, 1080);
        gwtest::loadScene(engine, [this](gw::Engine& e) {
            fps = &e.createObject("fps").addComponent<FPSDisplay>();
        });
    }
};

TEST_F(FPSFixture, BeforeTheFirstUpdateShowsAFiniteReadout) {
    // No frame has run, so the pass is opened and OnGUI called by hand while the smoothed time is
    // still zero.
    engine.gui().beginPass();
    fps->OnGUI();
    ASSERT_EQ(engine.gui().labels().size(), 1u);
    EXPECT_EQ(engine.gui().labels()[0].text, "0.0 ms (0 fps)");
}

TEST_F(FPSFixture, SettlesOnASteadyFrameTimeWithItsLayout) {
    // The average starts at zero and closes a tenth of the gap per frame. After 100 frames about
    // 0.9^100, or 0.003 %, of the gap is left, too little to show in one decimal.
    engine.runFrames(100, 0.02);
    ASSERT_EQ(engine.gui().labels().size(), 1u);
    const gw::GuiLabel& l = engine.gui().labels()[0];
    EXPECT_EQ(l.text, "20.0 ms (50 fps)");
    EXPECT_EQ(l.style.fontSize, 64);
    EXPECT_EQ(l.rect, (gw::Rect{0, 0, 1920, 21}));
    EXPECT_EQ(l.style.alignment, gw::TextAnchor::UpperLeft);
    EXPECT_EQ(l.style.textColor, (gw::Color{0, 0, 0.5f, 1}));
}

TEST_F(FPSFixture, SmoothingFollowsSlowly) {
    engine.runFrames(100, 0.02);
    engine.runFrames(1, 0.12);  // one long frame moves the average a tenth of the way
    // From 20 ms, a tenth of the 100 ms difference gives 30 ms, and 1000 / 30 is shown as 33.
    EXPECT_EQ(engine.gui().labels()[0].text, "30.0 ms (33 fps)");
}

TEST_F(FPSFixture, PausedGameKeepsMeasuringRealFrames) {
    // Game time stands still at scale 0, so the readout can only settle if it uses the unscaled
    // frame time.
    engine.setTimeScale(0);
    engine.runFrames(100, 0.02);
    EXPECT_EQ(engine.gui().labels()[0].text, "20.0 ms (50 fps)");
}

TEST_F(FPSFixture, LayoutByScreenHeight) {
    struct Case {
        int height;
        int fontSize;
        float labelHeight;
    } cases[] = {{1080, 64, 21}, {720, 43, 14}, {49, 2, 0}, {INT_MAX, 128849018, 42949672}};
    for (const auto& c : cases) {
        engine.device().setScreenSize(640, c.height);
        engine.runFrames(1, 0.02);
        ASSERT_EQ(engine.gui().labels().size(), 1u);
        const gw::GuiLabel& l = engine.gui().labels()[0];
        EXPECT_EQ(l.style.fontSize, c.fontSize) << c.height;
        EXPECT_EQ(l.rect, (gw::Rect{0, 0, 640, c.labelHeight})) << c.height;
    }
}

}  // namespace
