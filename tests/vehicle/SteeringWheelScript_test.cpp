// The wheel's drag maths, dead zone, clamp, release spring on game time and shared angle.
#include "vehicle/SteeringWheelScript.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/device.h"
#include "tests/support/engine_test.h"

namespace {

// Feeds pointer positions on a circle around the wheel to SteeringWheelScript and reads back the
// angle. A press sets the reference angle, each drag adds the change since the last position, and
// a release lets the frame updates turn the wheel back to zero. The pointer angle is unsigned, 0
// to 180 from straight up, so the half the pointer is on decides whether a change counts as right
// or left. This point is also where the fixture places the wheel, so the two must stay equal.
constexpr gw::Vec2 kCentre{500, 300};

// Also clears the previous pointer angle, so a leftover from another test cannot enter the first
// difference.
void setWheelAngle(gw::Engine& e, float v) {
    e.registry().add<SteeringWheelScript>();
    e.registry().findField("SteeringWheelScript.wheelAngle")->set(nullptr, v);
    e.registry().findField("SteeringWheelScript.wheelPrevAngle")->set(nullptr, 0.f);
}

// A point at `radius` from the centre, `degrees` clockwise from straight up.
gw::Vec2 onCircle(float degrees, float radius = 100) {
    // x takes the sine and y the cosine because degrees count from straight up: 90 gives {600,
    // 300}, to the right of the centre.
    float a = degrees * gw::kDeg2Rad;
    return {kCentre.x + radius * std::sin(a), kCentre.y + radius * std::cos(a)};
}

// Builds a wheel of 200 by 200 with its image and zeroes the shared angle before and after each
// test, since that value belongs to the class and survives the scene.
struct WheelFixture : gwtest::EngineTest {
    SteeringWheelScript* wheel = nullptr;
    gw::RectTransform* rect = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        setWheelAngle(engine, 0);
        gwtest::loadScene(engine, [this](gw::Engine& e) {
            auto& img = e.createObject("wheel");
            rect = &img.addComponent<gw::RectTransform>();
            // With the anchors in the corner and the pivot in the middle, anchoredPosition is the
            // wheel's centre in screen pixels.
            rect->anchorMin = rect->anchorMax = {0, 0};
            rect->pivot = {0.5f, 0.5f};
            rect->anchoredPosition = kCentre;
            rect->sizeDelta = {200, 200};
            auto& image = img.addComponent<gw::Image>();
            wheel = &img.addComponent<SteeringWheelScript>();
            wheel->UI_Element = &image;
        });
        // One frame lets the wheel start, which is when it takes its centre and hooks the pointer
        // events.
        engine.runFrames(1);
    }
    void TearDown() override {
        setWheelAngle(engine, 0);
        EngineTest::TearDown();
    }

    // Drags from `from` to `to` degrees clockwise (negative: anticlockwise) in small steps.
    void dragAround(float from, float to, float radius = 100) {
        float step = to > from ? 5.f : -5.f;
        // Starts one step past from, where the press already was. The small tolerance keeps the
        // last step from being lost to rounding: 0 to 90 sends 18 drags, ending at 90.
        for (float a = from + step; step > 0 ? a <= to + 1e-3f : a >= to - 1e-3f; a += step)
            wheel->DragEvent({onCircle(a, radius)});
    }
};

// Left and right give the same value, {10, 0} and {-10, 0} both 90, so the sign of a turn has to
// come from elsewhere.
TEST(SteeringWheelAngle, PointerAngleFromScreenUp) {
    struct Case {
        gw::Vec2 p;
        float expected;
    } cases[] = {
        {{0, 10}, 0},   {{10, 0}, 90},     {{-10, 0}, 90}, {{0, -10}, 180},
        {{10, 10}, 45}, {{-10, -10}, 135}, {{0, 0}, 0},  // on the centre: no angle, no error
    };
    for (auto& c : cases)
        EXPECT_NEAR(SteeringWheelScript::PointerAngle(c.p, {0, 0}), c.expected, 1e-3f)
            << c.p.x << "," << c.p.y;
}

// Goes through the EventTrigger and not the wheel's methods, so it fails if the hooks are absent.
// The two drags add 45 each.
TEST_F(WheelFixture, StartHooksThePointerEventsAndFindsTheCentre) {
    auto* trigger = wheel->gameObject().getComponent<gw::EventTrigger>();
    ASSERT_NE(trigger, nullptr);
    trigger->firePointerDown(onCircle(0));
    trigger->fireDrag(onCircle(45));
    trigger->fireDrag(onCircle(90));
    EXPECT_NEAR(wheel->GetAngle(), 90, 1e-3f);
}

TEST_F(WheelFixture, QuarterTurnClockwiseFromTheTop) {
    wheel->PressEvent({onCircle(0)});
    dragAround(0, 90);
    EXPECT_NEAR(wheel->GetAngle(), 90, 1e-3f);
    // The steering value is the angle over its limit: 90 / 200 = 0.45.
    EXPECT_NEAR(SteeringWheelScript::GetClampedValue(), 0.45f, 1e-5f);
}

TEST_F(WheelFixture, AnticlockwiseOnTheLeftHalfTurnsLeft) {
    wheel->PressEvent({onCircle(0)});
    dragAround(0, -90);
    EXPECT_NEAR(wheel->GetAngle(), -90, 1e-3f);
}

