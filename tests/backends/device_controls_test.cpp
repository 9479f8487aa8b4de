// Keys, pad and fingers in the real gameplay scene, checked through the physics: each way of
// pressing the race pedal moves the dumper forward, two fingers drive and turn at once, a
// finger sliding off the pedal lets go, the back key pauses and closes, confirm presses the
// default button, and the two operator patterns work the same joint from different sticks.
#include "backends/input/device_controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "../content/GameWorld.h"
#include "backends/input/widget_pointers.h"
#include "core/EventManager.h"
#include "kit/vehicle_kit.h"
#include "platform/input.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "services/ads_sdk.h"
#include "services/game_services.h"
#include "services/settings.h"
#include "vehicle/GameController.h"

namespace {

using Kind = gw::WidgetPointers::Kind;

struct Play : GameWorld {
    gw::WidgetPointers pointers{engine};
    gw::ControlSettings settings = gw::Settings::defaults().controls;
    std::unique_ptr<gw::DeviceControls> controls;

    explicit Play(const std::string& pattern = "ISO") {
        settings.operatorPattern = pattern;
        controls = std::make_unique<gw::DeviceControls>(engine, pointers, settings);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            controls->update();
            engine.frame(1.0 / 60.0);
        }
    }
    void seconds(double s) { frames(static_cast<int>(s * 60)); }
    void tapKey(const char* key) {
        controls->keyDown(key);
        frames(1);
        controls->keyUp(key);
        frames(1);
    }
    // Starts a level and gets past its opening dialogs with the confirm key, as a player at
    // the keyboard would.
    void level(int n) {
        engine.store().setInt("levelno", n);
        engine.store().setString("Mode_selection", "CareerMode");
        load(4, 3);
        // Until only the HUD itself answers the keys: no dialog left open.
        for (int i = 0; i < 5 && gw::topDialog(engine) &&
                        gw::topDialog(engine)->gameObject().name() != "HUDCanvas";
             ++i)
            tapKey("Return");
        ASSERT_NE(engine.find("N_V_control"), nullptr) << "the level did not start";
        ASSERT_EQ(gw::topDialog(engine)->gameObject().name(), "HUDCanvas");
        ASSERT_EQ(engine.timeScale(), 1.0f);
    }
    gw::WheeledVehicleController& car() {
        auto* buttons = engine.findComponent<GameController>();
        EXPECT_NE(buttons, nullptr);
        EXPECT_TRUE(buttons->carControls);
        return *buttons->carControls;
    }
    gw::Vec2 centreOf(const char* name) {
        gw::GameObject* o = engine.find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->getComponent<gw::RectTransform>()->screenRect().center() : gw::Vec2{};
    }
    float heading() { return car().transform().eulerAngles().y; }
};

