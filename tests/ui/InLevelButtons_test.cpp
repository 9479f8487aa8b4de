// The dialog buttons: the step order of each operation (click, time scale, saved level number,
// medium rectangle, scene load), pause and resume, the objective's OK per level, the rate-us
// buttons, the control switch and the steering choice.
#include <limits>
#include <string>
#include <vector>

#include "ui_fixtures.h"

using namespace uitest;

namespace {

// The records that tell an operation's steps apart.
std::vector<std::string> steps(const UiWorld& w) {
    // Each entry is matched as a prefix, so "timescale" lets "timescale 1" through, and the
    // records keep the order in which they were made. Other events and analytics drop out, which
    // lets a test compare the whole list without naming them.
    return w.rec.only({"event ClickSoundEvent", "timescale", "store", "ad hide mrec", "scene load",
                       "log level num", "url"});
}

}  // namespace

// Each case boots a fresh world with the level number already chosen, since the start-up code
// decides the panel from it. The banner is expected whatever the level.
TEST(GenericUiStart, TouchPanelFollowsTheLevelAndTheTopBannerIsShown) {
    struct Case {
        int levelno;
        bool touchShown;
    };
    // Not a plain threshold: 11 hides the panel, 12 shows it again, and 13 to 15 hide it. 0
    // behaves like the early levels.
    const Case cases[] = {{1, true},   {10, true},  {11, false}, {12, true},
                          {13, false}, {14, false}, {15, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelno);
        UiWorld w;
        w.boot(c.levelno);
        EXPECT_EQ(w.shown("Tuch_Off"), c.touchShown);
        EXPECT_TRUE(w.bannerShown());
    }
}

TEST(GenericUiStart, WithoutLevelManagerAndAdsTheButtonsStillWork) {
    // Straight into the gameplay scene: no launch scene, so no ad manager and no ad-break host.
    UiWorld w({.levelObjects = false});
    // Stored before the scene is loaded, so that the gameplay scene starts on level 2, one of the
    // levels whose first OK brings up the how-to-play dialog.
    w.store().setInt("levelno", 2);
    w.engine.loadSceneNow(kGameplayScene);
    w.engine.frame(kFrame);
    w.press(*w.buttons, "GamePause", true);
    EXPECT_EQ(w.engine.timeScale(), 0);
    EXPECT_TRUE(w.shown("PauseDialoge"));
    w.press(*w.buttons, "GamePause", false);
    EXPECT_EQ(w.engine.timeScale(), 1);
    w.press(*w.buttons, "ObjectiveOk");
    EXPECT_TRUE(w.shown("HowToPlayDialoge"));
    // Drops what loading the scene by hand left behind, so the count of 1 below can only come from
    // the restart.
    w.rec.clear();
    w.press(*w.buttons, "GameRestart");
    w.engine.frame(kFrame);
    EXPECT_EQ(w.rec.count("scene load 4 Gameplay"), 1);
}

