// The scheme table of the steering flags and the kit's two switches set by name.
#include "vehicle/Controls.h"

#include <gtest/gtest.h>

#include "kit/vehicle_kit.h"
#include "platform/store.h"
#include "tests/support/engine_test.h"
#include "vehicle/Constants.h"

namespace {

using gw::VehicleKitSettings;

// Covers two ways of choosing the steering: Constants::SetSteerScheme turns an index into three
// flags, and Controls::Button turns a name into the two switches of VehicleKitSettings. Controls
// also applies the name saved under "Car_Controler_change" when it starts. The flags and switches
// are static and outlive a scene, so the table tests set them to known values before each call.
TEST(ConstantsScheme, FlagsByIndex) {
    gw::Engine engine;  // the game whose flags these are
    struct Case {
        int index;
        bool wheel, button, tilt;
    } cases[] = {
        {1, true, false, false}, {2, false, true, false},
        {3, false, false, true}, {0, false, false, true},  // outside the enumeration: tilt
        {4, false, false, true}, {-1, false, false, true},
    };
    for (const auto& c : cases) {
        // All three start true, so a call has to clear the two flags it does not choose as well as
        // keep its own. Index 4, for example, must leave only the tilt flag.
        Constants::isSteeringWheel = Constants::isSteerButton = Constants::isSteertilt = true;
        Constants::SetSteerScheme(c.index);
        EXPECT_EQ(Constants::isSteeringWheel, c.wheel) << c.index;
        EXPECT_EQ(Constants::isSteerButton, c.button) << c.index;
        EXPECT_EQ(Constants::isSteertilt, c.tilt) << c.index;
    }
    Constants::SetSteerScheme(2);
    Constants::SetSteerScheme(1);
    EXPECT_TRUE(Constants::isSteeringWheel);
    EXPECT_FALSE(Constants::isSteerButton);
    EXPECT_FALSE(Constants::isSteertilt);
}

TEST(ConstantsScheme, FlagsSurviveASceneReload) {
    gw::Engine engine;
    gwtest::loadScene(
        engine, [](gw::Engine& e) { e.createObject("c").addComponent<Constants>(); }, "L");
    Constants::SetSteerScheme(1);
    engine.loadSceneNow(0);
    EXPECT_TRUE(Constants::isSteeringWheel);
    auto* f = engine.registry().findField("Constants.isSteeringWheel");
    ASSERT_NE(f, nullptr);
    // The flag is static, so the registry reads it without an instance.
    EXPECT_EQ(std::get<bool>(f->get(nullptr)), true);
}

struct ControlsFixture : gwtest::EngineTest {
    Controls* controls = nullptr;
    void SetUp() override { EngineTest::SetUp(); }
    void TearDown() override {
        SetUp();
        EngineTest::TearDown();
    }
    // Puts the saved name in the store before the scene loads, because the component reads it when
    // it starts. Null leaves the key unset. The frame run at the end lets the component start.
    void start(const char* saved) {
        if (saved) engine.store().setString("Car_Controler_change", saved);
        engine.scenes().add("T", [this](gw::Engine& e) {
            controls = &e.createObject("controls").addComponent<Controls>();
        });
        engine.loadSceneNow(0);
        engine.runFrames(1);
    }
};

// Names match by exact case. "steering" sets the wheel and clears the accelerometer, "tilt" does
// the reverse and "LftRigjtBtns" clears both. Any other text, such as "Tilt" or an empty string,
// leaves the switches as they were.
TEST_F(ControlsFixture, ButtonByName) {
    struct Case {
        const char* name;
        bool wheelBefore, accelBefore;
        bool wheel, accel;
    } cases[] = {
        {"steering", false, true, true, false},     {"tilt", true, false, false, true},
        {"LftRigjtBtns", true, true, false, false}, {"Tilt", true, false, true, false},
        {"Steering", false, true, false, true},     {"", true, true, true, true},
        {"lftrigjtbtns", false, true, false, true},
    };
    start(nullptr);
    for (const auto& c : cases) {
        // The starting values differ from the result for the three known names, so doing nothing
        // would fail those rows.
        VehicleKitSettings::useSteeringWheel = c.wheelBefore;
        VehicleKitSettings::useAccelerometer = c.accelBefore;
        controls->Button(c.name);
        EXPECT_EQ(VehicleKitSettings::useSteeringWheel, c.wheel) << '"' << c.name << '"';
        EXPECT_EQ(VehicleKitSettings::useAccelerometer, c.accel) << '"' << c.name << '"';
    }
}

TEST_F(ControlsFixture, StartAppliesTheSavedSchemeAndBecomesTheInstance) {
    start("tilt");
    EXPECT_EQ(Controls::instance.get(), controls);
    EXPECT_FALSE(VehicleKitSettings::useSteeringWheel);
    EXPECT_TRUE(VehicleKitSettings::useAccelerometer);
}

TEST_F(ControlsFixture, NothingSavedChangesNothing) {
    // Set before the start, so falling back to tilt or to the buttons would clear it and be
    // noticed.
    VehicleKitSettings::useSteeringWheel = true;
    start(nullptr);
    EXPECT_TRUE(VehicleKitSettings::useSteeringWheel);
    EXPECT_FALSE(VehicleKitSettings::useAccelerometer);
}

TEST_F(ControlsFixture, BoundButtonPassesItsText) {
    start(nullptr);
    auto& widget = engine.createObject("btn").addComponent<gw::Button>();
    // The bound text travels with the click and arrives as the argument of Controls::Button.
    widget.onClick.push_back({&controls->gameObject(), "Controls.Button", std::string("steering")});
    widget.click();
    EXPECT_TRUE(VehicleKitSettings::useSteeringWheel);
}

}  // namespace
