// On-screen sticks: the axes they feed, their reach on the canvas.
#include "platform/virtual_joystick.h"

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "tests/support/scenes.h"

namespace {

using gw::Engine;
using gw::GameObject;

struct StickFixture : ::testing::Test {
    Engine engine;
    GameObject* target = nullptr;
    void SetUp() override {
        gwtest::loadScene(engine, [this](Engine& e) {
            target = &e.createObject("Target");
            target->transform().setPosition({10, 0, 20});
            target->transform().setEulerAngles({0, 90, 0});
        });
    }
};

TEST_F(StickFixture, JoysticksFeedTheirAxesClampedAndLetGoOnRelease) {
    auto& a = engine.createObject("Left").addComponent<gw::VirtualJoystick>();
    a.center = {100, 100};
    a.radius = 50;
    // The second stick gets axis names of its own, so that both can be held at once without
    // writing to the same axes; the first keeps the defaults, Horizontal and Vertical.
    auto& b = engine.createObject("Right").addComponent<gw::VirtualJoystick>();
    b.horizontalAxis = "ArmX";
    b.verticalAxis = "ArmY";
    gw::Input& in = engine.input();
    // 25 to the right of the centre with a radius of 50 gives 25 / 50 = 0.5.
    a.OnPointerDown({{125, 100}});
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.5f);
    // 500 below the centre is ten times the radius, so the deflection is cut to -1.
    a.OnDrag({{100, -400}});
    EXPECT_FLOAT_EQ(in.axis("Vertical"), -1.f);
    EXPECT_NEAR(in.axis("Horizontal"), 0.f, 1e-6f);
    // The clamp is on the length, not on each axis: (3, 4) has length 5 and becomes (0.6, 0.8),
    // which keeps its direction.
    b.setValue({3, 4});
    EXPECT_FLOAT_EQ(in.axis("ArmX"), 0.6f);
    EXPECT_FLOAT_EQ(in.axis("ArmY"), 0.8f);
    // The release position is far from the centre but must not count as a deflection.
    a.OnPointerUp({{0, 0}});
    EXPECT_EQ(in.axis("Vertical"), 0.f);
    b.gameObject().setActive(false);
    EXPECT_EQ(in.axis("ArmX"), 0.f) << "a hidden stick lets go";
}

TEST_F(StickFixture, JoystickReachScalesWithTheCanvas) {
    // On a half-size screen the pad is half as large, and so is the drag to full deflection.
    engine.device().setScreenSize(960, 540);
    auto& pad = engine.createObject("Pad");
    auto& rt = pad.addComponent<gw::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = {400, 400};  // pivot at pixel (200, 200)
    auto& stick = pad.addComponent<gw::VirtualJoystick>();
    stick.radius = 100;
    // The radius of 100 canvas units covers 50 pixels here, so 25 pixels to the right is half
    // deflection and 50 pixels down is full.
    stick.OnDrag({{225, 200}});
    EXPECT_FLOAT_EQ(engine.input().axis("Horizontal"), 0.5f);
    stick.OnDrag({{200, 150}});
    EXPECT_FLOAT_EQ(engine.input().axis("Vertical"), -1.f);
}

}  // namespace
