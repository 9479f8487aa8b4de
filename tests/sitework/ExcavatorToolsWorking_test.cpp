// Arm control: the axis threshold, speeds and limits, the phone touch gate, the "NewPlayer"
// gate, level 12's dumper-control hysteresis and the bucket's 80-degree boundary.
#include "sitework/ExcavatorToolsWorking.h"

#include <gtest/gtest.h>

#include "SiteFixture.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "tests/support/scenes.h"

namespace {

constexpr double kDt = 0.1;  // 25 degrees per second -> 2.5 degrees per frame at full axis

// The joints are nested base, big, small, scoop, so turning one carries those after it. The tests
// read local angles, which stay as they are when a parent turns.
struct ArmTest : SiteTest {
    gw::GameObject* body = nullptr;
    gw::GameObject* big = nullptr;
    gw::GameObject* small = nullptr;
    gw::GameObject* scoop = nullptr;
    gw::GameObject* base = nullptr;
    ExcavatorToolsWorking* tools = nullptr;

    void build(const std::string& tag = "NewPlayer") {
        scene([this, tag](gw::Engine& e) {
            body = &e.createObject("Excavator");
            body->setTag(tag);
            base = &e.createObject("base", body);
            big = &e.createObject("big", base);
            small = &e.createObject("small", big);
            scoop = &e.createObject("scoop", small);
            tools = &body->addComponent<ExcavatorToolsWorking>();
            tools->bigArm = big;
            tools->smallArm = small;
            tools->scoopTool = scoop;
            tools->baseRotate = base;
        });
    }
    // Replaces the whole local rotation, so x and y are zeroed too. Reading back gives angles from
    // 0 up to 360: -25 comes back as 335.
    static void setZ(gw::GameObject* o, float z) { o->transform().setLocalEulerAngles({0, 0, z}); }
    static float z(gw::GameObject* o) { return o->transform().localEulerAngles().z; }
};

struct AxisCase {
    const char* name;
    gw::RuntimePlatform platform;
    int touches;
    const char* tag;
    float axis;
    float start;
    float expected;
};

TEST_F(ArmTest, BigArmFollowsTheVerticalAxisWithinItsGates) {
    // A frame moves the arm by axis * 25 * 0.1 degrees: 0.5 gives 1.25, so 10 becomes 11.25. From
    // 54, a full step reaches 56.5 and is held at 55; from 1 it reaches -1.5 and is held at 0. A
    // stored 350 is not read as -10: 348.75 is over the limit and ends at 55.
    const AxisCase cases[] = {
        {"below threshold", gw::RuntimePlatform::Desktop, 0, "NewPlayer", 0.49f, 10, 10},
        {"at threshold: half speed", gw::RuntimePlatform::Desktop, 0, "NewPlayer", 0.5f, 10,
         11.25f},
        {"negative threshold", gw::RuntimePlatform::Desktop, 0, "NewPlayer", -0.5f, 10, 8.75f},
        {"just inside negative", gw::RuntimePlatform::Desktop, 0, "NewPlayer", -0.49f, 10, 10},
        {"full reverse", gw::RuntimePlatform::Desktop, 0, "NewPlayer", -1, 10, 7.5f},
        {"upper limit", gw::RuntimePlatform::Desktop, 0, "NewPlayer", 1, 54, 55},
        {"lower limit", gw::RuntimePlatform::Desktop, 0, "NewPlayer", -1, 1, 0},
        {"stored 350 clamps to upper", gw::RuntimePlatform::Desktop, 0, "NewPlayer", -0.5f, 350,
         55},
        {"android without finger", gw::RuntimePlatform::Android, 0, "NewPlayer", 1, 10, 10},
        {"android with finger", gw::RuntimePlatform::Android, 1, "NewPlayer", 1, 10, 12.5f},
        {"iphone without finger", gw::RuntimePlatform::IPhonePlayer, 0, "NewPlayer", 1, 10, 10},
        {"editor needs no finger", gw::RuntimePlatform::Editor, 0, "NewPlayer", 1, 10, 12.5f},
        {"not the player's vehicle", gw::RuntimePlatform::Desktop, 0, "Untagged", 1, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row, so platform, touches and axis don't carry over. Only the big
        // arm is assigned, so the component also has to run with its other joints unset.
        gw::Engine fresh;
        gw::GameObject* arm = nullptr;
        gwtest::loadScene(fresh, [&](gw::Engine& e) {
            auto& o = e.createObject("Excavator");
            o.setTag(c.tag);
            arm = &e.createObject("big", &o);
            setZ(arm, c.start);
            o.addComponent<ExcavatorToolsWorking>().bigArm = arm;
        });
        fresh.device().setPlatform(c.platform);
        fresh.input().setTouchCount(c.touches);
        fresh.input().setAxis("Vertical1", c.axis);
        fresh.runFrames(1, kDt);
        EXPECT_FLOAT_EQ(z(arm), c.expected);
        EXPECT_EQ(arm->transform().localEulerAngles().x, 0);
    }
}

// The joint is a pointer to member, so the table can name it before an object is chosen; this->*
// then picks the object of the current scene.
struct JointCase {
    const char* axis;
    gw::GameObject* ArmTest::*joint;
    float limit;
};

TEST_F(ArmTest, EachJointHasItsOwnAxisAndLimit) {
    build();
    const JointCase cases[] = {{"Vertical1", &ArmTest::big, 55},
                               {"Vertical", &ArmTest::small, 118},
                               {"Horizontal", &ArmTest::scoop, 125}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        // The joints go back to zero for each row, because the row before left one of them at its
        // limit.
        setZ(big, 0);
        setZ(small, 0);
        setZ(scoop, 0);
        engine.input().setAxis(c.axis, 1);
        engine.runFrames(80, kDt);  // 200 degrees' worth
        // Released before the next row, or this joint would go on turning while another is under
        // test.
        engine.input().setAxis(c.axis, 0);
        EXPECT_FLOAT_EQ(z(this->*c.joint), c.limit);
        for (auto* other : {big, small, scoop}) {
            if (other != this->*c.joint) {
                EXPECT_EQ(z(other), 0);
            }
        }
    }
}

TEST_F(ArmTest, BaseTurnsFreelyAboutItsOwnZ) {
    build();
    engine.input().setAxis("Horizontal1", -1);
    // Ten frames at -2.5 degrees make -25, which reads as 335. A lower limit at 0, like the big
    // arm's, would have left it at 0.
    engine.runFrames(10, kDt);  // -25 degrees: no clamp at 0
    EXPECT_NEAR(base->transform().localEulerAngles().z, 335, 1e-3);
    // Below the 0.5 threshold, so the base must stay where it is.
    engine.input().setAxis("Horizontal1", 0.4f);
    engine.runFrames(3, kDt);
    EXPECT_NEAR(base->transform().localEulerAngles().z, 335, 1e-3);
}

struct ShovelCase {
    float bucket;
    bool up;
};

TEST_F(ArmTest, BucketCountsAsCurledUpToEightyDegreesInclusive) {
    build();
    // 80 still counts as curled and 80.01 does not. 350 counts as open because the angle is
    // compared as stored and not turned into -10.
    const ShovelCase cases[] = {{0, true}, {80, true}, {80.01f, false}, {125, false}, {350, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bucket);
        setZ(scoop, c.bucket);
        engine.runFrames(1, kDt);
        EXPECT_EQ(ExcavatorToolsWorking::isShovelUp, c.up);
        EXPECT_EQ(ExcavatorToolsWorking::ShovelUpAt(c.bucket), c.up);
    }
}

TEST_F(ArmTest, PhoneWithoutFingerStillRecomputesTheBucketFlag) {
    build();
    engine.device().setPlatform(gw::RuntimePlatform::Android);
    engine.input().setTouchCount(0);
    engine.input().setAxis("Horizontal", 1);
    setZ(scoop, 100);
    // Set to the wrong value for an angle of 100, so the frame has to recompute it. The scoop
    // staying at 100 shows that the touch gate holds back the movement but not this flag.
    ExcavatorToolsWorking::isShovelUp = true;
    engine.runFrames(1, kDt);
    EXPECT_FALSE(ExcavatorToolsWorking::isShovelUp);
    EXPECT_EQ(z(scoop), 100);
}

TEST_F(ArmTest, VehicleNotInUseLeavesTheBucketFlagAlone) {
    build("Untagged");
    setZ(scoop, 100);
    // At 100 degrees a recomputation would give false, so a flag that is still true shows that the
    // tag gate skips this step as well.
    ExcavatorToolsWorking::isShovelUp = true;
    engine.runFrames(2, kDt);
    EXPECT_TRUE(ExcavatorToolsWorking::isShovelUp);
}

TEST_F(ArmTest, LevelTwelveDumperControlSwitchesWithHysteresis) {
    gw::GameObject* control = nullptr;
    build();
    engine.store().setInt("levelno", 12);
    // The level manager is only needed as the holder of the control; its own setup stays off.
    auto& holder = engine.createObject("LevelHolder");
    holder.setActive(false);
    auto& lm = holder.addComponent<LevelManager>();
    control = &engine.createObject("Dumpar_Control");
    control->setActive(false);
    lm.Dumpar_Control = control;
    LevelManager::instance = &lm;

    struct Step {
        float bigArm;
        bool shown;
    };
    // Shown above 22, hidden below 20, and unchanged in between. 22 itself does not switch it on
    // and 20 does not switch it off. 21 comes up three times and gives hidden, shown, hidden,
    // depending on the step before.
    const Step steps[] = {{21, false}, {22, false},    {22.5f, true}, {21, true},
                          {20, true},  {19.9f, false}, {21, false},   {30, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.bigArm);
        setZ(big, s.bigArm);
        engine.runFrames(1, kDt);
        EXPECT_EQ(control->activeSelf(), s.shown);
    }

    // Other levels never touch it.
    engine.store().setInt("levelno", 3);
    // On level 12 an angle of 10 would hide the control, so its staying visible comes from the
    // level number.
    setZ(big, 10);
    engine.runFrames(1, kDt);
    EXPECT_TRUE(control->activeSelf());
}

TEST_F(ArmTest, LevelTwelveCheckReadsTheArmAfterThisFramesInput) {
    // The check reads the angle the big arm has after this frame's input.
    build();
    engine.store().setInt("levelno", 12);
    auto& holder = engine.createObject("LevelHolder");
    holder.setActive(false);
    auto& lm = holder.addComponent<LevelManager>();
    auto* control = &engine.createObject("Dumpar_Control");
    control->setActive(false);
    lm.Dumpar_Control = control;
    LevelManager::instance = &lm;
    // 21 lies inside the band, where a hidden control stays hidden. The frame's 2.5 degrees take
    // the arm to 23.5, over 22, so the control shows only if the check runs after the movement.
    setZ(big, 21);
    engine.input().setAxis("Vertical1", 1);
    engine.runFrames(1, kDt);  // 23.5 after the input
    EXPECT_TRUE(control->activeSelf());
}

}  // namespace

namespace {

// Each joint carries a small box 2 m out along its X; a wall of another machine stands across
// the box's path 35 degrees on, as seen about the joints' common Z axis.
struct BlockCase {
    const char* axis;
    gw::GameObject* ArmTest::*joint;
    float limit;  // where the joint would end without the wall
};

struct ArmAgainstAMachine : ArmTest {
    gw::GameObject* truck = nullptr;
    gw::GameObject* part = nullptr;

