// The event bus: order of listeners, removal of the last matching pair, raises that change the
// list or raise again, and listeners that come and go with their components and scenes.
#include "core/EventManager.h"
#include "tests/support/engine_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the event bus by letting probe components subscribe, raising events and comparing the
// text the probes leave behind. The probes' handlers append their label, and most of them their
// payload, to this one shared list, so a single comparison proves both who was called and in what
// order. The fixture empties the list before a test starts, and tests that raise in several steps
// clear it in between. Events are reached through the class and not through an engine, so most
// tests that subscribe by hand also unsubscribe at the end. Two tests watch the bus's observer
// instead, which sees raises as text.
std::vector<std::string> gHeard;

// Listens to the events it is told to while enabled, the way every game listener does.
class BusProbe : public gw::Component {
    GW_COMPONENT(BusProbe)
public:
    std::string label = "probe";
    // Read when the probe is enabled and again when it is disabled, so it must not change in
    // between, or a subscription would be left behind. It is true by default: a probe added
    // without the fixture's helper subscribes by itself.
    bool listenOnEnable = true;

    void OnEnable() override {
        if (listenOnEnable) EventManager::SetDumperPositionEvent.Subscribe(this, &BusProbe::Heard);
    }
    // Has to name the same owner and the same handler as OnEnable, because a subscription is found
    // again by that pair.
    void OnDisable() override {
        if (listenOnEnable)
            EventManager::SetDumperPositionEvent.Unsubscribe(this, &BusProbe::Heard);
    }

    void Heard() { gHeard.push_back(label); }
    // A second handler with the same signature, so that a test can tell matching by owner and
    // handler from matching by owner alone.
    void HeardOther() { gHeard.push_back(label + ".other"); }
    void HeardInt(int v) { gHeard.push_back(label + ":" + std::to_string(v)); }
    void HeardObjective(bool show, std::string text) {
        gHeard.push_back(label + ":" + (show ? "show " : "hide ") + text);
    }

    // Changes the list in the middle of a raise.
    BusProbe* toSubscribe = nullptr;
    // Like toSubscribe, null means that this step is left out, so a test can switch either change
    // off between two raises.
    BusProbe* toUnsubscribe = nullptr;
    // Writes its label first and changes the list afterwards. The label stands alone, without the
    // payload, so a raise with 1 gives "first" and not "first:1".
    void Meddle() {
        gHeard.push_back(label);
        if (toSubscribe)
            EventManager::CameraSettingEvent.Subscribe(toSubscribe, &BusProbe::HeardInt);
        if (toUnsubscribe)
            EventManager::CameraSettingEvent.Unsubscribe(toUnsubscribe, &BusProbe::HeardInt);
    }
    // CameraSettingEvent carries an int, so this takes and drops it. Meddle edits that same
    // event's list, so the change falls inside a running raise only when the handler is subscribed
    // to CameraSettingEvent.
    void MeddleInt(int) { Meddle(); }
    // Raises another event from inside a handler.
    void RaiseNested(int v) {
        // The "begins" and "ends" lines bracket the nested raise: whatever its listeners write
        // must land between them if the raise finishes before returning.
        gHeard.push_back(label + ":" + std::to_string(v) + " begins");
        EventManager::SetDumperPositionEvent.Raise();
        gHeard.push_back(label + ":" + std::to_string(v) + " ends");
    }
};

struct EventBus : gwtest::EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        // The list is a global and outlives a test, so lines of an earlier test would otherwise
        // count in this one.
        gHeard.clear();
    }
    void TearDown() override { EngineTest::TearDown(); }

    // A probe on an object of its own; `listen` makes it subscribe while enabled.
    BusProbe& probe(const std::string& label, bool listen = false) {
        auto& o = engine.createObject(label);
        // The object is inactive while the component is added and set up, so OnEnable runs only
        // after listenOnEnable has its value. On an active object the default of true could
        // subscribe a probe that was meant to stay silent.
        o.setActive(false);
        auto& p = o.addComponent<BusProbe>();
        p.label = label;
        p.listenOnEnable = listen;
        o.setActive(true);
        return p;
    }
};

