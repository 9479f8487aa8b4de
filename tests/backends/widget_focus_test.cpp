// The keyboard's focus on small laid-out screens: where the arrow keys take it (grids, rows,
// columns with gaps, controls off to a side, hidden, disabled and covered ones) at three screen
// shapes, Tab's reading order round the screen, the default control it starts on, and the
// controls it never reaches.
#include "backends/input/widget_focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/input/device_controls.h"
#include "backends/input/widget_pointers.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "services/settings.h"

namespace {

// Writes down which button was clicked.
class Clicks : public gw::Component {
    GW_COMPONENT(Clicks)
public:
    std::vector<std::string> log;
    void Click(const std::string& w) { log.push_back(w); }
    static void Describe(gw::ClassBuilder<Clicks>& c) { c.op("Click", &Clicks::Click); }
};

struct Control {
    const char* name;
    gw::Vec2 at;    // the middle, as fractions of the screen
    gw::Vec2 size;  // reference units
};

struct Screen {
    gw::Engine e;
    gw::GameObject& root = e.createObject("screen");
    Clicks& clicks = root.addComponent<Clicks>();
    gw::BackAndConfirm& keys = root.addComponent<gw::BackAndConfirm>();
    gw::WidgetPointers pointers{e};
    gw::DeviceControls controls{e, pointers, gw::Settings::defaults().controls};

    Screen(int w, int h, const std::vector<Control>& layout) {
        e.device().setScreenSize(w, h);
        auto& rt = root.addComponent<gw::RectTransform>();
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 1};
        rt.sizeDelta = {0, 0};
        for (const Control& c : layout) button(c, &root);
    }
    gw::GameObject& button(const Control& c, gw::GameObject* parent) {
        gw::GameObject& o = e.createObject(c.name, parent);
        auto& rt = o.addComponent<gw::RectTransform>();
        rt.anchorMin = rt.anchorMax = c.at;
        rt.sizeDelta = c.size;
        o.addComponent<gw::Image>();
        o.addComponent<gw::Button>().onClick = {{&root, "Clicks.Click", std::string(c.name)}};
        return o;
    }
    void frame() {
        controls.update();
        e.frame(1.0 / 60.0);
    }
    void key(const std::string& k) {
        controls.keyDown(k);
        frame();
        controls.keyUp(k);
        frame();
    }
    std::string focused() {
        controls.focus().update();
        gw::GameObject* f = controls.focus().focused();
        return f ? f->name() : "none";
    }
    void focusOn(const char* name) { controls.focus().pointerPressed(e.find(name)); }
};

const std::vector<Control> kGrid = {
    {"a", {0.25f, 0.7f}, {300, 160}}, {"b", {0.5f, 0.7f}, {300, 160}},
    {"c", {0.75f, 0.7f}, {300, 160}}, {"d", {0.25f, 0.4f}, {300, 160}},
    {"e", {0.5f, 0.4f}, {300, 160}},  {"f", {0.75f, 0.4f}, {300, 160}},
};
// A row with uneven gaps, a column whose lower control is offset, a wide row under a small one.
const std::vector<Control> kRowAndColumn = {
    {"left", {0.1f, 0.8f}, {200, 120}},    {"middle", {0.6f, 0.8f}, {200, 120}},
    {"right", {0.9f, 0.8f}, {200, 120}},   {"top", {0.1f, 0.5f}, {200, 120}},
    {"lower", {0.16f, 0.25f}, {200, 120}}, {"wide", {0.6f, 0.45f}, {900, 120}},
    {"arrow", {0.8f, 0.6f}, {120, 120}},
};
// A wide row and a control above its right end, reaching past it (a dialog's close button).
const std::vector<Control> kWideRow = {
    {"wide", {0.5f, 0.5f}, {1400, 120}},
    {"corner", {0.8f, 0.85f}, {300, 120}},
};
// One control straight ahead but far, another near but off to a side.
const std::vector<Control> kAheadOrAside = {
    {"from", {0.1f, 0.5f}, {200, 120}},
    {"ahead", {0.9f, 0.5f}, {200, 120}},
    {"aside", {0.3f, 0.85f}, {200, 120}},
};