// The whole step list is compared, so a missing, extra or swapped step fails. Time has to be
// running again before the next scene comes up, and the replay's new level number has to be in the
// store before the load that will read it.
TEST(GenericUiLeaving, EachOperationResetsTimeThenHidesTheMrecThenLoads) {
    struct Case {
        const char* op;
        int levelno;
        std::vector<std::string> expected;
        int levelAfter;
    };
    const std::string click = "event ClickSoundEvent";
    const std::string hide = "ad hide mrec";
    // NextLevel writes no level number: a stored 5 is still 5 afterwards, because the store
    // already holds the level to play next. Only GameCompleteRestart stores and logs a number, and
    // it does so between the time reset and the load.
    const Case cases[] = {
        {"GameRestart", 6, {click, "timescale 1", hide, "scene load 4 Gameplay"}, 6},
        {"NextLevel", 5, {click, "timescale 1", hide, "scene load 4 Gameplay"}, 5},
        {"MainMenu", 5, {click, "timescale 1", hide, "scene load 1 MainMenu"}, 5},
        // Stored 5 after completing level 4: the replay is level 4.
        {"GameCompleteRestart",
         5,
         {click, "timescale 1", "store levelno=4", hide, "log level num : 4",
          "scene load 4 Gameplay"},
         4},
        // The completion dialog wrapped 16 to 1 after the last level: the replay is level 15,
        // not the free-drive level 0.
        {"GameCompleteRestart",
         1,
         {click, "timescale 1", "store levelno=15", hide, "log level num : 15",
          "scene load 4 Gameplay"},
         15},
        // A damaged stored value steps back without overflowing.
        {"GameCompleteRestart",
         std::numeric_limits<int>::min(),
         {click, "timescale 1", "store levelno=15", hide, "log level num : 15",
          "scene load 4 Gameplay"},
         15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " from " + std::to_string(c.levelno));
        UiWorld w;
        w.boot(c.levelno);
        // Taken after boot, so that only a build caused by the button counts.
        const int builds = w.gameplayBuilds;
        // These operations are pressed from dialogs that stop time. Starting from 0 makes the
        // final 1 a real change, and clearing the recorder afterwards keeps this 0 out of the
        // compared steps.
        w.engine.setTimeScale(0);
        w.rec.clear();
        ASSERT_TRUE(w.press(*w.buttons, c.op));
        w.engine.frame(kFrame);
        EXPECT_EQ(steps(w), c.expected);
        EXPECT_EQ(w.store().getInt("levelno"), c.levelAfter);
        EXPECT_EQ(w.engine.timeScale(), 1);
        // The main menu is another scene, so no new gameplay build is demanded of it.
        if (std::string(c.op) != "MainMenu") {
            EXPECT_EQ(w.gameplayBuilds, builds + 1);
        }
    }
}

TEST(GenericUiPause, PauseStopsTimeWithAnAdAndResumeBringsEverythingBack) {
    UiWorld w;
    w.boot(4);
    ASSERT_TRUE(w.press(*w.buttons, "GamePause", true));
    // Time stops before the pause event goes out, so its listeners already see a time scale of 0.
    // Ad records are left out of this list and checked further down.
    EXPECT_EQ(w.rec.only({"event", "timescale"}),
              (std::vector<std::string>{"event ClickSoundEvent", "timescale 0",
                                        "event GamePauseEvent true",
                                        "event RainAndThunderSoundEvent false"}));
    EXPECT_TRUE(w.shown("NewSetting"));
    EXPECT_FALSE(w.shown("OldSetting"));
    EXPECT_FALSE(w.shown("All Audio Sources"));
    EXPECT_TRUE(w.shown("PauseDialoge"));
    EXPECT_TRUE(w.adPanel->activeSelf());
    // The ad break runs on real time while the game is stopped, then the MREC follows.
    w.runSeconds(1);
    EXPECT_EQ(w.rec.countStarting("ad show interstitial"), 1);
    EXPECT_TRUE(w.mrecShown());

    // Resuming is judged on its own records, without those of the pause.
    w.rec.clear();
    ASSERT_TRUE(w.press(*w.buttons, "GamePause", false));
    // The rectangle is hidden before the listeners hear of the resume, and the rain sound is
    // switched back on last.
    EXPECT_EQ(w.rec.only({"event", "timescale", "ad hide mrec"}),
              (std::vector<std::string>{"event ClickSoundEvent", "timescale 1", "ad hide mrec",
                                        "event GamePauseEvent false",
                                        "event RainAndThunderSoundEvent true"}));
    EXPECT_EQ(w.engine.timeScale(), 1);
    EXPECT_FALSE(w.mrecShown());
    EXPECT_TRUE(w.shown("All Audio Sources"));
    EXPECT_FALSE(w.shown("PauseDialoge"));
    EXPECT_EQ(w.rec.count("event RainAndThunderSoundEvent true"), 1);
    EXPECT_EQ(w.rec.count("event GamePauseEvent false"), 1);
    // Pausing and resuming are both reported under the same name.
    EXPECT_EQ(w.rec.count("analytics Start Pause_Start"), 1);
}

TEST(GenericUiPause, WithoutTheAdBreakHostPausingStillStopsTime) {
    UiWorld w;
    w.boot(4);
    // Dropped only after boot, so everything but the ad break is set up as usual. Pausing must
    // then stop time and raise its event while the ad panel stays closed.
    AdShowInterstitial::instance.reset();
    w.press(*w.buttons, "GamePause", true);
    EXPECT_EQ(w.engine.timeScale(), 0);
    EXPECT_FALSE(w.adPanel->activeSelf());
    EXPECT_EQ(w.rec.count("event GamePauseEvent true"), 1);
}

