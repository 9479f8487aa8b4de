// The input stage per platform and steering source, its clamps, held keys and the brake.
#include "vehicle/Inputs.h"

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/input.h"
#include "tests/support/engine_test.h"
#include "vehicle/Constants.h"
#include "vehicle/SteeringWheelScript.h"

namespace {

using gw::RuntimePlatform;

// Sets the shared wheel angle by its registered name. The type is added first so that the field
// can be found, and the null instance fits a field that belongs to the class and not to one wheel.
void setWheelAngle(gw::Engine& e, float v) {
    e.registry().add<SteeringWheelScript>();
    e.registry().findField("SteeringWheelScript.wheelAngle")->set(nullptr, v);
}

// Holds one tagged vehicle with its own Inputs record. Most tests call Main directly, so one call
// stands for one physics step. The wheel angle is shared by the class, so it is zeroed before and
// after each test to keep it from steering the next one.
struct InputsFixture : gwtest::EngineTest {
    gw::WheeledVehicleController* car = nullptr;
    Inputs* rec = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        setWheelAngle(engine, 0);
        gwtest::loadScene(engine, [this](gw::Engine& e) {
            auto& o = e.createObject("car");
            o.setTag("Vehicle");
            car = &o.addComponent<gw::WheeledVehicleController>(
                gw::VehicleRecords{std::make_unique<Inputs>(), nullptr});
        });
        // Borrowed pointer: the controller owns the record, so rec is valid just as long as the
        // car.
        rec = car->inputsAs<Inputs>();
        ASSERT_NE(rec, nullptr) << "the controller carries the record it was created with";
    }
    void TearDown() override {
        setWheelAngle(engine, 0);
        EngineTest::TearDown();
    }
};

// The table fixes the precedence: wheel first, then tilt, then the Horizontal axis on desktop and
// editor, and on phones the value the buttons left. The wheel angle is divided by 200, so 90 gives
// 0.45, 40 gives 0.2 and -200 gives -1. Tilt is clamped to -1..1, so 2.5 becomes 1.
TEST_F(InputsFixture, SteeringByPlatformAndSource) {
    struct Case {
        const char* name;
        RuntimePlatform platform;
        bool wheel, tilt;
        float buttons;  // what the turn buttons last wrote
        float horizontal, tiltG, wheelAngle;
        float expected;
    } cases[] = {
        {"phone, buttons", RuntimePlatform::Android, false, false, -1, 0.7f, 0, 0, -1},
        {"iPhone, buttons", RuntimePlatform::IPhonePlayer, false, false, 1, -0.7f, 0, 0, 1},
        {"desktop axis overwrites buttons", RuntimePlatform::Desktop, false, false, -1, 0.7f, 0, 0,
         0.7f},
        {"editor axis", RuntimePlatform::Editor, false, false, 1, 0, 0, 0, 0},
        {"wheel beats held button", RuntimePlatform::Android, true, false, -1, 0, 0, 90, 0.45f},
        {"wheel beats desktop axis", RuntimePlatform::Desktop, true, false, 0, -1, 0, -200, -1},
        {"wheel before tilt", RuntimePlatform::Android, true, true, 0, 0, 0.9f, 40, 0.2f},
        {"tilt", RuntimePlatform::Android, false, true, -1, 0, 0.3f, 0, 0.3f},
        {"tilt shake right clamps", RuntimePlatform::Android, false, true, 0, 0, 2.5f, 0, 1},
        {"tilt shake left clamps", RuntimePlatform::Android, false, true, 0, 0, -3.f, 0, -1},
        {"desktop tilt beats axis", RuntimePlatform::Desktop, false, true, 0, 0.7f, 0.2f, 0, 0.2f},
    };
    for (const auto& c : cases) {
        engine.device().setPlatform(c.platform);
        // Both flags are class-wide, so every case sets both and none depends on the case before
        // it.
        Constants::isSteeringWheel = c.wheel;
        Constants::isSteertilt = c.tilt;
        engine.input().setAxis("Horizontal", c.horizontal);
        engine.input().setTiltX(c.tiltG);
        setWheelAngle(engine, c.wheelAngle);
        // Written before Main because the buttons and the stage share xAxis: Main either leaves
        // this value or overwrites it.
        rec->xAxis = c.buttons;
        rec->Main(*car);
        EXPECT_NEAR(rec->xAxis, c.expected, 1e-6f) << c.name;
    }
}