TEST_F(EventBus, ListenersRunInSubscriptionOrderWithThePayload) {
    auto& a = probe("a");
    auto& b = probe("b");
    // b subscribes before a although a was created first, so the expected order can only come from
    // the subscriptions. The doubled and trailing blanks in the text must arrive untouched.
    EventManager::ObjectiveDialogeEvent.Subscribe(&b, &BusProbe::HeardObjective);
    EventManager::ObjectiveDialogeEvent.Subscribe(&a, &BusProbe::HeardObjective);
    EventManager::ObjectiveDialogeEvent.Raise(true, "Drive Dumper Loaded with  Stones  ");
    EventManager::ObjectiveDialogeEvent.Unsubscribe(&b, &BusProbe::HeardObjective);
    EventManager::ObjectiveDialogeEvent.Unsubscribe(&a, &BusProbe::HeardObjective);
    // Both listeners have left by now; one still in the list would add a "hide" line to the
    // result.
    EventManager::ObjectiveDialogeEvent.Raise(false, "");
    EXPECT_EQ(gHeard, (std::vector<std::string>{"b:show Drive Dumper Loaded with  Stones  ",
                                                "a:show Drive Dumper Loaded with  Stones  "}));
}

TEST_F(EventBus, UnsubscribeTakesOutOnlyTheMatchingPairAddedLast) {
    auto& a = probe("a");
    auto& b = probe("b");
    auto& ev = EventManager::SetDumperPositionEvent;
    ev.Subscribe(&a, &BusProbe::Heard);
    ev.Subscribe(&b, &BusProbe::Heard);
    ev.Subscribe(&a, &BusProbe::Heard);
    ev.Subscribe(&a, &BusProbe::HeardOther);

    // The list holds a, b, a, a.other. Taking out the last match removes the third entry and
    // leaves a, b, a.other; taking out the first would leave b, a, a.other.
    ev.Unsubscribe(&a, &BusProbe::Heard);
    ev.Raise();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"a", "b", "a.other"}));

    // Pairs that are not in the list: another owner's handler, a handler never added.
    gHeard.clear();
    ev.Unsubscribe(&b, &BusProbe::HeardOther);
    // This call removes the one a.Heard entry still left from above; the same call after it finds
    // nothing and must change nothing, which leaves b and a.other.
    ev.Unsubscribe(&a, &BusProbe::Heard);
    ev.Unsubscribe(&a, &BusProbe::Heard);
    ev.Raise();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"b", "a.other"}));

    ev.Unsubscribe(&b, &BusProbe::Heard);
    ev.Unsubscribe(&a, &BusProbe::HeardOther);
    gHeard.clear();
    ev.Raise();
    EXPECT_TRUE(gHeard.empty());
}

TEST_F(EventBus, ARaiseCallsTheListAsItStoodWhenItBegan) {
    auto& first = probe("first");
    auto& late = probe("late");
    auto& doomed = probe("doomed");
    auto& ev = EventManager::CameraSettingEvent;
    first.toSubscribe = &late;
    first.toUnsubscribe = &doomed;
    // The meddling probe has to come before the doomed one, so that the removal happens before the
    // doomed probe's turn in the same raise.
    ev.Subscribe(&first, &BusProbe::MeddleInt);
    ev.Subscribe(&doomed, &BusProbe::HeardInt);

    ev.Raise(1);
    // The listener removed during the raise still hears it; the one added does not, yet.
    EXPECT_EQ(gHeard, (std::vector<std::string>{"first", "doomed:1"}));

    gHeard.clear();
    // Without clearing these, the second raise would subscribe "late" once more, and the single
    // Unsubscribe at the end would leave one entry in the list.
    first.toSubscribe = nullptr;
    first.toUnsubscribe = nullptr;
    ev.Raise(2);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"first", "late:2"}));

    ev.Unsubscribe(&late, &BusProbe::HeardInt);
    ev.Unsubscribe(&first, &BusProbe::MeddleInt);
}