// The first OK of a level may open one further dialog, chosen by the level number. Every later OK
// in that level must open none, which is why each case presses the button twice in the same world.
TEST(GenericUiObjective, FirstOkPerLevelAndLaterOksOnlyClose) {
    enum Extra { kHowToPlay, kNothing, kNewControl };
    struct Case {
        int levelno;
        Extra extra;
    };
    // The new-control levels 11, 13, 14 and 15 are the ones that start without the touch panel; 12
    // goes with the how-to-play group.
    const Case cases[] = {{1, kHowToPlay},   {12, kHowToPlay},  {0, kHowToPlay},
                          {3, kNothing},     {7, kNothing},     {11, kNewControl},
                          {13, kNewControl}, {14, kNewControl}, {15, kNewControl}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelno);
        UiWorld w;
        w.boot(c.levelno);
        EventManager::ObjectiveDialogeEvent.Raise(true, "Drive to the site");
        // Stopped by hand, so that the 1 expected after the OK shows that the button restarted
        // time.
        w.engine.setTimeScale(0);
        ASSERT_TRUE(w.press(*w.buttons, "ObjectiveOk"));
        EXPECT_FALSE(w.shown("ObjectiveDialoge"));
        EXPECT_EQ(w.engine.timeScale(), 1);
        EXPECT_EQ(w.rec.count("event ClickSoundEvent"), 1);
        EXPECT_EQ(w.rec.count("event HowToplayDialogeEvent true"), c.extra == kHowToPlay ? 1 : 0);
        EXPECT_EQ(w.shown("HowToPlayDialoge"), c.extra == kHowToPlay);
        EXPECT_EQ(w.shown("NewdControl"), c.extra == kNewControl);

        // The dialog reopened later ("Now drop all sands here") is only closed.
        w.find("HowToPlayDialoge")->setActive(false);
        w.find("NewdControl")->setActive(false);
        // Both extra dialogs were closed just above, so if this second OK opened one again it
        // would show.
        EventManager::ObjectiveDialogeEvent.Raise(true, "Now drop all sands here");
        w.rec.clear();
        w.press(*w.buttons, "ObjectiveOk");
        // The full event list is compared, so a repeated how-to-play event would fail here too.
        EXPECT_EQ(w.rec.only({"event"}),
                  (std::vector<std::string>{"event ClickSoundEvent",
                                            "event ObjectiveDialogeEvent false \"\""}));
        EXPECT_FALSE(w.shown("ObjectiveDialoge"));
        EXPECT_FALSE(w.shown("NewdControl"));
    }
}

