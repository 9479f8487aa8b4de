// Pointers on widgets in a small fixture: which widget a finger lands on (rotation, stacking,
// covers, labels), several fingers each holding their own button, sliding off, and the engine's
// touch count and primary pointer.
#include "backends/input/widget_pointers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/ad_card.h"
#include "backends/input/device_controls.h"
#include "backends/ui_draw_list.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "services/ads_sdk.h"
#include "services/settings.h"

namespace {

// Writes down what the buttons bound to it do.
class Recorder : public gw::Component {
    GW_COMPONENT(Recorder)
public:
    std::vector<std::string> log;
    void Down(const std::string& w) { log.push_back("down " + w); }
    void Up(const std::string& w) { log.push_back("up " + w); }
    void Click(const std::string& w) { log.push_back("click " + w); }
    static void Describe(gw::ClassBuilder<Recorder>& c) {
        c.op("Down", &Recorder::Down);
        c.op("Up", &Recorder::Up);
        c.op("Click", &Recorder::Click);
    }
};

struct Fixture {
    gw::Engine e;
    gw::GameObject& rec = e.createObject("rec");
    Recorder& r = rec.addComponent<Recorder>();
    gw::WidgetPointers pointers{e};

    gw::GameObject& widget(const std::string& name, gw::Vec2 at, gw::Vec2 size,
                           gw::GameObject* parent = nullptr) {
        gw::GameObject& o = e.createObject(name, parent);
        auto& rt = o.addComponent<gw::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        return o;
    }
    gw::GameObject& button(const std::string& name, gw::Vec2 at, gw::Vec2 size,
                           gw::GameObject* parent = nullptr) {
        gw::GameObject& o = widget(name, at, size, parent);
        auto& b = o.addComponent<gw::Button>();
        gw::Ref<gw::GameObject> target(&rec);
        b.onPointerDown = {{target, "Recorder.Down", name}};
        b.onPointerUp = {{target, "Recorder.Up", name}};
        b.onClick = {{target, "Recorder.Click", name}};
        return o;
    }
    std::string hit(gw::Vec2 p) {
        gw::GameObject* o = gw::widgetAt(e, p);
        return o ? o->name() : "nothing";
    }
};

TEST(WidgetAt, FindsTheTopmostWidgetTakingThePointerWithItsRotation) {
    Fixture f;
    gw::GameObject& turned = f.button("turned", {500, 500}, {200, 100});
    turned.getComponent<gw::RectTransform>()->localRotationZ = 90;  // now 100 wide, 200 high
    gw::GameObject& under = f.button("under", {900, 500}, {200, 200});
    gw::GameObject& over = f.button("over", {950, 500}, {200, 200});
    gw::GameObject& label = f.widget("label", {1500, 500}, {100, 40});
    label.addComponent<gw::Text>().text = "label";
    gw::GameObject& withLabel = f.button("withLabel", {1500, 500}, {300, 300});
    label.setParent(&withLabel);
    gw::GameObject& cover = f.widget("cover", {300, 100}, {400, 100});
    cover.addComponent<gw::Image>();
    gw::GameObject& belowCover = f.button("belowCover", {300, 100}, {200, 50});
    belowCover.setParent(nullptr);
    // A cover drawn after the button hides it; one that lets the pointer through does not.
    gw::GameObject& glass = f.widget("glass", {900, 500}, {50, 50});
    glass.addComponent<gw::Image>().raycastTarget = false;
    (void)under;
    (void)over;

    struct Case {
        gw::Vec2 p;
        const char* expected;
    } cases[] = {
        {{500, 580}, "turned"},   // inside the turned rectangle, outside the upright one
        {{580, 500}, "nothing"},  // the other way round
        {{820, 500}, "under"},
        {{900, 500}, "over"},  // where both are, the later sibling is on top
        {{1040, 500}, "over"},
        {{1500, 500}, "withLabel"},  // the label passes the touch to its button
        {{300, 100}, "belowCover"},  // created after the cover, so above it
        {{450, 100}, "nothing"},     // the cover's own background takes the touch
        {{-5, -5}, "nothing"},
    };
    for (const Case& c : cases) EXPECT_EQ(f.hit(c.p), c.expected) << c.p.x << " " << c.p.y;
    // Keys reach only what a finger could: a covered button is out of their reach.
    gw::GameObject& covered = f.button("covered", {1200, 900}, {60, 60});
    covered.addComponent<gw::InputAction>().action = "go";
    EXPECT_EQ(gw::reachableAction(f.e, "go"), &covered);
    f.widget("lid", {1200, 900}, {100, 100}).addComponent<gw::Image>();
    EXPECT_EQ(gw::reachableAction(f.e, "go"), nullptr);
    // A hidden or non-interactable button takes nothing.
    over.setActive(false);
    EXPECT_EQ(f.hit({900, 500}), "under");
    under.getComponent<gw::Button>()->interactable = false;
    EXPECT_EQ(f.hit({900, 500}), "nothing");
}

TEST(WidgetPointers, EachFingerHoldsItsOwnButtonAndSlidingOffReleasesIt) {
    Fixture f;
    f.button("pedal", {1700, 200}, {200, 300});
    f.button("turn", {200, 200}, {200, 200});
    f.pointers.down(1, {1700, 200}, gw::WidgetPointers::Kind::Finger);
    f.pointers.down(2, {200, 200}, gw::WidgetPointers::Kind::Finger);
    f.e.runFrames(1);
    EXPECT_EQ(f.e.input().touchCount(), 2);
    EXPECT_TRUE(f.e.input().pointerHeld());
    EXPECT_EQ(f.e.input().pointerPosition(), (gw::Vec2{1700, 200}));  // the first finger
    // The second finger drags within its button: still held. Then off it: let go, no click.
    f.pointers.move(2, {250, 250});
    f.pointers.move(2, {600, 250});
    f.pointers.up(2, {600, 250});
    // The first lifts over its button: released and clicked.
    f.pointers.up(1, {1710, 210});
    f.e.runFrames(1);
    EXPECT_EQ(f.r.log, (std::vector<std::string>{"down pedal", "down turn", "up turn", "up pedal",
                                                 "click pedal"}));
    EXPECT_EQ(f.e.input().touchCount(), 0);
    EXPECT_FALSE(f.e.input().pointerHeld());
}

TEST(WidgetPointers, TheMouseIsThePrimaryPointerButNoTouchAndCancellingLetsGoWithoutAClick) {
    Fixture f;
    f.button("a", {300, 300}, {100, 100});
    f.button("b", {600, 300}, {100, 100});
    gw::GameObject& c = f.button("c", {900, 300}, {100, 100});
    f.pointers.down(7, {600, 300}, gw::WidgetPointers::Kind::Finger);
    f.pointers.down(gw::WidgetPointers::kMouse, {300, 300}, gw::WidgetPointers::Kind::Mouse);
    f.pointers.hold(100, c);  // a key holding "c"
    f.e.runFrames(1);
    EXPECT_EQ(f.e.input().touchCount(), 1);
    EXPECT_EQ(f.e.input().pointerPosition(), (gw::Vec2{300, 300}));
    f.pointers.cancelAll();
    f.e.runFrames(1);
    EXPECT_EQ(f.e.input().touchCount(), 0);
    EXPECT_FALSE(f.e.input().pointerHeld());
    EXPECT_FALSE(f.pointers.held(gw::WidgetPointers::kMouse));
    // Each lets go where it was, and none of the three is clicked.
    EXPECT_EQ(f.r.log,
              (std::vector<std::string>{"down b", "down a", "down c", "up b", "up a", "up c"}));
}

// What the player sees of the ads, and what their taps did to them.
class FakeAdScreen : public gw::AdScreen {
public:
    std::optional<gw::AdFormat> onScreen;
    std::vector<gw::AdViewState> shownViews;
    std::vector<std::string> taps;

