// The excavator's bucket over the dumper in the digging levels and over the parked dumper of the
// stone level, in the real scene: lowered onto the truck's bed it stops on the walls, and raised
// off them it opens; with the truck gone from the site the same lowering runs the big arm to its
// limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "sitework/ExcavatorToolsWorking.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Site {
    int level;
    const char* truck;
};

struct OverTheTruck : ::testing::TestWithParam<Site> {
    GameWorld world;
    gw::Engine& e = world.engine;
    gw::GameObject* excavator = nullptr;
    gw::GameObject* truck = nullptr;

    void SetUp() override {
        e.store().setString("unlockvideo", "false");
        e.store().setInt("unlocklevelno", GetParam().level);
        e.store().setInt("levelno", GetParam().level);
        e.store().setString("Mode_selection", "CareerMode");
        world.load(4, 90);  // past the truck's freeze in level 7
        excavator = e.find("Excavator");
        truck = e.find(GetParam().truck);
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
    // The lowest corner of the bucket's cup, and the top of the truck's bed walls.
    static float lowestCorner(const gw::BoxCollider& b) {
        float lowest = 1e9f;
        const gw::Vec3 h = b.size() * 0.5f;
        for (int i = 0; i < 8; ++i) {
            const gw::Vec3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
            lowest = std::min(lowest, b.transform().transformPoint(b.center() + corner).y);
        }
        return lowest;
    }
    float bucketBottom() const {
        float lowest = 1e9f;
        gw::GameObject* cup = excavator->findChild("UpperBody/ArmMount/BigArm/SmallArm/Bucket");
        for (gw::BoxCollider* part : cup->getComponentsInChildren<gw::BoxCollider>(true))
            if (!part->isTrigger()) lowest = std::min(lowest, lowestCorner(*part));
        return lowest;
    }
    float wallTop() const {
        gw::GameObject* wall = truck->findChild("dumperBack/BedWallLOutline");
        const gw::BoxCollider* box = wall->getComponent<gw::BoxCollider>();
        return wall->transform().position().y + box->size().y * 0.5f;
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

std::string nameOf(const ::testing::TestParamInfo<Site>& tested) {
    return "Level" + std::to_string(tested.param.level);
}

INSTANTIATE_TEST_SUITE_P(DiggingLevels, OverTheTruck,
                         ::testing::Values(Site{3, "DumperTruck"}, Site{7, "DumperTruck"}), nameOf);

// The stone level's parked dumper: swung round over it at the arm's full height, the stick
// drawn in lowers the bucket onto the bed's far wall, where it stops; with the dumper gone the
// same stick turns on through.
using OverTheParkedDumper = OverTheTruck;

constexpr const char* kStick = "UpperBody/ArmMount/BigArm/SmallArm";
constexpr double kDrawIn = 2.0;  // seconds of the stick drawn in: 50 degrees when nothing stops it

TEST_P(OverTheParkedDumper, TheBucketLoweredOntoTheWallStopsOnIt) {
    hold("Horizontal1", 1, 84.0 / 25.0);
    ASSERT_LE(bucketInTruck(), ExcavatorToolsWorking::kContactSlack) << "swung over it freely";
    hold("Vertical", 1, kDrawIn);
    const float stopped = joint(kStick);
    EXPECT_GT(stopped, 1.0f) << "came down onto the wall";
    EXPECT_LT(stopped, 45.0f) << "stopped on the wall";
    EXPECT_LE(bucketInTruck(), ExcavatorToolsWorking::kContactSlack);
    EXPECT_GT(bucketBottom(), wallTop() - 0.5f) << "on the wall, not down in the bed";
    hold("Vertical", 1, 1);
    EXPECT_FLOAT_EQ(joint(kStick), stopped) << "pressing on moves nothing";
    // Raised off the wall it turns freely again.
    hold("Vertical1", 1, 0.5);
    hold("Vertical", -1, 1);
    EXPECT_LT(joint(kStick), stopped);
}

TEST_P(OverTheParkedDumper, WithTheDumperGoneTheSameStickTurnsOnThrough) {
    truck->setActive(false);
    hold("Horizontal1", 1, 84.0 / 25.0);
    hold("Vertical", 1, kDrawIn);
    EXPECT_NEAR(joint(kStick), 50.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(StoneLevel, OverTheParkedDumper,
                         ::testing::Values(Site{12, "PlacedDumper"}), nameOf);

}  // namespace
