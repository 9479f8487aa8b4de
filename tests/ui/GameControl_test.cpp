// The older in-level panel: objective then controls dialog, the 0.3 s pause wait and a resume
// inside it that cancels the stop, the scene changes, and the rate-us buttons.
#include <string>
#include <vector>

#include "ui_fixtures.h"

using namespace uitest;

TEST(GameControlFlow, ObjectiveThenControlsDialogThenDriving) {
    UiWorld w({.panel = true});
    w.boot(2);
    EXPECT_TRUE(w.shown("panelObjective"));
    ASSERT_TRUE(w.press(*w.panel, "objectiveok"));
    EXPECT_FALSE(w.shown("panelObjective"));
    EXPECT_TRUE(w.shown("panelControls"));
    // Time is stopped by hand so that the scale of 1 after the press can only come from the
    // button.
    w.engine.setTimeScale(0);
    ASSERT_TRUE(w.press(*w.panel, "ButtonControl"));
    EXPECT_EQ(w.engine.timeScale(), 1);
    EXPECT_TRUE(w.shown("generalcontrols"));
    EXPECT_FALSE(w.shown("panelControls"));
}

TEST(GameControlPause, GameRunsForAFurtherThreeTenthsOfGameTimeThenStops) {
    // A slowed game waits longer in real time: the wait is on the game clock.
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        UiWorld w({.panel = true});
        w.boot(2);
        w.engine.setTimeScale(scale);
        // Shown first, so that finding it hidden after the press proves the pause did it.
        w.find("generalcontrols")->setActive(true);
        const double pressedAt = w.engine.time().time;
        ASSERT_TRUE(w.press(*w.panel, "PauseButtonClicked", gw::Ref<gw::GameObject>()));
        EXPECT_TRUE(w.shown("pauseShown"));
        EXPECT_FALSE(w.shown("generalcontrols"));
        // The press itself leaves the time scale alone; the stop comes only when the wait has run
        // out.
        EXPECT_EQ(w.engine.timeScale(), scale);
        // The resume button's own field is a different object here: pausing leaves it alone.
        EXPECT_FALSE(w.shown("pauseHidden"));
        // The frame limit ends the loop if the stop never comes, and the checks below then fail
        // instead of the test hanging.
        for (int i = 0; i < 200 && w.engine.timeScale() != 0; ++i) w.engine.frame(kFrame);
        // Measured on the game clock, so both scales share the same bounds: at 0.5 the 0.3 s wait
        // takes 0.6 s of real time.
        const double stoppedAfter = w.engine.time().time - pressedAt;
        EXPECT_GE(stoppedAfter, 0.3);
        EXPECT_LT(stoppedAfter, 0.3 + 2 * kFrame);
        const double frozen = w.engine.time().time;
        // A second of real frames must not move the game clock, which shows a full stop rather
        // than a very slow game.
        w.runSeconds(1);
        EXPECT_EQ(w.engine.time().time, frozen);
    }
}

TEST(GameControlPause, ResumeInsideTheWaitCancelsTheStop) {
    UiWorld w({.panel = true});
    w.boot(2);
    // Pausing does not show this object, so it is shown by hand to make the resume's hiding
    // visible.
    w.find("pauseHidden")->setActive(true);
    w.press(*w.panel, "PauseButtonClicked", gw::Ref<gw::GameObject>());
    w.runSeconds(0.1);
    ASSERT_TRUE(w.press(*w.panel, "ResumeButtonClicked", gw::Ref<gw::GameObject>()));
    EXPECT_EQ(w.engine.timeScale(), 1);
    EXPECT_TRUE(w.shown("generalcontrols"));
    EXPECT_FALSE(w.shown("pauseHidden"));
    // Shown by the pause, hidden by nobody: the two fields name separate objects here.
    EXPECT_TRUE(w.shown("pauseShown"));
    // Now 0.6 s after the press, well past the 0.3 s at which the cancelled stop would have come.
    w.runSeconds(0.5);
    EXPECT_EQ(w.engine.timeScale(), 1);
    EXPECT_TRUE(w.shown("generalcontrols"));
    // Later pauses still stop the game, and their resumes still start it again.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        w.press(*w.panel, "PauseButtonClicked", gw::Ref<gw::GameObject>());
        w.runSeconds(0.5);
        EXPECT_EQ(w.engine.timeScale(), 0);
        w.press(*w.panel, "ResumeButtonClicked", gw::Ref<gw::GameObject>());
        w.runSeconds(0.5);
        EXPECT_EQ(w.engine.timeScale(), 1);
    }
}

TEST(GameControlPause, ResumeAfterTheWaitKeepsTheGameRunning) {
    UiWorld w({.panel = true});
    w.boot(2);
    w.press(*w.panel, "PauseButtonClicked", gw::Ref<gw::GameObject>());
    w.runSeconds(0.5);
    ASSERT_EQ(w.engine.timeScale(), 0);
    w.press(*w.panel, "ResumeButtonClicked", gw::Ref<gw::GameObject>());
    // Here the wait has already ended before the resume; the extra second shows that no second
    // stop follows.
    w.runSeconds(1);
    EXPECT_EQ(w.engine.timeScale(), 1);
}

TEST(GameControlScenes, RestartAndNextReloadTheSceneMainMenuGoesToSceneZero) {
    struct Case {
        const char* op;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"RestartButtonClicked", {"timescale 1", "scene load 4 Gameplay"}},
        {"NextLevelButtonClicked", {"timescale 1", "scene load 4 Gameplay"}},
        {"MainMenuClicked", {"timescale 1", "scene load 0 Launch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        UiWorld w({.panel = true});
        w.boot(7);
        // Stopped so that the restart of time is a real change; the clear after it drops this
        // record and those of the boot.
        w.engine.setTimeScale(0);
        w.rec.clear();
        ASSERT_TRUE(w.press(*w.panel, c.op, gw::Ref<gw::GameObject>(w.find("Rateus"))));
        // The records are read one frame after the press, so a scene load carried out by that
        // frame is among them.
        w.engine.frame(kFrame);
        // No case expects a "store" line, yet the filter lets them through: a button that wrote
        // the level number would fail here. Next level therefore stays on 7 too.
        EXPECT_EQ(w.rec.only({"timescale", "scene load", "store"}), c.expected);
        EXPECT_EQ(w.store().getInt("levelno"), 7);
    }
}

TEST(GameControlRateUs, LikeOpensTheStorePageAndBothHideTheDialog) {
    struct Case {
        const char* op;
        long urls;
    };
    const std::string store = "url " + UiWorld::fastServices().links.storePage;
    for (const Case& c : {Case{"ButtonLike", 1}, Case{"Button_NoLike", 0}}) {
        SCOPED_TRACE(c.op);
        UiWorld w({.panel = true});
        w.boot(2);
        ASSERT_TRUE(w.shown("Rateus"));
        ASSERT_TRUE(w.press(*w.panel, c.op));
        EXPECT_FALSE(w.shown("Rateus"));
        EXPECT_EQ(w.rec.count(store), c.urls);
        // The line above counts the store page, this one any address, so the like button opens
        // that page once and nothing else.
        EXPECT_EQ(w.rec.countStarting("url"), c.urls);
    }
}
