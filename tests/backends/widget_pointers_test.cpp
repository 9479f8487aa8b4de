// Pointers on widgets in a small fixture: which widget a finger lands on (rotation, stacking,
// covers, labels), several fingers each holding their own button, sliding off, and the engine's
// touch count and primary pointer.
#include "backends/input/widget_pointers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"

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

TEST(WidgetPointers, TheMouseIsThePrimaryPointerButNoTouchAndFocusLossLetsEverythingGo) {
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
    f.pointers.releaseAll();
    f.e.runFrames(1);
    EXPECT_EQ(f.e.input().touchCount(), 0);
    EXPECT_FALSE(f.e.input().pointerHeld());
    int ups = 0;
    for (const auto& l : f.r.log) ups += l.starts_with("up ");
    EXPECT_EQ(ups, 3);
}

}  // namespace