TEST(WidgetFocus, ArrowKeysMoveToTheNearestControlThatWayAtEveryScreenShape) {
    enum class Change { None, HideB, DisableB, CoverB };
    struct Case {
        const char* what;
        const std::vector<Control>* layout;
        Change change;
        const char* from;
        std::vector<const char*> keys;
        const char* expected;
    } cases[] = {
        {"grid right", &kGrid, Change::None, "a", {"Right"}, "b"},
        {"grid down", &kGrid, Change::None, "b", {"Down"}, "e"},
        {"grid round a square", &kGrid, Change::None, "a", {"Right", "Down", "Left", "Up"}, "a"},
        {"grid stops at its edge", &kGrid, Change::None, "c", {"Right", "Right", "Up"}, "c"},
        {"grid up from the lower row", &kGrid, Change::None, "f", {"Up"}, "c"},
        {"row over a wide gap", &kRowAndColumn, Change::None, "left", {"Right"}, "middle"},
        {"row onwards", &kRowAndColumn, Change::None, "middle", {"Right"}, "right"},
        {"column to an offset control", &kRowAndColumn, Change::None, "top", {"Down"}, "lower"},
        {"down onto a wide row, not aside",
         &kRowAndColumn,
         Change::None,
         "middle",
         {"Down"},
         "wide"},
        {"up from a wide row", &kRowAndColumn, Change::None, "wide", {"Up"}, "arrow"},
        {"not sideways off a wide row", &kWideRow, Change::None, "wide", {"Right"}, "wide"},
        {"up from a wide row to its corner", &kWideRow, Change::None, "wide", {"Up"}, "corner"},
        {"straight ahead before aside", &kAheadOrAside, Change::None, "from", {"Right"}, "ahead"},
        {"aside when nothing is ahead", &kAheadOrAside, Change::None, "from", {"Up"}, "aside"},
        {"over a hidden control", &kGrid, Change::HideB, "a", {"Right"}, "c"},
        {"over a disabled control", &kGrid, Change::DisableB, "a", {"Right"}, "c"},
        {"over a covered control", &kGrid, Change::CoverB, "a", {"Right"}, "c"},
        {"up past a hidden one to a side", &kGrid, Change::HideB, "e", {"Up"}, "a"},
    };
    const struct { int w, h; } shapes[] = {{1920, 1080}, {1024, 768}, {2400, 1080}};
    for (const auto& shape : shapes)
        for (const Case& c : cases) {
            Screen s(shape.w, shape.h, *c.layout);
            if (gw::GameObject* b = s.e.find("b")) {
                if (c.change == Change::HideB) b->setActive(false);
                if (c.change == Change::DisableB)
                    b->getComponent<gw::Button>()->interactable = false;
                if (c.change == Change::CoverB)
                    s.button({"lid", {0.5f, 0.7f}, {320, 180}}, nullptr)
                        .getComponent<gw::Button>()
                        ->interactable = false;
            }
            s.frame();
            s.focusOn(c.from);
            ASSERT_EQ(s.focused(), c.from) << c.what;
            for (const char* k : c.keys) s.key(k);
            EXPECT_EQ(s.focused(), c.expected) << c.what << " at " << shape.w << "x" << shape.h;
        }
}

TEST(WidgetFocus, TabWalksTheReadingOrderRoundAndShiftTabBackwards) {
    Screen s(1920, 1080, kGrid);
    s.keys.confirm = s.e.find("e");
    s.frame();
    std::vector<std::string> seen{s.focused()};
    for (int i = 0; i < 6; ++i) {
        s.key("Tab");
        seen.push_back(s.focused());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"e", "f", "a", "b", "c", "d", "e"}));
    s.controls.keyDown("Left Shift");
    s.key("Tab");
    s.key("Tab");
    s.controls.keyUp("Left Shift");
    EXPECT_EQ(s.focused(), "c");
}

TEST(WidgetFocus, StartsOnTheConfirmControlAndEnterOrSpacePressesTheFocusedOne) {
    struct Case {
        const char* confirm;  // null: none set
        const char* back;
        const char* startsOn;
    } cases[] = {
        {"e", "a", "e"},
        // Without a confirm control: the first in reading order that does not go back.
        {nullptr, "a", "b"},
        {nullptr, nullptr, "a"},
    };
    for (const Case& c : cases) {
        Screen s(1920, 1080, kGrid);
        if (c.confirm) s.keys.confirm = s.e.find(c.confirm);
        if (c.back) s.keys.back = s.e.find(c.back);
        s.frame();
        EXPECT_EQ(s.focused(), c.startsOn);
        s.key("Right");
        s.key("Return");
        s.key("Left");
        s.key("Space");
        ASSERT_EQ(s.clicks.log.size(), 2u);
        EXPECT_NE(s.clicks.log[0], s.clicks.log[1]);
        EXPECT_EQ(s.clicks.log[1], s.focused());
    }
}

TEST(WidgetFocus, AHeldArrowRepeatsAfterADelay) {
    Screen s(1920, 1080,
             {{"a", {0.1f, 0.5f}, {100, 100}},
              {"b", {0.3f, 0.5f}, {100, 100}},
              {"c", {0.5f, 0.5f}, {100, 100}},
              {"d", {0.7f, 0.5f}, {100, 100}},
              {"e", {0.9f, 0.5f}, {100, 100}}});
    s.frame();
    s.focusOn("a");
    s.controls.keyDown("Right");
    s.frame();
    EXPECT_EQ(s.focused(), "b");  // at once
    for (int i = 0; i < 20; ++i) s.frame();
    EXPECT_EQ(s.focused(), "b");  // held for a third of a second: not yet
    for (int i = 0; i < 6; ++i) s.frame();
    EXPECT_EQ(s.focused(), "c");  // past the delay
    for (int i = 0; i < 9; ++i) s.frame();
    EXPECT_EQ(s.focused(), "d");  // and on, more quickly
    s.controls.keyUp("Right");
    for (int i = 0; i < 60; ++i) s.frame();
    EXPECT_EQ(s.focused(), "d");
}

TEST(WidgetFocus, ADrivingScreenLeavesTheArrowsToItsActions) {
    Screen s(1920, 1080, kGrid);
    s.keys.navigable = false;
    s.e.find("b")->addComponent<gw::InputAction>().action = "right";
    s.frame();
    EXPECT_EQ(s.focused(), "none");
    s.key("Right");
    // The right arrow pressed the widget of its action, as it does while driving.
    EXPECT_EQ(s.clicks.log, std::vector<std::string>{"b"});
}

TEST(WidgetFocus, APlacedFocusGoesOverToTheDefaultOnceItIsUncoveredButAMovedOneStays) {
    for (bool moved : {false, true}) {
        Screen s(1920, 1080, kGrid);
        s.keys.confirm = s.e.find("e");
        // A cover over the default control in the screen's first frame, gone in the next.
        gw::GameObject& lid = s.button({"lid", {0.5f, 0.4f}, {320, 180}}, nullptr);
        lid.getComponent<gw::Button>()->interactable = false;
        s.frame();
        ASSERT_EQ(s.focused(), "a");
        if (moved) s.key("Right");
        lid.setActive(false);
        s.frame();
        EXPECT_EQ(s.focused(), moved ? "b" : "e") << moved;
    }
}

}  // namespace