// Inside the zone the pointer angle is still remembered while the wheel stays put. Leaving at 90
// therefore adds 90 - 90 = 0; without that the wheel would leap by a quarter turn.
TEST_F(WheelFixture, DragInsideTheDeadZoneLeavesTheAngleAndDoesNotJumpOnLeaving) {
    wheel->PressEvent({onCircle(0)});
    dragAround(0, 90, 15);  // a quarter turn, but within 20 px of the centre
    EXPECT_EQ(wheel->GetAngle(), 0);
    wheel->DragEvent({onCircle(90, 100)});  // out of the zone at the angle last seen
    EXPECT_NEAR(wheel->GetAngle(), 0, 1e-3f);
}

// The pointer goes down the right half to 180, then up the left half to 60, which makes 300
// degrees in all and is held at 200. Two steps back of 5 degrees must give 190; an unclamped total
// kept inside would still be at 290.
TEST_F(WheelFixture, ClampsAt200AndTurnsBackAtOnce) {
    wheel->PressEvent({onCircle(0)});
    dragAround(0, 170);
    wheel->DragEvent({onCircle(175)});
    wheel->DragEvent({{kCentre.x, kCentre.y - 100}});  // straight down, on the centre line
    // Past the bottom the pointer is on the left half, where the unsigned angle falls.
    for (float a = 175; a >= 60; a -= 5)
        wheel->DragEvent({{kCentre.x - 100 * std::sin(a * gw::kDeg2Rad),
                           kCentre.y + 100 * std::cos(a * gw::kDeg2Rad)}});
    EXPECT_FLOAT_EQ(wheel->GetAngle(), 200);
    EXPECT_FLOAT_EQ(SteeringWheelScript::GetClampedValue(), 1);
    // Back anticlockwise by 10 degrees: the angle drops by 10 at once, no wind-up.
    for (float a = 65; a <= 70; a += 5)
        wheel->DragEvent({{kCentre.x - 100 * std::sin(a * gw::kDeg2Rad),
                           kCentre.y + 100 * std::cos(a * gw::kDeg2Rad)}});
    EXPECT_NEAR(wheel->GetAngle(), 190, 1e-2f);
}

// An even return over 0.75 s is 200 degrees a second, or 5 for each 0.025 s frame. That leaves 10
// after 28 frames and 0 after 30.
TEST_F(WheelFixture, ReleasedAt150ReturnsToZeroIn075SecondsOfGameTime) {
    wheel->PressEvent({onCircle(0)});
    dragAround(0, 150);
    wheel->ReleaseEvent({onCircle(150)});
    ASSERT_NEAR(wheel->GetAngle(), 150, 1e-3f);
    engine.runFrames(28, 0.025);  // 0.7 s
    EXPECT_GT(wheel->GetAngle(), 5);
    engine.runFrames(2, 0.025);  // 0.75 s: the last step snaps
    EXPECT_EQ(wheel->GetAngle(), 0.f);
    EXPECT_FLOAT_EQ(rect->localRotationZ, 0);
}

TEST_F(WheelFixture, HeldOrPausedWheelDoesNotReturn) {
    wheel->PressEvent({onCircle(0)});
    dragAround(0, 90);
    engine.runFrames(10);
    EXPECT_NEAR(wheel->GetAngle(), 90, 1e-3f) << "held";
    // The image turns by the negated angle, because positive z rotation is anticlockwise while the
    // wheel counts clockwise as positive.
    EXPECT_FLOAT_EQ(rect->localRotationZ, -wheel->GetAngle());
    wheel->ReleaseEvent({onCircle(90)});
    // The return uses game time, so at scale 0 even 60 frames must not move the released wheel.
    engine.setTimeScale(0);
    engine.runFrames(60);
    EXPECT_NEAR(wheel->GetAngle(), 90, 1e-3f) << "paused";
}

TEST_F(WheelFixture, CentreIsTakenOnceAtStart) {
    rect->anchoredPosition = {900, 900};  // moved after start: the old centre stays
    // onCircle still measures around the old centre; reaching 90 shows that the wheel does too.
    wheel->PressEvent({onCircle(0)});
    dragAround(0, 90);
    EXPECT_NEAR(wheel->GetAngle(), 90, 1e-3f);
}

TEST_F(WheelFixture, NonFinitePointerIsIgnored) {
    wheel->PressEvent({onCircle(0)});
    dragAround(0, 45);
    // One bad coordinate is enough to drop the drag; if it were added, NaN would stay in the
    // shared angle.
    wheel->DragEvent({{NAN, 10}});
    EXPECT_NEAR(wheel->GetAngle(), 45, 1e-3f);
}

// Neither object has an image here, so the angles are compared with each other and not with fixed
// numbers. Dragging a must be seen through b.
TEST(SteeringWheelShared, TwoWheelsShowOneAngle) {
    gw::Engine engine;
    setWheelAngle(engine, 0);
    SteeringWheelScript* a = nullptr;
    SteeringWheelScript* b = nullptr;
    gwtest::loadScene(engine, [&](gw::Engine& e) {
        a = &e.createObject("a").addComponent<SteeringWheelScript>();
        b = &e.createObject("b").addComponent<SteeringWheelScript>();
    });
    setWheelAngle(engine, 120);
    EXPECT_EQ(a->GetAngle(), b->GetAngle());
    a->PressEvent({{0, 100}});
    a->DragEvent({{100, 0}});
    EXPECT_EQ(a->GetAngle(), b->GetAngle());
    // A plain TEST has no fixture to reset the shared angle, so it is done by hand.
    setWheelAngle(engine, 0);
}

}  // namespace