    std::optional<gw::AdFormat> adOnScreen() const override { return onScreen; }
    double secondsLeftOnScreen() const override { return onScreen ? 3 : 0; }
    std::optional<gw::AdViewState> view(gw::AdFormat, std::string_view) const override {
        return std::nullopt;
    }
    std::vector<gw::AdViewState> views() const override { return shownViews; }
    bool closeAdOnScreen() override {
        taps.push_back("close");
        onScreen.reset();
        return true;
    }
    bool click(gw::AdFormat format) override {
        taps.push_back(format == gw::AdFormat::Banner ? "click banner" : "click fullscreen");
        return true;
    }
};

gw::Vec2 middle(const gw::Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST(WidgetPointers, TheAdsOverTheInterfaceTakeTheTapsThatLandOnThem) {
    constexpr int W = 1920, H = 1080;
    const gw::Rect banner =
        gw::adViewRect(gw::AdFormat::Banner, gw::AdPosition::BottomCenter, W, H);
    const gw::Rect close = gw::ui2d::fullscreenAdCloseRect(W, H);
    struct Case {
        const char* name;
        bool fullscreen;
        bool bannerShown;
        gw::Vec2 tap;
        std::vector<std::string> adTaps;
        bool buttonPressed;
    };
    // The button under everything covers the whole screen.
    const std::vector<Case> cases = {
        {"the full-screen ad's close control", true, false, middle(close), {"close"}, false},
        {"elsewhere on the full-screen ad", true, false, {200, 500}, {"click fullscreen"}, false},
        {"the banner", false, true, middle(banner), {"click banner"}, false},
        {"beside the banner", false, true, {200, 500}, {}, true},
        {"where a hidden banner would be", false, false, middle(banner), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.e.device().setScreenSize(W, H);
        FakeAdScreen ads;
        if (c.fullscreen) ads.onScreen = gw::AdFormat::Interstitial;
        if (c.bannerShown) {
            gw::AdViewState v;
            v.format = gw::AdFormat::Banner;
            v.shown = v.loaded = true;
            ads.shownViews.push_back(v);
        }
        f.e.setService<gw::AdScreen>(&ads);
        f.button("under", {W / 2.f, H / 2.f}, {W, H});
        f.pointers.down(3, c.tap, gw::WidgetPointers::Kind::Finger);
        f.e.runFrames(1);
        EXPECT_EQ(ads.taps, c.adTaps);
        EXPECT_EQ(!f.r.log.empty(), c.buttonPressed);
        // A touch on an ad is not one the game sees.
        EXPECT_EQ(f.e.input().touchCount(), c.buttonPressed ? 1 : 0);
        f.pointers.up(3, c.tap);
        f.e.setService<gw::AdScreen>(nullptr);
    }
}

TEST(WidgetPointers, NoKeyReachesAControlUnderAFullScreenAd) {
    Fixture f;
    f.e.device().setScreenSize(1920, 1080);
    gw::GameObject& race = f.button("race", {1500, 200}, {200, 200});
    race.addComponent<gw::InputAction>().action = "race";
    EXPECT_EQ(gw::reachableAction(f.e, "race"), &race);
    FakeAdScreen ads;
    ads.onScreen = gw::AdFormat::Rewarded;
    f.e.setService<gw::AdScreen>(&ads);
    EXPECT_EQ(gw::reachableAction(f.e, "race"), nullptr);
    // Enter does nothing under it; the back key closes it, as a phone's back button does.
    const gw::ControlSettings controls = gw::Settings::defaults().controls;
    gw::DeviceControls keys(f.e, f.pointers, controls);
    keys.keyDown("Return");
    keys.keyUp("Return");
    keys.update();
    EXPECT_TRUE(ads.taps.empty());
    keys.keyDown("Escape");
    keys.keyUp("Escape");
    keys.update();
    EXPECT_EQ(ads.taps, std::vector<std::string>{"close"});
    EXPECT_EQ(gw::reachableAction(f.e, "race"), &race);
    f.e.setService<gw::AdScreen>(nullptr);
}

}  // namespace