    // Builds a whole new scene, so it can be called once per row. The part hangs on the joint
    // under test, and the outline and the other vehicle are registered on the tools component this
    // build created.
    void buildWith(gw::GameObject* ArmTest::*joint) {
        build();
        part = &engine.createObject("part", this->*joint);
        part->transform().setLocalPosition({2, 0, 0});
        part->addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {0.2f, 0.2f, 0.2f}});
        truck = &engine.createObject("truck");
        gw::GameObject& wall = engine.createObject("wall", truck);
        // The same rotation places the wall and turns it, so its thin side faces the part coming
        // round the circle of radius 2.
        const gw::Quat at = gw::Quat::fromEuler({0, 0, 35});
        wall.transform().setPosition(at * gw::Vec3{2, 0, 0});
        wall.transform().setRotation(at);
        // Drawn only: the arm stops against it all the same.
        wall.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {1, 0.1f, 1}})
            .setEnabled(false);
        // A trigger on the machine stops nothing.
        engine.createObject("zone", truck)
            .addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {9, 9, 9}, .trigger = true});
        tools->armOutlines.emplace_back(part);
        tools->otherVehicles.emplace_back(truck);
    }
};

const BlockCase kBlocked[] = {{"Vertical1", &ArmTest::big, 55},
                              {"Horizontal1", &ArmTest::base, 200},
                              {"Vertical", &ArmTest::small, 118},
                              {"Horizontal", &ArmTest::scoop, 125}};

