// A driving panel coming on screen lays out its steering for the scheme the vehicles steer by:
// the wheel or the turn buttons, and the brake where they leave room.
#include "ui/SteerLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/vehicle_kit.h"
#include "platform/ui.h"
#include "tests/support/engine_test.h"
#include "vehicle/Constants.h"

namespace {

struct SteerLayoutTest : gwtest::EngineTest {
    gw::GameObject* panel = nullptr;
    gw::GameObject* wheel = nullptr;
    gw::GameObject* buttons = nullptr;
    gw::RectTransform* brake = nullptr;
    int builds = 0;

    // A hidden panel with both steering controls shown and the brake in its middle.
    void build() {
        gwtest::loadScene(
            engine,
            [this](gw::Engine& e) {
                panel = &e.createObject("Panel");
                panel->setActive(false);
                wheel = &e.createObject("Wheel", panel);
                buttons = &e.createObject("Buttons", panel);
                gw::GameObject& brakeObject = e.createObject("Brake", panel);
                brake = &brakeObject.addComponent<gw::RectTransform>();
                brake->anchoredPosition = {10, 10};
                auto& layout = panel->addComponent<SteerLayout>();
                layout.SteeringWheel = wheel;
                layout.SteerButtons = buttons;
                layout.BrakeButton = &brakeObject;
            },
            "Panel" + std::to_string(++builds));
    }
};

TEST_F(SteerLayoutTest, APanelShownTakesTheSchemeTheVehiclesSteerBy) {
    using V = gw::Vec2;
    struct Case {
        const char* what;
        int chosen;  // the scheme picked earlier in the run; 0 for none
        bool wheel, buttons;
        V corner, position;
    };
    const Case cases[] = {
        // Nothing chosen yet: the turn buttons steer.
        {"none chosen", -1, false, true, {1, 0}, {-203, 7}},
        {"wheel", 1, true, false, {1, 0}, {-203, 7}},
        {"buttons", 2, false, true, {1, 0}, {-203, 7}},
        {"tilt", 3, false, false, {0, 0}, {50, 7}},
        // An index outside the schemes steers by tilt, and the panel shows that.
        {"outside the schemes", 0, false, false, {0, 0}, {50, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case a game whose player has not chosen a scheme yet.
        engine.session().part<Constants::ClassWide>() = {};
        engine.session().part<gw::VehicleKitSettings::ClassWide>() = {};
        if (c.chosen >= 0) Constants::SetSteerScheme(c.chosen);
        build();
        panel->setActive(true);
        EXPECT_EQ(wheel->activeSelf(), c.wheel);
        EXPECT_EQ(buttons->activeSelf(), c.buttons);
        EXPECT_EQ(brake->pivot, c.corner);
        EXPECT_EQ(brake->anchorMin, c.corner);
        EXPECT_EQ(brake->anchorMax, c.corner);
        EXPECT_EQ(brake->anchoredPosition, c.position);
    }
}

TEST_F(SteerLayoutTest, ALaterChoiceIsTakenAtTheNextShowing) {
    Constants::SetSteerScheme(1);
    build();
    panel->setActive(true);
    EXPECT_TRUE(wheel->activeSelf());
    panel->setActive(false);
    Constants::SetSteerScheme(2);
    panel->setActive(true);
    EXPECT_FALSE(wheel->activeSelf());
    EXPECT_TRUE(buttons->activeSelf());
}

}  // namespace
