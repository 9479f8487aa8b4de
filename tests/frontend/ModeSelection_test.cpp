// Mode selection: the saved mode strings, the delayed calls of a mode tap, back, play and the
// promoted-game icon.
#include "frontend/ModeSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontendWorld.h"
#include "harness/stand_in_controls.h"
#include "tests/support/registry.h"

namespace {

class ModeSelectionTest : public ::testing::Test {
protected:
    fe::FrontendWorld world;

    ModeSelectionTest() {
        world.menu = [](gw::Engine& e) { e.createObject("Menu"); };
        world.modes = [](gw::Engine& e) {
            auto& root = e.createObject("ModeSelection");
            // The overlay starts inactive, so finding it active after a mode tap shows that the
            // tap turned it on.
            auto& overlay = fe::child(e, "loadingIngame", &root, false);
            root.addComponent<ModeSelection>().loadingIngame = &overlay;
        };
        world.levels = [](gw::Engine& e) { e.createObject("Levels"); };
    }

    // The frame after the boot lets the component's Start run before a test calls an operation.
    void enter() {
        world.bootInto(2);
        world.engine.frame(fe::kFrame);
    }
    // Looks the component up afresh and dereferences the result unchecked, so use it only while
    // the mode scene is loaded.
    ModeSelection& modes() { return *world.engine.findComponent<ModeSelection>(); }
    bool overlayShown() {
        return world.engine.findIncludingInactive("loadingIngame")->activeSelf();
    }
    // Must return void for ASSERT_TRUE to compile. A failed assertion leaves only this helper, so
    // the calling test still runs on.
    void call(const char* op, const gw::Arg& arg = {}) {
        ASSERT_TRUE(world.call(modes(), op, arg));
    }
    double now() const { return world.engine.time().time; }
};

TEST_F(ModeSelectionTest, StartReadsTheRemoteValueThenAsksForTheBannerAndReportsTheVisit) {
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        fe::FrontendWorld w;
        w.modes = world.modes;
        // The value is "true" in both passes and only the readiness differs, so an empty modeSel
        // in the first pass shows that readiness decides.
        gw::setRemoteValue(w.analytics(), "modeSel", "true");
        gw::setRemoteReadyOverride(w.analytics(), ready);
        w.bootInto(2);
        w.engine.frame(fe::kFrame);
        EXPECT_EQ(w.engine.findComponent<ModeSelection>()->modeSel, ready ? "true" : "");
        EXPECT_TRUE(w.bannerShown());
        const int banner = w.indexOf("ad show banner");
        const int visit = w.indexOf("analytics Start Mode_Start");
        // An absent record has index -1, and any found visit would be greater than that, so the
        // banner must be found before the order means anything.
        ASSERT_GE(banner, 0);
        EXPECT_GT(visit, banner);
        EXPECT_EQ(w.count("analytics Start Mode_Start"), 1);
    }
}

