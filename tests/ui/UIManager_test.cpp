// The HUD: its eighteen listeners, the result dialogs with their ad and analytics, the level
// wrap after the last level, the steering layout, the help screen, the objective dialog, the
// parking bar, the ad break and the remote timer value.
#include <functional>
#include <string>
#include <vector>

#include "harness/stand_in_controls.h"
#include "ui_fixtures.h"

using namespace uitest;

namespace {

// One bus event the HUD listens to: how to raise it and what it must change.
struct Listening {
    // Label for the failure trace. Two rows may share one event: the out-of-range row raises
    // ToolSelectEvent again, so nineteen rows cover the eighteen events.
    const char* event;
    // Takes the world as an argument and captures nothing, because the rows are built once and
    // then used with a fresh world for each check.
    std::function<void(UiWorld&)> raise;
    // Must be false in a freshly booted scene and true after the raise. A condition that already
    // holds at boot would fail the half of the test that raises while the HUD is disabled.
    std::function<bool(UiWorld&)> changed;
};

// Looks at the object's own flag through the slider component, since the event hides the slider's
// object and leaves the component alone.
bool sliderObjectShown(UiWorld& w) {
    return w.hud->taskSliderVal->gameObject().activeSelf();
}

const std::vector<Listening>& listenings() {
    static const std::vector<Listening> rows = {
        {"SliderFill", [](UiWorld&) { EventManager::SliderFill.Raise(7, 3); },
         [](UiWorld& w) {
             return w.hud->taskSliderVal->maxValue == 7 && w.hud->taskSliderVal->value() == 3;
         }},
        {"ShowSliderBar", [](UiWorld&) { EventManager::ShowSliderBar.Raise(false); },
         [](UiWorld& w) { return !sliderObjectShown(w); }},
        {"SwitchToolControlsEvent",
         [](UiWorld&) { EventManager::SwitchToolControlsEvent.Raise(true); },
         [](UiWorld& w) { return w.shown("VehicleToolControls") && !w.shown("VehicleControls"); }},
        {"SwitchSteerControlEvent",
         [](UiWorld&) {
             // Tilt is picked because it hides the wheel, which the scene starts with shown. The
             // wheel scheme would leave it shown, so the row could not tell a working listener
             // from a missing one.
             EventManager::SwitchSteerControlEvent.Raise(eSteerControlType::SteeringTilt);
         },
         [](UiWorld& w) { return !w.shown("SteeringWheel"); }},
        {"StartEngineEvent", [](UiWorld&) { EventManager::StartEngineEvent.Raise(false); },
         [](UiWorld& w) { return !w.shown("EngineOnButton"); }},
        {"ParkingBarActiveEvent", [](UiWorld&) { EventManager::ParkingBarActiveEvent.Raise(true); },
         [](UiWorld& w) { return w.shown("parkingBar"); }},
        {"ParkingBarProgressEvent",
         [](UiWorld&) { EventManager::ParkingBarProgressEvent.Raise(0.5f); },
         [](UiWorld& w) { return w.hud->IsInvoking("SmoothBarFillpos"); }},
        {"ObjectiveDialogeEvent",
         [](UiWorld&) { EventManager::ObjectiveDialogeEvent.Raise(true, "Dig here"); },
         [](UiWorld& w) {
             return w.shown("ObjectiveDialoge") && w.hud->objectiveDialogeText->text == "Dig here";
         }},
        {"GamePauseEvent", [](UiWorld&) { EventManager::GamePauseEvent.Raise(true); },
         [](UiWorld& w) { return w.shown("PauseDialoge"); }},
        {"GameCompleteEvent", [](UiWorld&) { EventManager::GameCompleteEvent.Raise(); },
         [](UiWorld& w) { return w.shown("GameCompleteDialoge"); }},
        {"GameFailEvent", [](UiWorld&) { EventManager::GameFailEvent.Raise(); },
         [](UiWorld& w) { return w.shown("GameFailDialoge"); }},
        {"GameTimeUpEvent", [](UiWorld&) { EventManager::GameTimeUpEvent.Raise(); },
         [](UiWorld& w) { return w.shown("TimeUpDialoge"); }},
        {"HowToplayDialogeEvent", [](UiWorld&) { EventManager::HowToplayDialogeEvent.Raise(true); },
         [](UiWorld& w) { return w.shown("HowToPlayDialoge"); }},
        {"ToolSelectEvent", [](UiWorld&) { EventManager::ToolSelectEvent.Raise(1); },
         [](UiWorld& w) { return w.shown("armControls") && !w.shown("bedControls"); }},
        // Indexes outside the panel's children are skipped.
        {"ToolSelectEvent out of range",
         [](UiWorld&) {
             // The valid index comes last on purpose: 2 and -1 must neither throw nor leave the
             // panel stuck, and the 0 after them must still bring up the bed controls.
             EventManager::ToolSelectEvent.Raise(2);
             EventManager::ToolSelectEvent.Raise(-1);
             EventManager::ToolSelectEvent.Raise(0);
         },
         [](UiWorld& w) { return w.shown("bedControls") && !w.shown("armControls"); }},
        {"ShowHelpScreenEvent", [](UiWorld&) { EventManager::ShowHelpScreenEvent.Raise(true); },
         [](UiWorld& w) { return w.shown("helpScreen"); }},
        {"RateUS_LikeItEvent",
         [](UiWorld& w) {
             // Opened by hand first, since the event closes the dialog. Left hidden, it would meet
             // the row's condition without any listener, and the check with the HUD disabled would
             // fail.
             w.find("RateUsDialoge")->setActive(true);
             EventManager::RateUS_LikeItEvent.Raise();
         },
         [](UiWorld& w) { return !w.shown("RateUsDialoge"); }},
        {"RateUS_NotnowEvent",
         [](UiWorld& w) {
             w.find("RateUsDialoge")->setActive(true);
             EventManager::RateUS_NotnowEvent.Raise();
         },
         [](UiWorld& w) { return !w.shown("RateUsDialoge"); }},
        {"RateUSEvent", [](UiWorld&) { EventManager::RateUSEvent.Raise(); },
         [](UiWorld& w) { return w.shown("RateUsDialoge"); }},
    };
    return rows;
}

}  // namespace