TEST_F(ArmAgainstAMachine, AJointTurningThePartIntoAnotherMachineStopsItOnTheWall) {
    for (const auto& c : kBlocked) {
        SCOPED_TRACE(c.axis);
        buildWith(c.joint);
        engine.input().setAxis(c.axis, 1);
        engine.runFrames(80, kDt);  // 200 degrees' worth, 2.5 degrees a frame
        engine.input().setAxis(c.axis, 0);
        // The part's leading face meets the wall's face: its middle stops 0.15 m short of the
        // wall's middle, about 4.3 degrees, within a hundredth of a metre.
        const float reached = z(this->*c.joint);
        // 35 less about 4.3 is 30.7. Whole frame steps land on 30 and 32.5, both outside these
        // bounds, so the last step has to be shortened to the point of contact.
        EXPECT_GT(reached, 30.2f);
        EXPECT_LT(reached, 31.0f);
        const auto& wall = *truck->findChild("wall")->getComponent<gw::BoxCollider>();
        EXPECT_LE(gw::penetration(*part->getComponent<gw::BoxCollider>(), wall),
                  ExcavatorToolsWorking::kContactSlack);
        // Turned back, it leaves the wall at once.
        engine.input().setAxis(c.axis, -1);
        // Two frames of 2.5 degrees give the 5 expected below, so neither may be lost to the
        // contact with the wall.
        engine.runFrames(2, kDt);
        engine.input().setAxis(c.axis, 0);
        EXPECT_NEAR(z(this->*c.joint), reached - 5, 1e-3f);
    }
}

TEST_F(ArmAgainstAMachine, AMachineNotOnSiteStopsNothing) {
    for (const auto& c : kBlocked) {
        SCOPED_TRACE(c.axis);
        buildWith(c.joint);
        // The truck stays in the list of other vehicles but is inactive, so the list alone must
        // not stop a joint: each one runs on to its usual end.
        truck->setActive(false);
        engine.input().setAxis(c.axis, 1);
        engine.runFrames(80, kDt);
        engine.input().setAxis(c.axis, 0);
        EXPECT_NEAR(z(this->*c.joint), c.limit, 1e-3f);
    }
}

}  // namespace