// NaN fails every ordered comparison, so a clamp made of plain comparisons can let it through. The
// stage has to turn it into 0.
TEST_F(InputsFixture, NonFiniteTiltDoesNotReachTheWheels) {
    engine.device().setPlatform(RuntimePlatform::Android);
    Constants::isSteertilt = true;
    engine.input().setTiltX(NAN);
    rec->Main(*car);
    EXPECT_EQ(rec->xAxis, 0);
}

TEST_F(InputsFixture, ThrottleClampAndDirection) {
    struct Case {
        float y, clamped, direction;
    } cases[] = {{1, 1, 1}, {-1, -1, -1}, {0, 0, 0}, {3, 1, 1}, {-7, -1, -1}, {0.25f, 0.25f, 1}};
    for (const auto& c : cases) {
        rec->yAxis = c.y;
        rec->Main(*car);
        EXPECT_EQ(rec->yAxis, c.clamped) << c.y;
        EXPECT_EQ(rec->direction, c.direction) << c.y;
    }
}

// A held key inverts its flag on every call, so the result depends on the number of steps. Q takes
// allWheelDrive from false through true and false to true; E takes abs from true to false and
// back, and a third step leaves it false.
TEST_F(InputsFixture, HeldQAndEInvertAtEveryStep) {
    car->allWheelDrive = false;
    car->abs = true;
    engine.input().pressKey("Q");
    // Key changes are followed by beginFrame so that the input stage sees them as the state of the
    // current frame.
    engine.input().beginFrame();
    for (int step = 0; step < 3; ++step) rec->Main(*car);
    EXPECT_TRUE(car->allWheelDrive) << "three inversions";
    EXPECT_TRUE(car->abs) << "E not held";
    engine.input().releaseKey("Q");
    engine.input().pressKey("E");
    engine.input().beginFrame();
    for (int step = 0; step < 2; ++step) rec->Main(*car);
    EXPECT_TRUE(car->allWheelDrive);
    EXPECT_TRUE(car->abs) << "two inversions";
    rec->Main(*car);
    EXPECT_FALSE(car->abs);
}

// The stage rewrites both brake values at each step: 2500 and true while pressed, 0 and false on
// the first step after the release.
TEST_F(InputsFixture, BrakeSetsFlagAndFullTorqueAndReleaseClearsBoth) {
    car->maxBrakeTorque = 2500;
    rec->BreakPress = true;
    rec->Main(*car);
    EXPECT_TRUE(car->brake);
    EXPECT_EQ(car->brakeTorque, 2500);
    rec->BreakPress = false;
    rec->Main(*car);
    EXPECT_FALSE(car->brake);
    EXPECT_EQ(car->brakeTorque, 0);
}

TEST_F(InputsFixture, ACopyOfTheVehicleCarriesACopyOfItsRecordAndAPlainOneStaysPlain) {
    // Values unlike a fresh record's, so the checks below can tell a copied record from a newly
    // made one.
    rec->yAxis = -1;
    rec->BreakPress = true;
    gw::GameObject& copy = engine.instantiate(car->gameObject());
    auto* copied = copy.getComponent<gw::WheeledVehicleController>();
    ASSERT_NE(copied, nullptr);
    Inputs* copiedRec = copied->inputsAs<Inputs>();
    ASSERT_NE(copiedRec, nullptr) << "the copy carries the game's record too";
    EXPECT_NE(copiedRec, rec) << "its own record, not the original's";
    EXPECT_EQ(copiedRec->yAxis, -1);
    EXPECT_TRUE(copiedRec->BreakPress);

    auto& o = engine.createObject("plain car");
    // inputsAs gives null when the record is not an Inputs, so callers that may meet a plain
    // vehicle have to check it.
    auto& plain = o.addComponent<gw::WheeledVehicleController>();
    EXPECT_EQ(plain.inputsAs<Inputs>(), nullptr) << "no record handed over: the plain one";
}

}  // namespace
