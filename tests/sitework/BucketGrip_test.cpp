// The bucket's hold on a loose stone: a stone lying in the curled cup rides with it however fast
// and however long the frames, and drops once the bucket is opened past its curl; a stone
// outside the cup, or met by an open bucket, is left to the physics.
#include "sitework/BucketGrip.h"

#include <gtest/gtest.h>

#include "SiteFixture.h"
#include "platform/physics/physics.h"

namespace {

struct GripTest : SiteTest {
    gw::GameObject* joint = nullptr;  // the bucket's joint; the cup hangs below it
    gw::GameObject* cup = nullptr;
    gw::GameObject* stone = nullptr;
    BucketGrip* grip = nullptr;

    // The stone at `inCup` in the cup's frame, the bucket's joint at `bucketAngle`.
    void build(gw::Vec3 inCup, float bucketAngle) {
        scene([&](gw::Engine& e) {
            gw::GameObject& machine = e.createObject("Excavator");
            machine.transform().setPosition({0, 20, 0});  // well above the ground
            joint = &e.createObject("Bucket", &machine);
            joint->transform().setLocalEulerAngles({0, 0, bucketAngle});
            cup = &e.createObject("ToolColliders", joint);
            cup->transform().setLocalPosition({0, -1, 0});
            cup->transform().setLocalScale({0.8f, 0.8f, 0.8f});
            stone = &e.createObject("Stone");
            stone->setTag("stone");
            stone->transform().setPosition(cup->transform().transformPoint(inCup));
            stone->addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {0.6f, 0.6f, 0.6f}});
            stone->addComponent<gw::Rigidbody>().setMass(60);
            grip = &machine.addComponent<BucketGrip>();
            grip->cup = cup;
            grip->bucketJoint = joint;
        });
    }
    gw::Vec3 stoneInCup() const {
        return cup->transform().inverseTransformPoint(stone->transform().position());
    }
    bool heldByTheCup() const {
        return grip->held() == stone && stone->getComponent<gw::Rigidbody>()->isKinematic() &&
               !stone->getComponent<gw::BoxCollider>()->enabled();
    }
};

struct TakeCase {
    const char* name;
    gw::Vec3 inCup;
    float bucketAngle;
    bool held;
};

TEST_F(GripTest, TakesAStoneLyingInTheCurledCupOnly) {
    const TakeCase cases[] = {
        {"in the middle of the curled cup", {0.5f, 0, 0}, 0, true},
        {"curled as far as counts as curled", {0.5f, 0, 0}, 80, true},
        {"near the cup's side", {0.5f, 0, 1.1f}, 30, true},
        {"past the cup's side", {0.5f, 0, 1.6f}, 30, false},
        {"out in front of its mouth", {-0.8f, 0, 0}, 30, false},
        {"in the cup of an opened bucket", {0.5f, 0, 0}, 90, false},
    };
    for (const TakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.inCup, c.bucketAngle);
        engine.runFrames(1, 1.0 / 60);
        EXPECT_EQ(heldByTheCup(), c.held);
        EXPECT_EQ(stone->getComponent<gw::Rigidbody>()->isKinematic(), c.held);
    }
}

TEST_F(GripTest, AHeldStoneRidesWithTheCupThroughFastTurnsLongFramesAndSuddenStops) {
    for (double frame : {1.0 / 144, 1.0 / 60, 1.0 / 20}) {
        SCOPED_TRACE(frame);
        build({0.5f, 0.2f, -0.3f}, 10);
        engine.runFrames(1, frame);
        ASSERT_TRUE(heldByTheCup());
        const gw::Vec3 at = stoneInCup();
        gw::GameObject* machine = joint->parent();
        // A fast swing, then a dead stop, frame after frame.
        for (int i = 0; i < 30; ++i) {
            machine->transform().setLocalEulerAngles({0, static_cast<float>(i) * 6, 0});
            engine.runFrames(1, frame);
        }
        engine.runFrames(10, frame);
        const gw::Vec3 now = stoneInCup();
        EXPECT_NEAR(now.x, at.x, 1e-3f);
        EXPECT_NEAR(now.y, at.y, 1e-3f);
        EXPECT_NEAR(now.z, at.z, 1e-3f);
        EXPECT_TRUE(heldByTheCup());
    }
}

TEST_F(GripTest, OpeningTheBucketPastItsCurlDropsTheStone) {
    build({0.5f, 0, 0}, 40);
    engine.runFrames(1, 1.0 / 60);
    ASSERT_TRUE(heldByTheCup());
    joint->transform().setLocalEulerAngles({0, 0, 80});
    engine.runFrames(1, 1.0 / 60);
    EXPECT_TRUE(heldByTheCup()) << "80 degrees still counts as curled";
    joint->transform().setLocalEulerAngles({0, 0, 81});
    engine.runFrames(1, 1.0 / 60);
    EXPECT_EQ(grip->held(), nullptr);
    EXPECT_FALSE(stone->getComponent<gw::Rigidbody>()->isKinematic());
    EXPECT_TRUE(stone->getComponent<gw::BoxCollider>()->enabled());
    // Let go, the cup moving on leaves it where it was.
    const gw::Vec3 before = stone->transform().position();
    joint->parent()->transform().setPosition({3, 20, 0});
    engine.runFrames(1, 1.0 / 60);
    EXPECT_NEAR(stone->transform().position().x, before.x, 1e-3f);
    EXPECT_EQ(grip->held(), nullptr) << "an opened bucket takes nothing back";
}

TEST_F(GripTest, AHeldStoneMovedElsewhereByAnythingElseIsLetGo) {
    build({0.5f, 0, 0}, 20);
    engine.runFrames(1, 1.0 / 60);
    ASSERT_TRUE(heldByTheCup());
    stone->transform().setPosition({10, 5, 0});
    engine.runFrames(1, 1.0 / 60);
    EXPECT_EQ(grip->held(), nullptr);
    EXPECT_NEAR(stone->transform().position().x, 10, 1e-3f) << "left where it was put";
    EXPECT_TRUE(stone->getComponent<gw::BoxCollider>()->enabled());
}

}  // namespace
