// An axle button's look: amber face and dark ink while the axle is driven, dark face and grey ink
// while it rolls free, its number one more than the axle's index; a copy of a template changes
// its own parts only.
#include "vehicle/AxleToggle.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/ui.h"
#include "tests/support/engine_test.h"

namespace {

// Checks how Show dresses an axle button: SetUp builds one button with an icon child and a number
// child, and the tests call Show and read the look back through face, icon and number. Those
// helpers find the children by position, so SetUp must create the icon before the number.
struct AxleToggleTest : gwtest::EngineTest {
    gw::GameObject* button = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        scene([this](gw::Engine& e) {
            button = &e.createObject("AxleButton");
            button->addComponent<gw::Image>().sprite = "button";
            e.createObject(AxleToggle::kIcon, button).addComponent<gw::Image>();
            e.createObject(AxleToggle::kNumber, button).addComponent<gw::Text>();
            button->addComponent<AxleToggle>();
        });
    }

    static gw::Image& face(gw::GameObject& b) { return *b.getComponent<gw::Image>(); }
    static gw::Image& icon(gw::GameObject& b) { return *b.child(0)->getComponent<gw::Image>(); }
    static gw::Text& number(gw::GameObject& b) { return *b.child(1)->getComponent<gw::Text>(); }
};

TEST_F(AxleToggleTest, LitWhilePoweredDimmedWhileFree) {
    const AxleToggle& look = *button->getComponent<AxleToggle>();
    struct Case {
        int nr;
        bool powered;
        const char* shown;
    };
    // The number is the index plus one, computed wider than int: INT_MAX gives 2147483648 instead
    // of overflowing. The powered flag alternates from row to row on one button, so each Show has
    // to undo the look the previous one left.
    const Case cases[] = {
        {0, true, "1"}, {1, false, "2"}, {2, true, "3"}, {INT_MAX, false, "2147483648"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nr);
        button->getComponent<AxleToggle>()->Show(c.nr, c.powered);
        EXPECT_EQ(look.lit(), c.powered);
        EXPECT_EQ(face(*button).sprite, c.powered ? look.litFace : look.unlitFace);
        const gw::Color ink = c.powered ? look.litInk : look.unlitInk;
        EXPECT_EQ(icon(*button).color, ink);
        EXPECT_EQ(number(*button).color, ink);
        EXPECT_EQ(number(*button).text, c.shown);
    }
}

TEST_F(AxleToggleTest, ACopyShowsItsOwnAxle) {
    button->getComponent<AxleToggle>()->Show(0, true);
    gw::GameObject& copy = engine.instantiate(*button);
    // The copy gets the opposite state and another index, so a part still shared with the template
    // would show up in the checks on either button.
    copy.getComponent<AxleToggle>()->Show(1, false);
    EXPECT_EQ(number(copy).text, "2");
    EXPECT_EQ(face(copy).sprite, "toggle_off");
    // The template keeps its own look.
    EXPECT_EQ(number(*button).text, "1");
    EXPECT_EQ(face(*button).sprite, "button");
    EXPECT_TRUE(button->getComponent<AxleToggle>()->lit());
}

// With no image, icon or number to dress, Show must skip them and still store the powered flag
// that lit returns.
TEST_F(AxleToggleTest, AButtonWithoutItsPartsOnlyRemembersTheState) {
    gw::GameObject& bare = engine.createObject("Bare");
    auto& toggle = bare.addComponent<AxleToggle>();
    toggle.Show(3, true);
    EXPECT_TRUE(toggle.lit());
}

}  // namespace