TEST_F(EventBus, NestedRaisesRunToCompletionBeforeTheOuterRaiseGoesOn) {
    auto& outer = probe("outer");
    auto& after = probe("after");
    // Listens from its OnEnable to SetDumperPositionEvent, the event that RaiseNested raises. The
    // returned reference is not needed, as the object stays in the engine.
    probe("inner", true);
    auto& ev = EventManager::CameraSettingEvent;
    ev.Subscribe(&outer, &BusProbe::RaiseNested);
    ev.Subscribe(&after, &BusProbe::HeardInt);
    ev.Raise(7);
    EXPECT_EQ(gHeard,
              (std::vector<std::string>{"outer:7 begins", "inner", "outer:7 ends", "after:7"}));
    ev.Unsubscribe(&outer, &BusProbe::RaiseNested);
    ev.Unsubscribe(&after, &BusProbe::HeardInt);
}

TEST_F(EventBus, ARaiseWithoutListenersDoesNothingButIsStillSeen) {
    std::vector<std::string> seen;
    // The name and payload come as views, so they are copied into strings to be kept for the
    // comparison.
    EventManager::observer = [&](std::string_view name, std::string_view payload) {
        seen.push_back(std::string(name) + " " + std::string(payload));
    };
    EventManager::CheckPointsCompleteStatusEvent.Raise(true);
    EventManager::SetDumperPositionEvent.Raise();
    EXPECT_TRUE(gHeard.empty());
    // An event without a payload reaches the observer with an empty text, hence the trailing
    // blank.
    EXPECT_EQ(seen, (std::vector<std::string>{"CheckPointsCompleteStatusEvent true",
                                              "SetDumperPositionEvent "}));
}

// The transcript's payload text for every kind of payload the bus carries.
TEST_F(EventBus, EveryPayloadKindIsWrittenForTheTranscript) {
    std::vector<std::string> seen;
    EventManager::observer = [&](std::string_view name, std::string_view payload) {
        seen.push_back(std::string(name) + "|" + std::string(payload));
    };
    // The dumper has a parent and the parking zone has none, so the texts show a path from the
    // root, "Vehicles/Dumper", beside a bare name.
    auto& parent = engine.createObject("Vehicles");
    auto& dumper = engine.createObject("Dumper", &parent);
    auto& zone = engine.createObject("parking");

    // One raise for each form of payload: numbers, a flag with a text, an object, no object, pairs
    // and enums. Two values are parted by a blank, a text is quoted with its inner quotes escaped,
    // a null object reads "null" and an enum is written by its name.
    EventManager::VehicleChangeEvent.Raise(-3);
    EventManager::ParkingBarProgressEvent.Raise(0.25f);
    EventManager::ObjectiveDialogeEvent.Raise(true, "say \"hi\"");
    EventManager::SwitchVehicleControlsEvent.Raise(&dumper);
    EventManager::MiniMapTargetEvent.Raise(nullptr);
    EventManager::AutoParkEvent.Raise(&dumper, &zone);
    EventManager::SliderFill.Raise(3, 1);
    EventManager::SwitchSteerControlEvent.Raise(eSteerControlType::SteeringTilt);
    EventManager::VehicleTransmitionTypeEvent.Raise(eVehicleTransmitionType::Manual);
    EventManager::SpeedoMeterEvent.Raise(eSpeedoMeterUnitType::MPH);
    EventManager::SetModeStateEvent.Raise(eModeState::Challenge);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "VehicleChangeEvent|-3",
                        "ParkingBarProgressEvent|0.25",
                        "ObjectiveDialogeEvent|true \"say \\\"hi\\\"\"",
                        "SwitchVehicleControlsEvent|Vehicles/Dumper",
                        "MiniMapTargetEvent|null",
                        "AutoParkEvent|Vehicles/Dumper parking",
                        "SliderFill|3 1",
                        "SwitchSteerControlEvent|SteeringTilt",
                        "VehicleTransmitionTypeEvent|Manual",
                        "SpeedoMeterEvent|MPH",
                        "SetModeStateEvent|Challenge",
                    }));
}