// Runs each row in two worlds. The first proves that the event reaches an enabled HUD; the second
// raises it while the HUD is disabled, expects no change, then enables the HUD and raises it
// again. A handler that is subscribed but not removed on disabling fails the middle step, and one
// that is not added again fails the last.
TEST(UIManagerEvents, EachOfTheEighteenEventsReachesTheHudWhileEnabledOnly) {
    for (const Listening& row : listenings()) {
        SCOPED_TRACE(row.event);
        {
            UiWorld w;
            w.boot(5);
            row.raise(w);
            EXPECT_TRUE(row.changed(w));
        }
        {
            // A new world, because the first raise has already changed the scene and the condition
            // would hold from the start.
            UiWorld w;
            w.boot(5);
            w.hud->setEnabled(false);
            row.raise(w);
            EXPECT_FALSE(row.changed(w)) << "still listening after being disabled";
            w.hud->setEnabled(true);
            row.raise(w);
            EXPECT_TRUE(row.changed(w)) << "not listening again after being re-enabled";
        }
    }
}

// Counts lines to find double subscriptions: if enabling added a second handler beside the first,
// one pause would be reported twice. The single Level_Start line comes from the re-enabling, as
// the record holds none from the boot itself.
TEST(UIManagerEvents, ReEnablingLeavesOneSubscriptionAndSendsLevelStartAgain) {
    UiWorld w;
    w.boot(3);
    w.hud->setEnabled(false);
    w.hud->setEnabled(true);
    EventManager::GamePauseEvent.Raise(true);
    EXPECT_EQ(w.rec.count("analytics Start Level_Start Level_No3"), 1);
    EXPECT_EQ(w.rec.count("analytics Start Pause_Start"), 1);
    EXPECT_EQ(w.rec.count("event RainAndThunderSoundEvent false"), 1);
}

