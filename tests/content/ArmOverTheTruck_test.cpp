// The excavator's bucket over the dumper in the digging levels, in the real scene: lowered onto
// the truck's bed it stops on the walls, and raised off them it opens for the pour; with the truck
// gone from the site the same lowering runs the big arm to its limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/store.h"
#include "sitework/ExcavatorToolsWorking.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct OverTheTruck : ::testing::TestWithParam<int> {
    GameWorld world;
    gw::Engine& e = world.engine;
    gw::GameObject* excavator = nullptr;
    gw::GameObject* truck = nullptr;

    void SetUp() override {
        e.store().setString("unlockvideo", "false");
        e.store().setInt("levelno", GetParam());
        e.store().setString("Mode_selection", "CareerMode");
        world.load(4, 90);  // past the truck's freeze in level 7
        excavator = e.find("Excavator");
        truck = e.find("DumperTruck");
        ASSERT_NE(excavator, nullptr);
        ASSERT_NE(truck, nullptr);
    }
    void hold(const char* axis, float value, double seconds) {
        e.input().setAxis(axis, value);
        e.runFrames(static_cast<int>(seconds / kFrame), kFrame);
        e.input().setAxis(axis, 0);
    }
    float joint(const char* path) const {
        return excavator->findChild(path)->transform().localEulerAngles().z;
    }
    // How deep the bucket reaches into the truck's drawn or solid boxes.
    float bucketInTruck() const {
        float deepest = 0;
        gw::GameObject* cup = excavator->findChild("UpperBody/ArmMount/BigArm/SmallArm/Bucket");
        std::vector<gw::BoxCollider*> truckBoxes;
        for (gw::BoxCollider* b : truck->getComponentsInChildren<gw::BoxCollider>(true))
            if (!b->isTrigger()) truckBoxes.push_back(b);
        for (gw::BoxCollider* part : cup->getComponentsInChildren<gw::BoxCollider>(true))
            if (!part->isTrigger())
                for (gw::BoxCollider* b : truckBoxes)
                    deepest = std::max(deepest, gw::penetration(*part, *b));
        return deepest;
    }
};

TEST_P(OverTheTruck, TheBucketLoweredOntoTheBedStopsOnItAndOpensOffIt) {
    // Swung round over the bed at the arm's full height, then lowered onto it.
    hold("Horizontal1", 1, 90.0 / 25.0);
    hold("Vertical1", 1, 3);
    const float stopped = joint("UpperBody/ArmMount/BigArm");
    EXPECT_GT(stopped, 1.0f) << "came down onto the bed";
    EXPECT_LT(stopped, 50.0f) << "stopped on the bed, well above the ground";
    EXPECT_LE(bucketInTruck(), ExcavatorToolsWorking::kContactSlack);
    hold("Vertical1", 1, 1);
    EXPECT_FLOAT_EQ(joint("UpperBody/ArmMount/BigArm"), stopped) << "pressing on moves nothing";
    // Resting on the walls it cannot turn open; raised a little off them it opens past the
    // curl, as for the pour.
    hold("Horizontal", 1, 1);
    EXPECT_LE(bucketInTruck(), ExcavatorToolsWorking::kContactSlack);
    hold("Vertical1", -1, 1);
    hold("Horizontal", 1, 4);
    EXPECT_FALSE(ExcavatorToolsWorking::isShovelUp);
    EXPECT_LE(bucketInTruck(), ExcavatorToolsWorking::kContactSlack);
}

TEST_P(OverTheTruck, WithTheTruckGoneTheArmLowersToItsLimit) {
    truck->setActive(false);
    hold("Horizontal1", 1, 90.0 / 25.0);
    hold("Vertical1", 1, 3);
    EXPECT_FLOAT_EQ(joint("UpperBody/ArmMount/BigArm"), ExcavatorToolsWorking::kBigArmLimit);
}

INSTANTIATE_TEST_SUITE_P(DiggingLevels, OverTheTruck, ::testing::Values(3, 7),
                         [](const auto& tested) { return "Level" + std::to_string(tested.param); });

}  // namespace