TEST_F(EventBus, DisablingAndEnablingAgainLeavesOneSubscription) {
    auto& p = probe("cycled", true);
    // Goes off and on by both routes, the object's active state and the component's own switch. If
    // disabling left the subscription in place, the first one and two more per round would make
    // seven calls instead of one.
    for (int i = 0; i < 3; ++i) {
        p.gameObject().setActive(false);
        p.gameObject().setActive(true);
        p.setEnabled(false);
        p.setEnabled(true);
    }
    EventManager::SetDumperPositionEvent.Raise();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"cycled"}));

    gHeard.clear();
    p.gameObject().setActive(false);
    EventManager::SetDumperPositionEvent.Raise();
    EXPECT_TRUE(gHeard.empty());
    p.gameObject().setActive(true);
}

TEST_F(EventBus, NoListenerOfAnOldSceneIsCalledAfterASceneChange) {
    // The scenes are loaded by index below, so the order of adding matters: "Old" is 0 and "New"
    // is 1. The label may be set after the probe is added, since it is read only when an event is
    // heard.
    engine.scenes().add("Old", [](gw::Engine& e) {
        auto& p = e.createObject("old").addComponent<BusProbe>();
        p.label = "old";
    });
    engine.scenes().add("New", [](gw::Engine& e) {
        auto& p = e.createObject("new").addComponent<BusProbe>();
        p.label = "new";
    });
    engine.loadSceneNow(0);
    engine.runFrames(1);
    EventManager::SetDumperPositionEvent.Raise();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"old"}));

    gHeard.clear();
    engine.loadScene(1);
    // The frame after the load request lets the scene change take place before the event is
    // raised.
    engine.runFrames(1);
    EventManager::SetDumperPositionEvent.Raise();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"new"}));
}

// A component destroyed without removing its handler is skipped, never called through a
// dangling pointer.
TEST_F(EventBus, AListenerWhoseComponentIsGoneIsSkipped) {
    // Made without listenOnEnable, so its OnDisable does not take out the subscription made by
    // hand below. That leaves the very entry this test needs: one whose component no longer
    // exists.
    auto& gone = probe("gone");
    auto& stays = probe("stays");
    EventManager::CameraSettingEvent.Subscribe(&gone, &BusProbe::HeardInt);
    EventManager::CameraSettingEvent.Subscribe(&stays, &BusProbe::HeardInt);
    // The frame that follows lets the destruction take effect. The reference to the probe must not
    // be used from here on, which is why only the other one is unsubscribed at the end.
    engine.destroy(gone.gameObject());
    engine.runFrames(1);
    EventManager::CameraSettingEvent.Raise(5);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"stays:5"}));
    EventManager::CameraSettingEvent.Unsubscribe(&stays, &BusProbe::HeardInt);
}

TEST_F(EventBus, SavedVehicleIndexIsAPlainClassWideValue) {
    EventManager::saveVehicleIndex = 1;
    // Registering the class makes its fields known to the registry, which then finds them by
    // "Class.field".
    engine.registry().add<EventManager>();
    const gw::Field* f = engine.registry().findField("EventManager.saveVehicleIndex");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->classWide);
    // A class-wide value belongs to no object, so null is passed for the instance. std::get also
    // checks the type: it throws if the field holds anything but an int.
    EXPECT_EQ(std::get<int>(f->get(nullptr)), 1);
    // Writing through the field must reach the static itself, which the last check reads directly.
    f->set(nullptr, 0);
    EXPECT_EQ(EventManager::saveVehicleIndex, 0);
}

}  // namespace
