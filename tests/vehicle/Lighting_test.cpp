// Rear-lamp intensity by gear and brake, and a vehicle without lamps.
#include "vehicle/Lighting.h"

#include <gtest/gtest.h>

namespace {

struct LightingFixture : ::testing::Test {
    gw::Engine engine;
    gw::WheeledVehicleController* car = nullptr;
    gw::Light* left = nullptr;
    gw::Light* right = nullptr;
    Lighting lighting;

    void SetUp() override {
        engine.scenes().add("T", [this](gw::Engine& e) {
            auto& o = e.createObject("car");
            car = &o.addComponent<gw::WheeledVehicleController>();
            left = &e.createObject("rl", &o).addComponent<gw::Light>();
            right = &e.createObject("rr", &o).addComponent<gw::Light>();
        });
        engine.loadSceneNow(0);
        lighting.rearLeft = left;
        lighting.rearRight = right;
    }
};

TEST_F(LightingFixture, IntensityByGearAndBrake) {
    struct Case {
        int gear;
        bool brake;
        float intensity;
    } cases[] = {{0, false, 8}, {-1, false, 8}, {1, false, 4}, {2, false, 4},
                 {7, false, 4}, {0, true, 8},   {1, true, 8},  {5, true, 8}};
    for (const auto& c : cases) {
        car->setDriveStateForTests(c.gear, 0, 0);
        car->brake = c.brake;
        left->intensity = right->intensity = 1;
        lighting.Main(*car);
        EXPECT_EQ(left->intensity, c.intensity) << c.gear << " " << c.brake;
        EXPECT_EQ(right->intensity, c.intensity) << c.gear << " " << c.brake;
    }
}

TEST_F(LightingFixture, AMissingLampDisablesTheStage) {
    car->setDriveStateForTests(0, 0, 0);
    lighting.rearRight = nullptr;
    left->intensity = 1;
    lighting.Main(*car);
    EXPECT_EQ(left->intensity, 1);
}

}  // namespace