float turnedBy(float from, float to) {
    float d = to - from;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

struct PedalCase {
    const char* name;
    void (*press)(Play&);
    void (*release)(Play&);
    float demand;  // the throttle the car reads while held
};

class RacePedal : public ::testing::TestWithParam<PedalCase> {};

TEST_P(RacePedal, MovesTheDumperForward) {
    const PedalCase& c = GetParam();
    Play p;
    p.level(1);
    gw::WheeledVehicleController& car = p.car();
    const gw::Vec3 start = car.transform().position();
    const gw::Vec3 ahead = car.transform().forward();
    c.press(p);
    p.seconds(2);
    EXPECT_NEAR(car.inputs().yAxis, c.demand, 1e-4f);
    const gw::Vec3 moved = car.transform().position() - start;
    EXPECT_GT(moved.x * ahead.x + moved.z * ahead.z, 1.0f) << "not forward";
    EXPECT_GT(car.forwardSpeed(), 1.0f);
    c.release(p);
    p.frames(2);
    EXPECT_EQ(car.inputs().yAxis, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, RacePedal,
    ::testing::Values(
        PedalCase{
            "mouse",
            [](Play& p) {
                p.pointers.down(gw::WidgetPointers::kMouse, p.centreOf("RaceButton"), Kind::Mouse);
            },
            [](Play& p) { p.pointers.up(gw::WidgetPointers::kMouse, p.centreOf("RaceButton")); },
            1},
        PedalCase{"W", [](Play& p) { p.controls->keyDown("W"); },
                  [](Play& p) { p.controls->keyUp("W"); }, 1},
        PedalCase{"Up", [](Play& p) { p.controls->keyDown("Up"); },
                  [](Play& p) { p.controls->keyUp("Up"); }, 1},
        // Half-way past the dead zone is half throttle.
        PedalCase{"trigger",
                  [](Play& p) { p.controls->padAxis(gw::PadAxis::RightTrigger, 0.575f); },
                  [](Play& p) { p.controls->padAxis(gw::PadAxis::RightTrigger, 0); }, 0.5f}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Fingers, TwoFingersDriveAndTurnAtOnce) {
    for (auto platform : {gw::RuntimePlatform::Android, gw::RuntimePlatform::Desktop}) {
        Play p;
        p.engine.device().setPlatform(platform);
        p.level(1);
        const float before = p.heading();
        p.pointers.down(1, p.centreOf("RaceButton"), Kind::Finger);
        p.pointers.down(2, p.centreOf("LeftButton"), Kind::Finger);
        // Short of the roadside props that a full left lock reaches after about 1.6 s.
        p.seconds(1.2);
        EXPECT_EQ(p.engine.input().touchCount(), 2);
        EXPECT_GT(p.car().forwardSpeed(), 1.0f) << gw::platformName(platform);
        EXPECT_LT(turnedBy(before, p.heading()), -5.0f) << gw::platformName(platform);
        p.pointers.up(2, p.centreOf("LeftButton"));
        p.pointers.up(1, p.centreOf("RaceButton"));
        p.frames(2);
        EXPECT_EQ(p.car().inputs().xAxis, 0.0f);
    }
}

TEST(Fingers, AFingerSlidingOffThePedalReleasesIt) {
    Play p;
    p.level(1);
    const gw::Vec2 pedal = p.centreOf("RaceButton");
    p.pointers.down(1, pedal, Kind::Finger);
    p.seconds(1);
    EXPECT_EQ(p.car().inputs().yAxis, 1.0f);
    p.pointers.move(1, {pedal.x - 400, pedal.y});  // onto nothing
    p.frames(2);
    EXPECT_EQ(p.car().inputs().yAxis, 0.0f);
    // Still down, sliding back does not press it again: the touch ended for the pedal.
    p.pointers.move(1, pedal);
    p.frames(2);
    EXPECT_EQ(p.car().inputs().yAxis, 0.0f);
    p.pointers.up(1, pedal);
}

// The orbit view in a running level: the keys and the right stick turn and zoom it; a finger
// dragged on the world turns it, one that went down on a pedal does not.
TEST(OrbitView, KeysStickAndDragsOnTheWorldTurnIt) {
    Play p;
    p.level(1);
    p.tapKey("C");
    auto* orbit = p.engine.find("Main Camera")->getComponent<gw::OrbitCamera>();
    ASSERT_TRUE(orbit->isActiveAndEnabled());
    struct Case {
        const char* name;
        std::function<void(Play&)> start, stop;
        float yaw, pitch, distance;  // the sign each moves by: +1, -1 or 0
    } cases[] = {
        {"orbit-right key", [](Play& q) { q.controls->keyDown("X"); },
         [](Play& q) { q.controls->keyUp("X"); }, 1, 0, 0},
        {"orbit-left key", [](Play& q) { q.controls->keyDown("Z"); },
         [](Play& q) { q.controls->keyUp("Z"); }, -1, 0, 0},
        {"orbit-up key", [](Play& q) { q.controls->keyDown("G"); },
         [](Play& q) { q.controls->keyUp("G"); }, 0, 1, 0},
        {"zoom-in key", [](Play& q) { q.controls->keyDown("PageUp"); },
         [](Play& q) { q.controls->keyUp("PageUp"); }, 0, 0, -1},
        {"zoom-out key", [](Play& q) { q.controls->keyDown("PageDown"); },
         [](Play& q) { q.controls->keyUp("PageDown"); }, 0, 0, 1},
        {"right stick", [](Play& q) { q.controls->padAxis(gw::PadAxis::RightX, -1); },
         [](Play& q) { q.controls->padAxis(gw::PadAxis::RightX, 0); }, -1, 0, 0},
        {"a drag on the world",
         [](Play& q) {
             q.pointers.down(1, {600, 500}, Kind::Finger);
             q.frames(1);
             q.pointers.move(1, {700, 500});
         },
         [](Play& q) {
             q.pointers.up(1, {700, 500});
         },
         1, 0, 0},
        {"two fingers spread apart on the world",
         [](Play& q) {
             q.pointers.down(1, {500, 500}, Kind::Finger);
             q.pointers.down(2, {700, 500}, Kind::Finger);
             q.frames(1);
             q.pointers.move(1, {400, 500});
             q.frames(1);
             q.pointers.move(2, {800, 500});
         },
         [](Play& q) {
             q.pointers.up(2, {800, 500});
             q.pointers.up(1, {400, 500});
         },
         // The first finger's slide turns it too, as a one-finger drag would.
         -1, 0, -1},
        {"a drag that began on the pedal",
         [](Play& q) {
             const gw::Vec2 pedal = q.centreOf("RaceButton");
             q.pointers.down(1, pedal, Kind::Finger);
             q.frames(1);
             q.pointers.move(1, {pedal.x - 300, pedal.y});
         },
         [](Play& q) {
             q.pointers.up(1, {0, 0});
         },
         0, 0, 0},
    };
    auto sign = [](float d) { return std::fabs(d) < 1e-3f ? 0.f : (d > 0 ? 1.f : -1.f); };
    for (const Case& c : cases) {
        orbit->pitch = 30;
        orbit->distance = 12;
        const float yaw = orbit->yaw, pitch = orbit->pitch, distance = orbit->distance;
        c.start(p);
        p.frames(20);
        c.stop(p);
        p.frames(2);
        EXPECT_EQ(sign(turnedBy(yaw, orbit->yaw)), c.yaw) << c.name;
        EXPECT_EQ(sign(orbit->pitch - pitch), c.pitch) << c.name;
        EXPECT_EQ(sign(orbit->distance - distance), c.distance) << c.name;
    }
}

TEST(Keys, EscapePausesALevelAndClosesTheDialogAgain) {
    Play p;
    p.level(1);
    p.tapKey("Escape");
    EXPECT_EQ(p.engine.timeScale(), 0.0f);
    ASSERT_NE(p.engine.find("PauseDialoge"), nullptr);
    p.tapKey("Escape");
    EXPECT_EQ(p.engine.find("PauseDialoge"), nullptr);
    EXPECT_EQ(p.engine.timeScale(), 1.0f);
    // P pauses too, and the pad's Start; B closes.
    p.tapKey("P");
    EXPECT_NE(p.engine.find("PauseDialoge"), nullptr);
    p.controls->padButton(gw::PadButton::B, true);
    p.frames(1);
    p.controls->padButton(gw::PadButton::B, false);
    p.frames(1);
    EXPECT_EQ(p.engine.find("PauseDialoge"), nullptr);
}

TEST(Keys, EscapeInTheMainMenuOpensTheExitDialogAndClosesItAgain) {
    Play p;
    p.load(1, 3);
    p.tapKey("Escape");
    EXPECT_NE(p.engine.find("ExitDialoge"), nullptr);
    p.tapKey("Escape");
    p.seconds(1);
    EXPECT_EQ(p.engine.find("ExitDialoge"), nullptr);
    EXPECT_FALSE(p.engine.quitRequested());
}

// Enter and the pad's A press a dialog's default button: on the exit and rate-us dialogs that
// is the one that keeps the game as it is, so a key held by accident neither quits nor leaves.
TEST(Keys, NoKeyOnADialogQuitsOrLeavesTheGame) {
    struct Press {
        const char* name;
        void (*press)(Play&);
    };
    const Press presses[] = {
        {"Enter", [](Play& p) { p.tapKey("Return"); }},
        {"keypad Enter", [](Play& p) { p.tapKey("Keypad Enter"); }},
        {"Escape", [](Play& p) { p.tapKey("Escape"); }},
        {"pad A",
         [](Play& p) {
             p.controls->padButton(gw::PadButton::A, true);
             p.frames(1);
             p.controls->padButton(gw::PadButton::A, false);
             p.frames(1);
         }},
        {"pad B",
         [](Play& p) {
             p.controls->padButton(gw::PadButton::B, true);
             p.frames(1);
             p.controls->padButton(gw::PadButton::B, false);
             p.frames(1);
         }},
    };
    for (const Press& k : presses) {
        SCOPED_TRACE(k.name);
        {
            Play p;
            p.load(1, 3);
            p.tapKey("Escape");
            ASSERT_NE(p.engine.find("ExitDialoge"), nullptr);
            k.press(p);
            p.seconds(1);
            EXPECT_EQ(p.engine.find("ExitDialoge"), nullptr);
            EXPECT_FALSE(p.engine.quitRequested());
        }
        {
            Play p;
            p.level(1);
            EventManager::RateUSEvent.Raise();
            p.frames(1);
            ASSERT_NE(p.engine.find("RateUsDialoge"), nullptr);
            k.press(p);
            EXPECT_EQ(p.engine.find("RateUsDialoge"), nullptr);
            EXPECT_NE(p.engine.store().getInt("rateuscount"), -1) << "rated for good";
            EXPECT_EQ(p.engine.activeSceneIndex(), 4);
        }
    }
    // Its own button still quits (once the menu's first black cover has gone).
    Play p;
    p.load(1, 3);
    p.seconds(1);
    p.tapKey("Escape");
    ASSERT_NE(p.engine.find("ExitYes"), nullptr);
    p.pointers.down(gw::WidgetPointers::kMouse, p.centreOf("ExitYes"), Kind::Mouse);
    p.pointers.up(gw::WidgetPointers::kMouse, p.centreOf("ExitYes"));
    p.frames(1);
    EXPECT_TRUE(p.engine.quitRequested());
}

// A full-screen ad over a running level (as the one after the level selection's continue runs
// over the level's start).
struct AdOver : Play {
    static constexpr const char* kUnit = "fedcba9876543210";

    gw::StandInAdsSdk& ads() { return services.ads(); }
    void loadAd() {
        // Up until the player closes it.
        gw::testhooks::standInConfig(ads()).showSeconds = 600;
        ads().initialize();
        for (int i = 0; i < 300 && !ads().isInitialized(); ++i) frames(1);
        ads().loadInterstitial(kUnit);
        for (int i = 0; i < 300 && !ads().isInterstitialReady(kUnit); ++i) frames(1);
        ASSERT_TRUE(ads().isInterstitialReady(kUnit));
    }
    void showAd() {
        ads().showInterstitial(kUnit);
        ASSERT_TRUE(ads().adOnScreen().has_value());
    }
    bool adShown() { return ads().adOnScreen().has_value(); }
    float boom() { return engine.find("BigArm")->transform().localEulerAngles().z; }
    void padTap(gw::PadButton b) {
        controls->padButton(b, true);
        frames(1);
        controls->padButton(b, false);
        frames(1);
    }
};

// Whatever holds a control when the ad comes up lets go of it, and stays let go under the ad;
// a key or a finger held from before the ad does not take hold again once it has gone.
TEST(FullScreenAd, EveryHeldControlLetsGoWhenItComesUp) {
    struct Case {
        const char* name;
        int level;
        void (*press)(AdOver&);
        void (*release)(AdOver&);
        // Whether the control works the level: read against the state before it was pressed.
        bool (*working)(AdOver&, float before);
        float (*state)(AdOver&);
        bool positional;  // a trigger or a tilt: held on after the ad, it works again
    };
    auto throttle = [](AdOver& a) { return a.car().inputs().yAxis; };
    auto steering = [](AdOver& a) { return a.car().inputs().xAxis; };
    auto nonZero = [](AdOver& a, float) { return a.car().inputs().yAxis != 0; };
    const Case cases[] = {
        {"race key", 1, [](AdOver& a) { a.controls->keyDown("W"); },
         [](AdOver& a) { a.controls->keyUp("W"); }, nonZero, throttle, false},
        {"mouse on the pedal", 1,
         [](AdOver& a) {
             a.pointers.down(gw::WidgetPointers::kMouse, a.centreOf("RaceButton"), Kind::Mouse);
         },
         [](AdOver& a) { a.pointers.up(gw::WidgetPointers::kMouse, a.centreOf("RaceButton")); },
         nonZero, throttle, false},
        {"finger on the pedal", 1,
         [](AdOver& a) { a.pointers.down(7, a.centreOf("RaceButton"), Kind::Finger); },
         [](AdOver& a) { a.pointers.up(7, a.centreOf("RaceButton")); }, nonZero, throttle, false},
        {"pad trigger", 1, [](AdOver& a) { a.controls->padAxis(gw::PadAxis::RightTrigger, 1); },
         [](AdOver& a) { a.controls->padAxis(gw::PadAxis::RightTrigger, 0); }, nonZero, throttle,
         true},
        {"turn key", 1, [](AdOver& a) { a.controls->keyDown("A"); },
         [](AdOver& a) { a.controls->keyUp("A"); },
         [](AdOver& a, float) { return a.car().inputs().xAxis != 0; }, steering, false},
        {"tilt", 1, [](AdOver& a) { a.controls->setAccelerometer(0.5f); },
         [](AdOver& a) { a.controls->setAccelerometer(std::nullopt); },
         [](AdOver& a, float) { return a.engine.input().tiltX() != 0; },
         [](AdOver& a) { return a.engine.input().tiltX(); }, true},
        {"arm key", 3, [](AdOver& a) { a.controls->keyDown("I"); },
         [](AdOver& a) { a.controls->keyUp("I"); },
         [](AdOver& a, float before) { return std::fabs(a.boom() - before) > 0.2f; },
         [](AdOver& a) { return a.boom(); }, false},
        {"a key the game reads by name", 1, [](AdOver& a) { a.controls->keyDown("F"); },
         [](AdOver& a) { a.controls->keyUp("F"); },
         [](AdOver& a, float) { return a.engine.input().key("F"); }, [](AdOver&) { return 0.0f; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdOver a;
        a.level(c.level);
        a.loadAd();
        float before = c.state(a);
        c.press(a);
        a.seconds(0.5);
        ASSERT_TRUE(c.working(a, before)) << "the control does not work the level";
        a.showAd();
        a.frames(1);
        before = c.state(a);
        a.seconds(1);
        EXPECT_FALSE(c.working(a, before)) << "still working under the ad";
        a.tapKey("Escape");
        EXPECT_FALSE(a.adShown());
        before = c.state(a);
        a.seconds(0.5);
        if (!c.positional) {
            EXPECT_FALSE(c.working(a, before)) << "took hold again after the ad";
        }
        c.release(a);
        a.frames(2);
        EXPECT_EQ(a.engine.timeScale(), 1.0f);
    }
}

// Under the ad every press is the ad's: keys, pad buttons, the mouse and fingers reach nothing
// of the level, and only the back key and the pad's B close it (its close control is offered
// from the start).
TEST(FullScreenAd, OnlyTheAdHearsThePressesWhileItIsShown) {
    struct Case {
        const char* name;
        void (*press)(AdOver&);
        bool closes;
    };
    const Case cases[] = {
        {"P", [](AdOver& a) { a.tapKey("P"); }, false},
        {"Enter", [](AdOver& a) { a.tapKey("Return"); }, false},
        {"Space", [](AdOver& a) { a.tapKey("Space"); }, false},
        {"Tab then Space",
         [](AdOver& a) {
             a.tapKey("Tab");
             a.tapKey("Space");
         },
         false},
        {"camera key", [](AdOver& a) { a.tapKey("C"); }, false},
        {"pad Start", [](AdOver& a) { a.padTap(gw::PadButton::Start); }, false},
        {"pad A", [](AdOver& a) { a.padTap(gw::PadButton::A); }, false},
        {"pad Y", [](AdOver& a) { a.padTap(gw::PadButton::Y); }, false},
        {"a click on the tools switch",
         [](AdOver& a) {
             const gw::Vec2 at = a.centreOf("SwitchToTools");
             a.pointers.down(gw::WidgetPointers::kMouse, at, Kind::Mouse);
             a.frames(1);
             a.pointers.up(gw::WidgetPointers::kMouse, at);
             a.frames(1);
         },
         false},
        {"a finger on the pedal",
         [](AdOver& a) {
             a.pointers.down(3, a.centreOf("RaceButton"), Kind::Finger);
             a.seconds(0.5);
             EXPECT_EQ(a.car().inputs().yAxis, 0.0f);
             EXPECT_EQ(a.engine.input().touchCount(), 0);
             a.pointers.up(3, a.centreOf("RaceButton"));
             a.frames(1);
         },
         false},
        {"Escape", [](AdOver& a) { a.tapKey("Escape"); }, true},
        {"pad B", [](AdOver& a) { a.padTap(gw::PadButton::B); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdOver a;
        a.level(1);
        a.loadAd();
        a.showAd();
        a.frames(1);
        const gw::Vec3 at = a.car().transform().position();
        c.press(a);
        EXPECT_EQ(a.adShown(), !c.closes);
        // Nothing of the level answered: no pause (and so no ad after the ad), no tools, time
        // running as it was.
        EXPECT_EQ(a.engine.find("PauseDialoge"), nullptr);
        EXPECT_NE(a.engine.find("VehicleControls"), nullptr);
        EXPECT_EQ(a.engine.timeScale(), 1.0f);
        const gw::Vec3 moved = a.car().transform().position() - at;
        EXPECT_LT(std::sqrt(moved.x * moved.x + moved.z * moved.z), 0.05f);
    }
}

// The app-open ad comes up over the main menu: the keys that move and press the menu's focus
// reach nothing under it.
TEST(FullScreenAd, TheMenusFocusKeysReachNothingUnderIt) {
    const char* const keys[] = {"Space", "Return", "Tab", "Down", "Right"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        AdOver a;
        a.load(1, 3);
        a.seconds(1);
        a.loadAd();
        a.showAd();
        a.frames(1);
        a.tapKey(key);
        a.tapKey("Space");
        a.seconds(0.5);
        EXPECT_TRUE(a.adShown());
        EXPECT_EQ(a.engine.find("loadingIngame"), nullptr) << "play was pressed under the ad";
        EXPECT_EQ(a.engine.find("ExitDialoge"), nullptr);
        EXPECT_EQ(a.engine.find("SettingDialoge"), nullptr);
    }
}

TEST(Focus, LosingFocusLetsGoAndPausesTheRunningLevel) {
    Play p;
    p.level(1);
    p.controls->keyDown("W");
    p.pointers.down(3, p.centreOf("LeftButton"), Kind::Finger);
    p.frames(5);
    EXPECT_EQ(p.car().inputs().yAxis, 1.0f);
    p.controls->focusLost();
    p.frames(2);
    EXPECT_EQ(p.car().inputs().yAxis, 0.0f);
    EXPECT_EQ(p.engine.input().touchCount(), 0);
    EXPECT_EQ(p.engine.timeScale(), 0.0f);
    EXPECT_NE(p.engine.find("PauseDialoge"), nullptr);
    // Coming back does not resume by itself, and the key let go stays let go.
    p.frames(10);
    EXPECT_EQ(p.engine.timeScale(), 0.0f);
    p.controls->keyUp("W");
}

// A mouse button or finger held on a button when the window loses the focus lets go of it
// without a click: the player never lifted it there, so neither quitting nor a restart happens.
TEST(Focus, LosingFocusCancelsThePressOnAButtonInsteadOfClickingIt) {
    struct Case {
        const char* name;
        Kind kind;
        gw::WidgetPointers::PointerId id;
    };
    const Case pointers[] = {{"mouse", Kind::Mouse, gw::WidgetPointers::kMouse},
                             {"finger", Kind::Finger, 4}};
    for (const Case& c : pointers) {
        SCOPED_TRACE(c.name);
        {
            Play p;
            p.load(1, 3);
            p.seconds(1);
            p.tapKey("Escape");
            ASSERT_NE(p.engine.find("ExitYes"), nullptr);
            p.pointers.down(c.id, p.centreOf("ExitYes"), c.kind);
            p.frames(2);
            p.controls->focusLost();
            p.seconds(1);
            EXPECT_FALSE(p.engine.quitRequested()) << "the exit dialog's Yes was clicked";
            EXPECT_FALSE(p.pointers.held(c.id));
            EXPECT_FALSE(p.engine.input().pointerHeld());
        }
        {
            Play p;
            p.level(1);
            const gw::Ref<gw::GameObject> car(p.engine.find("N_V_control"));
            p.pointers.down(c.id, p.centreOf("ResetButton"), c.kind);
            p.frames(2);
            p.controls->focusLost();
            p.seconds(1);
            EXPECT_TRUE(car.get() != nullptr) << "the level was restarted";
            EXPECT_NE(p.engine.find("PauseDialoge"), nullptr);
            EXPECT_EQ(p.engine.input().touchCount(), 0);
        }
    }
}

TEST(Keys, TheTurnKeysTurnTheOnScreenWheelWhereItIsShown) {
    Play p;
    p.level(1);
    gw::Component* ui = p.engine.findComponent("Generic_UI_Controllers");
    ASSERT_NE(ui, nullptr);
    p.engine.registry().call(*ui, "Generic_UI_Controllers.SwitchSteer", gw::Arg{1}, p.engine.log());
    p.frames(2);
    ASSERT_NE(p.engine.find("SteeringWheel"), nullptr);
    ASSERT_EQ(p.engine.find("LeftButton"), nullptr);
    const float before = p.heading();
    p.controls->keyDown("W");
    p.controls->keyDown("A");
    p.seconds(1);
    EXPECT_LT(p.car().inputs().xAxis, -0.9f);
    EXPECT_LT(turnedBy(before, p.heading()), -5.0f);
    p.controls->keyUp("A");
    p.controls->keyUp("W");
    p.seconds(1.5);
    ASSERT_EQ(p.engine.timeScale(), 1.0f);
    EXPECT_EQ(p.car().inputs().xAxis, 0.0f);  // let go, the wheel springs back
    p.engine.registry().call(*ui, "Generic_UI_Controllers.SwitchSteer", gw::Arg{2}, p.engine.log());
}

struct PatternCase {
    const char* pattern;
    gw::PadAxis stick;  // the stick that raises and lowers the boom
};

class OperatorPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(OperatorPattern, MovesTheBoomFromItsOwnStick) {
    const PatternCase& c = GetParam();
    Play p(c.pattern);
    p.level(3);
    ASSERT_NE(p.engine.find("ExcavatorArmControl"), nullptr);
    gw::GameObject* boom = p.engine.find("BigArm");
    ASSERT_NE(boom, nullptr);
    auto angle = [&] { return boom->transform().localEulerAngles().z; };
    // The other stick's vertical does not move the boom.
    const gw::PadAxis other =
        c.stick == gw::PadAxis::LeftY ? gw::PadAxis::RightY : gw::PadAxis::LeftY;
    const float rest = angle();
    p.controls->padAxis(other, 1);
    p.seconds(0.5);
    p.controls->padAxis(other, 0);
    p.frames(2);
    EXPECT_NEAR(angle(), rest, 1e-3f);
    p.controls->padAxis(c.stick, 1);
    p.seconds(0.5);
    p.controls->padAxis(c.stick, 0);
    p.frames(2);
    EXPECT_GT(std::fabs(angle() - rest), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Patterns, OperatorPattern,
                         ::testing::Values(PatternCase{"ISO", gw::PadAxis::RightY},
                                           PatternCase{"SAE", gw::PadAxis::LeftY}),
                         [](const auto& i) { return std::string(i.param.pattern); });

TEST(Keys, UnboundKeysReachTheGameByNameAndTheMapIsRemappable) {
    Play p;
    p.controls->keyDown("F");
    p.frames(1);
    EXPECT_TRUE(p.engine.input().key("F"));
    p.controls->keyUp("F");
    p.frames(1);
    EXPECT_FALSE(p.engine.input().key("F"));
    EXPECT_EQ(p.controls->keysOf("race"), "W/Up");
    // Without an accelerometer the tilt keys and the pad's left stick stand in for it; the
    // tilt keys are the tilt's only, not the game's own Q and E.
    p.controls->keyDown("E");
    p.frames(1);
    EXPECT_EQ(p.engine.input().tiltX(), 1.0f);
    EXPECT_FALSE(p.engine.input().key("E"));
    p.controls->keyUp("E");
    p.controls->padAxis(gw::PadAxis::LeftX, -0.575f);
    p.frames(1);
    EXPECT_NEAR(p.engine.input().tiltX(), -0.5f, 1e-4f);
    p.controls->setAccelerometer(0.25f);
    p.frames(1);
    EXPECT_EQ(p.engine.input().tiltX(), 0.25f);
    EXPECT_EQ(p.controls->actionOf("w"), "race");

    gw::ControlSettings remapped = p.settings;
    remapped.keys["race"] = {"G"};
    gw::DeviceControls other(p.engine, p.pointers, remapped);
    EXPECT_EQ(other.actionOf("G"), "race");
    EXPECT_EQ(other.actionOf("W"), "");
}

}  // namespace