TEST_F(ModeSelectionTest, ModeTapSavesTheExactStringAndLeavesAfter4s) {
    struct Case {
        const char* op;
        const char* mode;
    };
    // The operation's name and the saved string differ: RainMode saves "RainyMode". The string
    // comes from the argument.
    const Case cases[] = {{"Career", "CareerMode"}, {"RainMode", "RainyMode"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        fe::FrontendWorld w;
        w.modes = world.modes;
        w.levels = world.levels;
        // Even with the remote switch on, the delayed Adshow shows nothing.
        gw::setRemoteValue(w.analytics(), "modeSel", "true");
        gw::setRemoteReadyOverride(w.analytics(), true);
        w.bootInto(2);
        w.engine.frame(fe::kFrame);
        auto& m = *w.engine.findComponent<ModeSelection>();
        ASSERT_EQ(m.modeSel, "true");
        const double t0 = w.engine.time().time;
        ASSERT_TRUE(w.call(m, c.op, std::string(c.mode)));
        EXPECT_EQ(w.store().getString("Mode_selection"), c.mode);
        EXPECT_TRUE(w.engine.findIncludingInactive("loadingIngame")->activeSelf());
        // Saved, then the click.
        const int save = w.indexOf("store Mode_selection=\"" + std::string(c.mode) + "\"");
        ASSERT_GE(save, 0);
        EXPECT_GT(w.indexOf("event ClickSoundEvent"), save);
        EXPECT_EQ(w.clicks(), 1);
        // One tap starts both delayed calls, Adshow at 3 s and SceneChange at 4 s, so both are
        // pending now.
        EXPECT_TRUE(m.IsInvoking("Adshow"));
        EXPECT_TRUE(m.IsInvoking("SceneChange"));

        ASSERT_TRUE(w.runUntil([&] { return !m.IsInvoking("Adshow"); }, 5));
        // The 1e-6 absorbs rounding in the summed clock. The upper bound allows two frames,
        // because a call can only run on a frame boundary.
        EXPECT_GE(w.engine.time().time - t0, 3.0 - 1e-6);
        EXPECT_LT(w.engine.time().time - t0, 3.0 + 2 * fe::kFrame);
        EXPECT_TRUE(m.IsInvoking("SceneChange"));
        EXPECT_EQ(w.count("ad show interstitial"), 0) << "Adshow shows nothing";
        EXPECT_FALSE(w.adPanel->activeSelf());

        // About 3 s have passed here, so the load due at 4 s falls well inside this limit of 2 s.
        ASSERT_TRUE(w.runUntil([&] { return w.engine.activeSceneIndex() == 3; }, 2));
        EXPECT_GE(w.engine.time().time - t0, 4.0 - 1e-6);
        EXPECT_LT(w.engine.time().time - t0, 4.0 + 2 * fe::kFrame);
    }
}

TEST_F(ModeSelectionTest, SecondModeTapKeepsTheLastModeAndLoadsOnce) {
    enter();
    call("Career", std::string("CareerMode"));
    world.runSeconds(1);
    call("RainMode", std::string("RainyMode"));
    // The taps came at 0 s and 1 s, so their scene changes are due at 4 s and 5 s. Running to 9 s
    // passes both, and the count below shows that only one load came of them.
    world.runSeconds(8);
    EXPECT_EQ(world.engine.activeSceneIndex(), 3);
    EXPECT_EQ(world.count("scene load 3 LevelSelection"), 1);
    EXPECT_EQ(world.store().getString("Mode_selection"), "RainyMode");
}

TEST_F(ModeSelectionTest, LevelSelectionIsLoadedByName) {
    enter();
    // Called directly, it skips the 4 s delay of a mode tap, so one frame is enough.
    call("SceneChange");
    world.engine.frame(fe::kFrame);
    EXPECT_EQ(world.engine.activeSceneName(), "LevelSelection");
}

TEST_F(ModeSelectionTest, BackAndPlayLoadTheNeighbouringScenes) {
    struct Case {
        const char* op;
        int target;
        double after;  // game time before the load
    };
    const Case cases[] = {{"Back", 1, 0}, {"Play", 3, 0.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        fe::FrontendWorld w;
        w.menu = world.menu;
        w.modes = world.modes;
        w.levels = world.levels;
        w.bootInto(2);
        w.engine.frame(fe::kFrame);
        const double t0 = w.engine.time().time;
        ASSERT_TRUE(w.call(*w.engine.findComponent<ModeSelection>(), c.op));
        EXPECT_EQ(w.clicks(), 1);
        ASSERT_TRUE(w.runUntil([&] { return w.engine.activeSceneIndex() != 2; }, 2));
        EXPECT_EQ(w.engine.activeSceneIndex(), c.target);
        // The load lands at the end of the frame that is due.
        EXPECT_GE(w.engine.time().time - t0, c.after - 1e-6);
        EXPECT_LT(w.engine.time().time - t0, c.after + 2 * fe::kFrame);
        // The world is new for each case, so a key found here could only come from the operation
        // under test.
        EXPECT_FALSE(w.store().hasKey("Mode_selection")) << "the mode is not touched";
    }
}

TEST_F(ModeSelectionTest, PlayKeepsThePreviousModeAndWaitsOnGameTime) {
    world.store().setString("Mode_selection", "RainyMode");
    enter();
    call("Play");
    world.engine.setTimeScale(0);
    // Five seconds of frames at time scale 0 add no game time, so Play's 0.2 s delay does not run
    // down. The 0.3 s after the scale returns to 1 covers it.
    world.runSeconds(5);
    EXPECT_EQ(world.engine.activeSceneIndex(), 2);
    world.engine.setTimeScale(1);
    world.runSeconds(0.3);
    EXPECT_EQ(world.engine.activeSceneIndex(), 3);
    EXPECT_EQ(world.store().getString("Mode_selection"), "RainyMode");
}

TEST_F(ModeSelectionTest, OtherGameIconOpensOnlyWebAddresses) {
    enter();
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.com/promoted", true},
        {"intent://open#Intent;end", false},
        {"https://example.com/x\ny", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The cases share one world, so earlier clicks, addresses and log lines must be cleared
        // for the counts below to belong to this case.
        world.records.clear();
        world.logs.clear();
        call("OtherGameIcon", c.url);
        EXPECT_EQ(world.clicks(), 1);
        EXPECT_EQ(world.count("url " + c.url), c.opens ? 1 : 0);
        // The first count wants the exact address, this one any address at all. Together they also
        // catch an address that was opened in altered form.
        EXPECT_EQ(world.countStartingWith("url "), c.opens ? 1 : 0);
        // A refused address leaves exactly one log line, an opened one leaves none. The third case
        // is refused for the line break inside it, although it starts with https.
        EXPECT_EQ(world.logs.lines.size(), c.opens ? 0u : 1u);
    }
}

TEST_F(ModeSelectionTest, ButtonOperationsAreRegistered) {
    using K = gw::ArgKind;
    const std::pair<const char*, K> ops[] = {
        {"ValueGet", K::None}, {"Career", K::String},        {"RainMode", K::String},
        {"Adshow", K::None},   {"SceneChange", K::None},     {"Back", K::None},
        {"Play", K::None},     {"OtherGameIcon", K::String},
    };
    enter();
    gwtest::expectOperations(world.engine.registry(), "ModeSelection", ops);
}

}  // namespace
