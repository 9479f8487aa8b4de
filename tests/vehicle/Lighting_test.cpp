// Rear-lamp intensity by gear and brake, and a vehicle without lamps.
#include "vehicle/Lighting.h"

#include <gtest/gtest.h>

#include <iterator>

#include "platform/physics/testing.h"
#include "platform/time.h"
#include "tests/support/engine_test.h"
#include "vehicle/Inputs.h"

namespace {

// Checks the two rear lamps, first by calling the lamp stage directly and then through the
// controller's physics step. The fixture holds its own Lighting and hands it two lamps from the
// scene, so gear and brake can be set freely before each call. The step test uses the records
// owned by the controller instead, where the order of the lamp and input stages shows.
struct LightingFixture : gwtest::EngineTest {
    gw::WheeledVehicleController* car = nullptr;
    gw::Light* left = nullptr;
    gw::Light* right = nullptr;
    Lighting lighting;

    void SetUp() override {
        EngineTest::SetUp();
        gwtest::loadScene(engine, [this](gw::Engine& e) {
            auto& o = e.createObject("car");
            car = &o.addComponent<gw::WheeledVehicleController>();
            left = &e.createObject("rl", &o).addComponent<gw::Light>();
            right = &e.createObject("rr", &o).addComponent<gw::Light>();
        });
        lighting.rearLeft = left;
        lighting.rearRight = right;
    }
};

// The higher intensity, 8, comes from the brake or from a gear of 0 or below; a forward gear
// without the brake gives 4. So gear 1 gives 4 unbraked and 8 braked.
TEST_F(LightingFixture, IntensityByGearAndBrake) {
    struct Case {
        int gear;
        bool brake;
        float intensity;
    } cases[] = {{0, false, 8}, {-1, false, 8}, {1, false, 4}, {2, false, 4},
                 {7, false, 4}, {0, true, 8},   {1, true, 8},  {5, true, 8}};
    for (const auto& c : cases) {
        gw::testhooks::setDriveState(*car, c.gear, 0, 0);
        car->brake = c.brake;
        // 1 is neither expected value, so a lamp that was not written fails the check.
        left->intensity = right->intensity = 1;
        lighting.Main(*car);
        EXPECT_EQ(left->intensity, c.intensity) << c.gear << " " << c.brake;
        EXPECT_EQ(right->intensity, c.intensity) << c.gear << " " << c.brake;
    }
}

// Gear 0 would set the lamp to 8; with its partner missing, the remaining lamp is left at 1.
TEST_F(LightingFixture, AMissingLampDisablesTheStage) {
    gw::testhooks::setDriveState(*car, 0, 0, 0);
    lighting.rearRight = nullptr;
    left->intensity = 1;
    lighting.Main(*car);
    EXPECT_EQ(left->intensity, 1);
}

// Through the controller's physics step: the lamps run before the input stage, so they show the
// brake flag of the previous step; an untagged vehicle runs neither stage.
TEST(LightingStep, LampsFollowTheBrakeOneStepLate) {
    gw::Engine engine;
    gw::WheeledVehicleController* car = nullptr;
    gw::Light* lamps[2] = {};
    gwtest::loadScene(engine, [&](gw::Engine& e) {
        auto& o = e.createObject("car");
        o.setTag("Vehicle");
        car = &o.addComponent<gw::WheeledVehicleController>(
            gw::VehicleRecords{std::make_unique<Inputs>(), std::make_unique<Lighting>()});
        lamps[0] = &e.createObject("rl", &o).addComponent<gw::Light>();
        lamps[1] = &e.createObject("rr", &o).addComponent<gw::Light>();
    });
    auto* lighting = car->lightingAs<Lighting>();
    ASSERT_NE(lighting, nullptr) << "the controller carries the lamps stage it was created with";
    lighting->rearLeft = lamps[0];
    lighting->rearRight = lamps[1];
    gw::testhooks::setDriveState(*car, 3, 0, 0);

    struct Step {
        bool held;
        float intensity;
        bool brake;  // the controller's flag after the step
    } steps[] = {
        {false, 4, false}, {true, 4, true}, {true, 8, true}, {false, 8, false}, {false, 4, false}};
    // In gear 3 only the brake changes the lamps. Step 1 presses it but still shows 4, step 2
    // shows 8, and step 3, already released, shows 8 once more before step 4 drops to 4.
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        car->inputs().BreakPress = steps[i].held;
        car->physicsStep(gw::Time::kFixedDeltaTime);
        EXPECT_EQ(lamps[0]->intensity, steps[i].intensity) << "step " << i;
        EXPECT_EQ(lamps[1]->intensity, steps[i].intensity) << "step " << i;
        EXPECT_EQ(car->brake, steps[i].brake) << "step " << i;
    }

    car->gameObject().setTag("NewPlayer");
    car->inputs().BreakPress = true;
    lamps[0]->intensity = 1;
    // Two steps, because the lamps lag the brake by one: a single step could not show that a held
    // brake is ignored.
    car->physicsStep(gw::Time::kFixedDeltaTime);
    car->physicsStep(gw::Time::kFixedDeltaTime);
    EXPECT_EQ(lamps[0]->intensity, 1);
    EXPECT_FALSE(car->brake);
}

}  // namespace