// The bus outlives the scene, so handlers left on it would run against a HUD that is gone. Raising
// a pause and a failure after the change must record neither analytics nor the rain sound event.
TEST(UIManagerEvents, AfterTheSceneIsLeftNoHandlerOfItsHudRuns) {
    UiWorld w;
    w.boot(3);
    w.engine.loadScene(1);
    // The scene change requested above takes effect at the end of a frame, so one has to run
    // before the events are raised.
    w.engine.frame(kFrame);
    // Drops what was recorded while leaving, so that the final check sees only what the two raises
    // cause.
    w.rec.clear();
    EventManager::GamePauseEvent.Raise(true);
    EventManager::GameFailEvent.Raise();
    EXPECT_TRUE(w.rec.only({"analytics", "event RainAndThunderSoundEvent"}).empty());
}

// Only the exact text "true" hides the next button: an empty value and "True" both leave it shown.
// The level number is reported as stored, including 0.
TEST(UIManagerEnable, SendsLevelStartAndHidesTheNextButtonOnlyForTheVideoUnlock) {
    struct Case {
        const char* unlockvideo;
        int levelno;
        bool nextShown;
        const char* analytics;
    };
    const Case cases[] = {
        {"true", 3, false, "analytics Start Level_Start Level_No3"},
        {"false", 12, true, "analytics Start Level_Start Level_No12"},
        {"", 0, true, "analytics Start Level_Start Level_No0"},
        {"True", 1, true, "analytics Start Level_Start Level_No1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlockvideo);
        UiWorld w;
        // Loads the scenes itself instead of calling boot, because the store must be filled before
        // the gameplay scene enables the HUD, and the lines sent during that load are what is
        // checked.
        w.engine.loadSceneNow(0);
        w.runSeconds(0.5);
        w.store().setString("unlockvideo", c.unlockvideo);
        w.store().setInt("levelno", c.levelno);
        // Cleared before the load, not after it, since the Level_Start line is sent while the
        // scene loads.
        w.rec.clear();
        w.engine.loadSceneNow(kGameplayScene);
        EXPECT_EQ(w.shown("nextButton"), c.nextShown);
        EXPECT_EQ(w.rec.only({"analytics"}), std::vector<std::string>{c.analytics});
    }
}

// The first result wins. The failure sets Adbreakcheck, and the completion that follows must add
// no dialog, no second interstitial and no analytics line.
TEST(UIManagerResult, FailureThenCompletionShowsOneDialogOneAdAndOneEvent) {
    UiWorld w({.outcomeAfter = true});
    w.boot(5);
    EventManager::GameFailEvent.Raise();
    EventManager::GameCompleteEvent.Raise();
    // Leaves time for delayed ads, so a second one started by the completion would be counted too.
    w.runSeconds(2);
    EXPECT_TRUE(w.shown("GameFailDialoge"));
    EXPECT_FALSE(w.shown("GameCompleteDialoge"));
    EXPECT_EQ(w.rec.countStarting("ad show interstitial"), 1);
    EXPECT_EQ(w.rec.only({"analytics"}),
              std::vector<std::string>{"analytics Fail Level_Fail Level_No5"});
    EXPECT_TRUE(UIManager::Adbreakcheck);
    // The failure keeps the level lights: only a completion puts the dim light out.
    EXPECT_TRUE(w.shown("DimLight"));
}

// Checks the state twice: right after the raise, when the dialog and the ad panel are up and the
// dim light is out, and one second later, when the panel is down and both ads have been shown. The
// record keeps its order, so the list also proves that the interstitial came before the mrec.
TEST(UIManagerResult, CompletionStepsInOrderWithTheAdBreakThenInterstitialThenMrec) {
    UiWorld w;
    w.boot(6);
    EventManager::GameCompleteEvent.Raise();
    EXPECT_TRUE(w.shown("GameCompleteDialoge"));
    EXPECT_FALSE(w.shown("DimLight"));
    EXPECT_TRUE(UIManager::Adbreakcheck);
    EXPECT_TRUE(w.adPanel->activeSelf());
    w.runSeconds(1);
    EXPECT_FALSE(w.adPanel->activeSelf());
    EXPECT_EQ(w.rec.only({"analytics", "ad show"}),
              (std::vector<std::string>{"analytics Complete Level_Complete Level_No6",
                                        "ad show interstitial", "ad show mrec"}));
    EXPECT_TRUE(w.mrecShown());
}

TEST(UIManagerResult, ResultsWithoutAdHostOrLevelManagerStillShowTheDialog) {
    UiWorld w({.levelObjects = false});
    w.boot(2);
    // Removed after the boot, so the HUD meets the missing ad host when the result is raised and
    // not while the scene is being set up.
    AdShowInterstitial::instance.reset();
    EventManager::GameCompleteEvent.Raise();
    w.runSeconds(1);
    EXPECT_TRUE(w.shown("GameCompleteDialoge"));
    EXPECT_EQ(w.rec.countStarting("ad show"), 0);
    EXPECT_EQ(w.rec.count("analytics Complete Level_Complete Level_No2"), 1);
}

TEST(UIManagerResult, TimeUpOnlyShowsItsDialog) {
    UiWorld w;
    w.boot(2);
    EventManager::GameTimeUpEvent.Raise();
    // Raised twice to show that a repeat is harmless: the dialog stays up, and still no ad or
    // analytics line is recorded.
    EventManager::GameTimeUpEvent.Raise();
    w.runSeconds(1);
    EXPECT_TRUE(w.shown("TimeUpDialoge"));
    EXPECT_FALSE(UIManager::Adbreakcheck);
    EXPECT_TRUE(w.rec.only({"analytics", "ad show"}).empty());
    // No guard was set: a completion after the time-up is still shown.
    EventManager::GameCompleteEvent.Raise();
    EXPECT_TRUE(w.shown("GameCompleteDialoge"));
}

// Adbreakcheck is reached through the class, not through one HUD, so it could carry over into the
// next scene. Were it not reset, a level replayed after a failure would never show its result.
TEST(UIManagerResult, ANewSceneStartsPlayingAgain) {
    UiWorld w;
    w.boot(2);
    EventManager::GameFailEvent.Raise();
    w.engine.loadScene(kGameplayScene);
    // The reload happens at the end of this frame, the new scene starts in the next.
    w.engine.frame(kFrame);
    w.engine.frame(kFrame);
    EXPECT_FALSE(UIManager::Adbreakcheck);
    // Removes the first failure's line, so the count of one below belongs to the second failure.
    w.rec.clear();
    EventManager::GameFailEvent.Raise();
    EXPECT_TRUE(w.shown("GameFailDialoge"));
    EXPECT_EQ(w.rec.count("analytics Fail Level_Fail Level_No2"), 1);
}

// The HUD and the outcome manager both listen to the completion, and the outcome manager raises
// the stored level by one. If it runs first, the HUD reports the raised number: 4 is reported as
// 5, and 15 becomes 16, which the HUD sets back to 1. If the HUD runs first, it reports 4 or 15 as
// played, and 16 stays in the store.
TEST(UIManagerResult, CompletionSeesTheLevelNumberAsTheListenerOrderLeavesIt) {
    struct Case {
        const char* name;
        bool outcomeFirst;
        int levelno;
        const char* analytics;
        // Each write to levelno in order, so that the passing 16 is seen before the wrap to 1; the
        // final value alone would hide it.
        std::vector<std::string> writes;
        int stored;
    };
    const Case cases[] = {
        // The outcome manager advanced 15 to 16 first: the HUD starts over at level 1.
        {"outcome first, last level",
         true,
         15,
         "analytics Complete Level_Complete Level_No1",
         {"store levelno=16", "store levelno=1"},
         1},
        {"outcome first",
         true,
         4,
         "analytics Complete Level_Complete Level_No5",
         {"store levelno=5"},
         5},
        {"HUD first, last level",
         false,
         15,
         "analytics Complete Level_Complete Level_No15",
         {"store levelno=16"},
         16},
        {"HUD first",
         false,
         4,
         "analytics Complete Level_Complete Level_No4",
         {"store levelno=5"},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly one of the two options is on, which places the outcome manager either before or
        // after the HUD among the listeners.
        UiWorld w({.outcomeFirst = c.outcomeFirst, .outcomeAfter = !c.outcomeFirst});
        w.boot(c.levelno);
        EventManager::GameCompleteEvent.Raise();
        EXPECT_EQ(w.rec.only({"analytics"}), std::vector<std::string>{c.analytics});
        EXPECT_EQ(w.rec.only({"store levelno"}), c.writes);
        EXPECT_EQ(w.store().getInt("levelno"), c.stored);
    }
}

// Schemes 1 to 3 each set the wheel, the buttons and the brake. Any other value tried here, 0, 4
// or -1, leaves the scene's starting layout as it was, unlike a panel laid out on showing, where a
// chosen scheme of 0 counts as tilt.
TEST(UIManagerSteering, SchemeTableIncludingUnknownValues) {
    using V = gw::Vec2;
    struct Case {
        int scheme;
        bool wheel, buttons;
        V corner, position;
    };
    // The scene starts with both shown and the brake in the middle at (10, 10).
    const Case cases[] = {
        {1, true, false, {1, 0}, {-203, 7}},     {2, false, true, {1, 0}, {-203, 7}},
        {3, false, false, {0, 0}, {50, 7}},      {0, true, true, {0.5f, 0.5f}, {10, 10}},
        {4, true, true, {0.5f, 0.5f}, {10, 10}}, {-1, true, true, {0.5f, 0.5f}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        UiWorld w;
        w.boot(1);
        EventManager::SwitchSteerControlEvent.Raise(static_cast<eSteerControlType>(c.scheme));
        EXPECT_EQ(w.shown("SteeringWheel"), c.wheel);
        EXPECT_EQ(w.shown("SteerButtons"), c.buttons);
        auto* rect = w.find("BrakeButton")->getComponent<gw::RectTransform>();
        // The pivot and both anchors must move to the same corner, because the position is only
        // right when measured from there. One expected corner therefore serves for all three.
        EXPECT_EQ(rect->pivot, c.corner);
        EXPECT_EQ(rect->anchorMin, c.corner);
        EXPECT_EQ(rect->anchorMax, c.corner);
        EXPECT_EQ(rect->anchoredPosition, c.position);
    }
}

// Compares the extra panel with the main one instead of with fixed numbers, so both must go
// through the same layout rules. Scheme 0 is included to show that neither panel moves for an
// unknown value.
TEST(UIManagerSteering, EveryDrivingPanelIsLaidOutAlike) {
    for (int scheme : {1, 2, 3, 0}) {
        SCOPED_TRACE(scheme);
        UiWorld w;
        w.boot(1);
        // A second panel, as the extra vehicles have, with its steering laid out otherwise.
        auto& panel = w.engine.createObject("ExtraPanel");
        auto& layout = panel.addComponent<SteerLayout>();
        layout.SteeringWheel = &w.engine.createObject("ExtraWheel", &panel);
        layout.SteerButtons = &w.engine.createObject("ExtraButtons", &panel);
        auto& brake = w.engine.createObject("ExtraBrake", &panel);
        auto& brakeRect = brake.addComponent<gw::RectTransform>();
        // The same starting place as the main brake. Scheme 0 changes nothing, so the comparison
        // for it holds only if both brakes start out equal.
        brakeRect.pivot = brakeRect.anchorMin = brakeRect.anchorMax = {0.5f, 0.5f};
        brakeRect.anchoredPosition = {10, 10};
        layout.BrakeButton = &brake;
        layout.SteeringWheel->setActive(true);
        layout.SteerButtons->setActive(true);
        w.hud->otherDrivingPanels = {&layout};

        EventManager::SwitchSteerControlEvent.Raise(static_cast<eSteerControlType>(scheme));
        EXPECT_EQ(w.shown("ExtraWheel"), w.shown("SteeringWheel"));
        EXPECT_EQ(w.shown("ExtraButtons"), w.shown("SteerButtons"));
        const auto* mainBrake = w.find("BrakeButton")->getComponent<gw::RectTransform>();
        EXPECT_EQ(brakeRect.pivot, mainBrake->pivot);
        EXPECT_EQ(brakeRect.anchorMin, mainBrake->anchorMin);
        EXPECT_EQ(brakeRect.anchoredPosition, mainBrake->anchoredPosition);
    }
}

// The switches run off, on, off, on, on. Only the first "on" may offer the help, so a level that
// offers it records one event in the whole run, and levels 4 and 8 record none.
TEST(UIManagerHelpScreen, OfferedOnceAtTheFirstToolSwitchExceptInLevelsFourAndEight) {
    struct Case {
        int levelno;
        long offers;
    };
    const Case cases[] = {{1, 1}, {3, 1}, {4, 0}, {8, 0}, {12, 1}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelno);
        UiWorld w;
        w.boot(c.levelno);
        for (bool tools : {false, true, false, true, true}) {
            EventManager::SwitchToolControlsEvent.Raise(tools);
            EXPECT_EQ(w.shown("VehicleToolControls"), tools);
            EXPECT_EQ(w.shown("VehicleControls"), !tools);
        }
        EXPECT_EQ(w.rec.count("event ShowHelpScreenEvent true"), c.offers);
        EXPECT_EQ(w.shown("helpScreen"), c.offers == 1);

        // Once per scene: the reloaded scene offers it again.
        w.engine.loadScene(kGameplayScene);
        w.engine.frame(kFrame);
        // The count below must cover the reloaded scene alone; with the earlier offer still in the
        // record it would be 2.
        w.rec.clear();
        EventManager::SwitchToolControlsEvent.Raise(true);
        EXPECT_EQ(w.rec.count("event ShowHelpScreenEvent true"), c.offers);
    }
}

TEST(UIManagerObjective, HidingRestoresTimeScaleOneAndClearsTheText) {
    UiWorld w;
    w.boot(2);
    EventManager::ObjectiveDialogeEvent.Raise(true, "Drive to the site");
    // Stops time by hand, so that the 0 surviving the next show and the 1 after hiding are both
    // visible changes or non-changes, not just the default.
    w.engine.setTimeScale(0);
    // Showing does not touch the time scale.
    EventManager::ObjectiveDialogeEvent.Raise(true, "Now drop all sands here");
    EXPECT_EQ(w.engine.timeScale(), 0);
    EXPECT_EQ(w.hud->objectiveDialogeText->text, "Now drop all sands here");
    // The text sent along with a hide must not reach the dialog, which ends up empty.
    EventManager::ObjectiveDialogeEvent.Raise(false, "ignored");
    EXPECT_FALSE(w.shown("ObjectiveDialoge"));
    EXPECT_EQ(w.engine.timeScale(), 1);
    EXPECT_EQ(w.hud->objectiveDialogeText->text, "");
}

// The bar is filled by a call repeated every 0.1 s, so 134 calls take 13.4 s. The test looks at
// 13.3 s, when it must not be complete, and at 13.5 s, when it must be.
TEST(UIManagerParkingBar, AcceleratingFillCompletesAfter134CallsAndKeepsRunning) {
    UiWorld w;
    w.boot(2);
    const double start = w.engine.time().time;
    EventManager::ParkingBarProgressEvent.Raise(1.0f);
    w.runSeconds(13.3);
    EXPECT_EQ(w.probe->completions, 0);
    w.runSeconds(0.2);
    ASSERT_GE(w.probe->completions, 1);
    // Calls run on frame boundaries, so the moment may be off by a frame or so.
    EXPECT_NEAR(w.probe->firstAt - start, 13.4, 2 * kFrame);
    // One step of 0.0001 more per call: 134 calls were made.
    EXPECT_NEAR(w.probe->smoothAtFirst, 134 * 0.0001f, 1e-6f);
    EXPECT_TRUE(w.shown("GameCompleteDialoge"));
    // The repeating call is never cancelled: the bar refills faster and completes again, but the
    // level's result is shown and reported once.
    w.runSeconds(10);
    EXPECT_GT(w.probe->completions, 1);
    EXPECT_EQ(w.rec.countStarting("analytics Complete"), 1);
    EXPECT_TRUE(w.hud->IsInvoking("SmoothBarFillpos"));
}

// A new raise does not replace the running call. After one second two calls have run ten times
// each, giving 20 steps of 0.0001, or 0.002; a single call would give 0.001.
TEST(UIManagerParkingBar, EveryRaiseAddsOneMoreRepeatingCall) {
    UiWorld w;
    w.boot(2);
    EventManager::ParkingBarProgressEvent.Raise(0.5f);
    EventManager::ParkingBarProgressEvent.Raise(0.5f);
    // Half a frame more than a second, so that rounding in the summed frame times does not lose
    // the tenth call.
    w.runSeconds(1.0 + kFrame / 2);
    // Two calls every 0.1 s for one second.
    EXPECT_NEAR(hudFloat(w.engine, *w.hud, "smooth"), 20 * 0.0001f, 1e-6f);
}

TEST(UIManagerParkingBar, TargetAtOrBelowZeroShrinksTheBarAndNeverCompletes) {
    for (float target : {0.0f, -0.5f}) {
        SCOPED_TRACE(target);
        UiWorld w;
        w.boot(2);
        auto* fill = w.find("parkingFill")->getComponent<gw::Image>();
        // Starts half full, so there is something to shrink: 0.5 less 99 steps of 0.005 leaves
        // 0.005.
        fill->setFillAmount(0.5f);
        EventManager::ParkingBarProgressEvent.Raise(target);
        // The filling call must not be started for such a target, as it is the one that can
        // complete the level.
        EXPECT_FALSE(w.hud->IsInvoking("SmoothBarFillpos"));
        w.runSeconds(20);
        // 99 calls take 0.495 off; below 0.01 the bar stops shrinking.
        EXPECT_NEAR(fill->fillAmount(), 0.005f, 1e-4f);
        EXPECT_EQ(w.probe->completions, 0);
    }
}

// Raises a filling and a shrinking target with the image gone, since each takes its own path and
// both must cope without it.
TEST(UIManagerParkingBar, NoFillImageIsSkipped) {
    UiWorld w;
    w.boot(2);
    w.engine.destroy(*w.find("parkingFill"));
    // Lets the destruction take effect before the bar is used.
    w.engine.frame(kFrame);
    EventManager::ParkingBarProgressEvent.Raise(1.0f);
    EventManager::ParkingBarProgressEvent.Raise(-1.0f);
    w.runSeconds(20);
    EXPECT_EQ(w.probe->completions, 0);
}

// The connection is checked before the end of the level: offline logs its error even after a
// failure, while online after a failure is refused silently.
TEST(UIManagerAdBreak, OfflineLogsAndAnEndedLevelBlocks) {
    struct Case {
        const char* name;
        bool online;
        bool ended;
        bool panelShown;
        long errorLines;
    };
    const Case cases[] = {
        {"playing", true, false, true, 0},
        {"offline", false, false, false, 1},
        {"offline after the end", false, true, false, 1},
        {"after the end", true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w;
        w.boot(2);
        // A failure sets the guard that marks the level as ended, which then blocks the break.
        if (c.ended) EventManager::GameFailEvent.Raise();
        w.engine.device().setInternetReachable(c.online);
        ASSERT_TRUE(w.press(*w.hud, "AdBreakStart"));
        EXPECT_EQ(w.shown("adbreak"), c.panelShown);
        // The delayed call is pending exactly when the panel is shown, so a refused break leaves
        // nothing behind.
        EXPECT_EQ(w.hud->IsInvoking("AdCall"), c.panelShown);
        EXPECT_EQ(w.rec.count("log Error. Check internet connection!"), c.errorLines);
        // Nothing in the HUD takes the panel down again.
        w.runSeconds(4);
        EXPECT_EQ(w.shown("adbreak"), c.panelShown);
    }
}

// Three outcomes are told apart: a value that is not ready gives 155, a readable number replaces
// the kept one, and unreadable text leaves the last good number in place.
TEST(UIManagerRemoteValue, ReadyNumberIsKeptNotReadyFallsBackAndTextKeepsTheOldValue) {
    UiWorld w;
    w.boot(2);
    gw::StandInAnalyticsSdk& analytics = w.analytics();
    gw::setRemoteReadyOverride(analytics, false);
    ASSERT_TRUE(w.press(*w.hud, "ValueGet"));
    EXPECT_EQ(hudFloat(w.engine, *w.hud, "valueGet"), 155);
    EXPECT_EQ(w.rec.countStarting("log mere value ok"), 0);

    gw::setRemoteReadyOverride(analytics, true);
    gw::setRemoteValue(analytics, "Timer_Game", "42.5");
    w.press(*w.hud, "ValueGet");
    EXPECT_EQ(hudFloat(w.engine, *w.hud, "valueGet"), 42.5f);
    EXPECT_EQ(w.rec.count("log mere value ok: 42.5"), 1);

    // A number must fill the whole text and be finite: "12abc" does not count as 12, and neither
    // "nan" nor the overflowing "1e999" is taken. The raw text is logged all the same, so the log
    // line does not prove that the value was used.
    for (const char* text : {"soon", "", "12abc", "nan", "1e999"}) {
        SCOPED_TRACE(text);
        gw::setRemoteValue(analytics, "Timer_Game", text);
        w.press(*w.hud, "ValueGet");
        EXPECT_EQ(hudFloat(w.engine, *w.hud, "valueGet"), 42.5f);
        EXPECT_EQ(w.rec.count(std::string("log mere value ok: ") + text), 1);
    }
    // Spaces around the number are accepted. 90 differs from the kept 42.5, so the check also
    // shows that reading works again after the bad texts.
    gw::setRemoteValue(analytics, "Timer_Game", " 90 ");
    w.press(*w.hud, "ValueGet");
    EXPECT_EQ(hudFloat(w.engine, *w.hud, "valueGet"), 90);
}

TEST(UIManagerGearBox, ManualAndAutomaticPanelsAndOtherValuesIgnored) {
    struct Case {
        int type;
        bool controls, handBrake, gearBox;
    };
    // The scene starts with the driving panel hidden and both parts shown.
    const Case cases[] = {{1, true, true, false},
                          {2, true, false, true},
                          {0, false, true, true},
                          {3, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        UiWorld w;
        w.boot(2);
        // Hidden first, so that the controls column shows whether the call opened the panel. Types
        // 0 and 3 must leave it hidden and both parts shown.
        w.find("VehicleControls")->setActive(false);
        ASSERT_TRUE(w.press(*w.hud, "SetManualGearBox", c.type));
        EXPECT_EQ(w.shown("VehicleControls"), c.controls);
        EXPECT_EQ(w.shown("HandBrakeButton"), c.handBrake);
        EXPECT_EQ(w.shown("gearBox"), c.gearBox);
    }
}

// Both handlers must be found by name, which is what a true result from press shows, yet leave no
// line in the record.
TEST(UIManagerButtons, TimerStartAndAdCallDoNothingButAreReachable) {
    UiWorld w;
    w.boot(2);
    w.rec.clear();
    EXPECT_TRUE(w.press(*w.hud, "TimerStart"));
    EXPECT_TRUE(w.press(*w.hud, "AdCall"));
    EXPECT_TRUE(w.rec.lines.empty());
}
