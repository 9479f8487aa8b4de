// The level's virtual sticks under a finger, through the same pointer path the window and the
// browser use: a finger resting on a stick's middle holds it at rest, and a drag moves the stick's
// axes by the share of its radius the finger travelled, on a phone-sized screen.
#include <gtest/gtest.h>

#include <string>

#include "GameWorld.h"
#include "ScreenViews.h"
#include "backends/input/widget_pointers.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/virtual_joystick.h"

namespace {

TEST(HudSticks, AFingerOnAStickMovesItsAxesFromTheStickMiddle) {
    const std::string tools = "HUDCanvas/N_V_control/Tuch_Off/VehicleToolControls/";
    // The excavator's arm in level 3, the dumper's bed in level 8.
    const struct {
        int level;
        std::string panel, stick;
    } cases[] = {
        {3, tools + "ExcavatorArmControl", "LeftStick"},
        {3, tools + "ExcavatorArmControl", "RightStick"},
        {8, tools + "DumperBedControl", "BedStick"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stick);
        GameWorld w;
        w.engine.store().setInt("levelno", c.level);
        w.engine.store().setString("Mode_selection", "CareerMode");
        w.load(4);
        // A phone's landscape screen: the interface is scaled well below its reference size.
        w.engine.device().setScreenSize(1688, 780);
        screens::showPath(w, c.panel);
        gw::GameObject* pad = screens::findPath(w, c.panel + "/" + c.stick);
        ASSERT_NE(pad, nullptr);
        ASSERT_TRUE(pad->activeInHierarchy());
        const auto* stick = pad->getComponent<gw::VirtualJoystick>();
        ASSERT_NE(stick, nullptr);
        const gw::Rect r = pad->getComponent<gw::RectTransform>()->screenRect();
        const gw::Vec2 middle = r.center();
        const float radius = stick->radius * gw::canvasScale(w.engine);
        gw::Input& in = w.engine.input();
        auto axes = [&] {
            return gw::Vec2{in.axis(stick->horizontalAxis), in.axis(stick->verticalAxis)};
        };

        ASSERT_EQ(gw::widgetAt(w.engine, middle), pad) << "the stick is not under the finger";
        gw::WidgetPointers fingers(w.engine);
        fingers.down(1, middle, gw::WidgetPointers::Kind::Finger);
        EXPECT_NEAR(axes().x, 0, 0.01f);
        EXPECT_NEAR(axes().y, 0, 0.01f);
        // Half a radius up (the screen's y grows upwards), then half a radius to the left.
        fingers.move(1, {middle.x, middle.y + radius / 2});
        EXPECT_NEAR(axes().x, 0, 0.01f);
        EXPECT_NEAR(axes().y, 0.5f, 0.01f);
        fingers.move(1, {middle.x - radius / 2, middle.y});
        EXPECT_NEAR(axes().x, -0.5f, 0.01f);
        EXPECT_NEAR(axes().y, 0, 0.01f);
        fingers.up(1, {middle.x - radius / 2, middle.y});
        EXPECT_EQ(axes().x, 0);
        EXPECT_EQ(axes().y, 0);
    }
}

}  // namespace