// RateUs opens the page and leaves the dialog up, while the other two close it. RateUsOk stores -1
// and raises its event before the page opens; RateUsLater neither writes nor opens anything.
TEST(GenericUiRateUs, ButtonsClickWriteRaiseAndOpenTheStorePage) {
    struct Case {
        const char* op;
        std::vector<std::string> expected;
        bool dialogShown;
    };
    // Built from the configured link, so the expectation follows the services the world runs with.
    const std::string store = "url " + UiWorld::fastServices().links.storePage;
    const Case cases[] = {
        {"RateUs", {"event ClickSoundEvent", store}, true},
        {"RateUsOk",
         {"event ClickSoundEvent", "store rateuscount=-1", "event RateUS_LikeItEvent", store},
         false},
        {"RateUsLater", {"event ClickSoundEvent", "event RateUS_NotnowEvent"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        UiWorld w;
        w.boot(4);
        // Opens the dialog first; otherwise the rows expecting it hidden could pass without the
        // button closing anything. The clear that follows keeps this event out of the list.
        EventManager::RateUSEvent.Raise();
        w.rec.clear();
        ASSERT_TRUE(w.press(*w.buttons, c.op));
        EXPECT_EQ(w.rec.only({"event", "store", "url"}), c.expected);
        EXPECT_EQ(w.shown("RateUsDialoge"), c.dialogShown);
    }
}

// The first press always goes to the tools, then presses alternate. On level 3 the tools are
// already up, so the first press selects them again: the button follows its own presses, not the
// panel on screen.
TEST(GenericUiControls, SwitchAlternatesFromTheFirstPressEvenWhenTheLevelStartedOnTools) {
    for (int levelno : {3, 5}) {
        SCOPED_TRACE(levelno);
        UiWorld w;
        w.boot(levelno);
        if (levelno == 3) {
            // The digging level's setup starts on the excavator arm controls.
            EventManager::SwitchToolControlsEvent.Raise(true);
            EventManager::ToolSelectEvent.Raise(1);
        }
        w.rec.clear();
        for (bool tools : {true, false, true}) {
            SCOPED_TRACE(tools);
            w.rec.clear();
            ASSERT_TRUE(w.press(*w.buttons, "SwitchControls"));
            std::vector<std::string> expected;
            // The tool is selected before the controls switch, and only on the way to the tools;
            // going back to driving raises the switch event alone.
            if (tools) expected.push_back("event ToolSelectEvent 1");
            expected.push_back(tools ? "event SwitchToolControlsEvent true"
                                     : "event SwitchToolControlsEvent false");
            expected.push_back("ad hide mrec");
            // The click event is asked for although it is never expected, so a click sound on this
            // button would fail the comparison.
            std::vector<std::string> got =
                w.rec.only({"event ToolSelectEvent", "event SwitchToolControlsEvent",
                            "ad hide mrec", "event ClickSoundEvent"});
            // Cuts off whatever follows the prefix in the last record, so that it compares equal.
            // The empty check matters because back() on an empty vector is undefined.
            if (!got.empty() && got.back().starts_with("ad hide mrec")) got.back() = "ad hide mrec";
            EXPECT_EQ(got, expected);
            EXPECT_EQ(w.shown("VehicleToolControls"), tools);
            EXPECT_EQ(w.shown("VehicleControls"), !tools);
            EXPECT_TRUE(w.shown("armControls"));
        }
    }
}

TEST(GenericUiSteering, FlagsForEachIndexAndTheEventTheHudReads) {
    struct Case {
        int index;
        bool wheel, buttons, tilt;
        const char* payload;
    };
    // Only 1 to 3 name a steering choice. The neighbours 0 and 4 fall back to the tilt flag, yet
    // their event carries "?" instead of "SteeringTilt".
    const Case cases[] = {
        {0, false, false, true, "?"},
        {1, true, false, false, "SteeringWheel"},
        {2, false, true, false, "SteeringButton"},
        {3, false, false, true, "SteeringTilt"},
        {4, false, false, true, "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        UiWorld w;
        w.boot(5);
        // Opened first, so that the switch can be seen to close it; its closing event must come
        // before the steering event.
        EventManager::HowToplayDialogeEvent.Raise(true);
        w.rec.clear();
        ASSERT_TRUE(w.press(*w.buttons, "SwitchSteer", c.index));
        EXPECT_EQ(Constants::isSteeringWheel, c.wheel);
        EXPECT_EQ(Constants::isSteerButton, c.buttons);
        EXPECT_EQ(Constants::isSteertilt, c.tilt);
        EXPECT_FALSE(w.shown("HowToPlayDialoge"));
        EXPECT_EQ(
            w.rec.only({"event"}),
            (std::vector<std::string>{"event HowToplayDialogeEvent false",
                                      std::string("event SwitchSteerControlEvent ") + c.payload}));
        EXPECT_EQ(w.rec.countStarting("ad hide mrec"), 1);
    }
}

TEST(GenericUiHelp, CrossHidesTheHelpScreenWithoutAClick) {
    UiWorld w;
    w.boot(1);
    // Switching to the tool controls on level 1 is what brings up the help screen that the cross
    // then closes.
    EventManager::SwitchToolControlsEvent.Raise(true);
    ASSERT_TRUE(w.shown("helpScreen"));
    w.rec.clear();
    ASSERT_TRUE(w.press(*w.buttons, "helpScreenCross"));
    EXPECT_FALSE(w.shown("helpScreen"));
    // All events are compared, so a click sound would show up as an extra entry.
    EXPECT_EQ(w.rec.only({"event"}), std::vector<std::string>{"event ShowHelpScreenEvent false"});
}
