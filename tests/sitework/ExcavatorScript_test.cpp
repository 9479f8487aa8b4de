// The tracked drive: forward, reverse and the two turns, the wheels and track textures, the
// cab door and drive-mode keys.
#include "sitework/ExcavatorScript.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SiteFixture.h"
#include "platform/input.h"

namespace {

// Checks how the tracked vehicle moves, turns and animates when its button operations and keys are
// used. The fixture builds a body with two tracks, four wheels and an animator, wires them into
// the drive component and runs one frame so that Start has finished before a test begins. Tests
// then hold or release an operation, advance frames and compare position, heading, wheel angles
// and texture offsets. Movement is expected in steps of 0.5 degrees a frame about a track, which
// the expected numbers build on.
constexpr double kFrame = 1.0 / 60.0;
constexpr float kSpacing = 2.0f;  // tracks at x = -1 and x = +1

struct TrackedTest : SiteTest {
    gw::GameObject* body = nullptr;
    gw::GameObject* wheels[4] = {};  // front left, front right, back left, back right
    gw::MeshRenderer* treadL = nullptr;
    gw::MeshRenderer* treadR = nullptr;
    gw::Animator* animator = nullptr;
    ExcavatorScript* drive = nullptr;

    void SetUp() override {
        SiteTest::SetUp();
        scene([this](gw::Engine& e) {
            body = &e.createObject("Excavator");
            auto& left = e.createObject("leftTread", body);
            left.transform().setLocalPosition({-kSpacing / 2, 0, 0});
            auto& right = e.createObject("rightTread", body);
            right.transform().setLocalPosition({kSpacing / 2, 0, 0});
            const char* names[] = {"WFL", "WFR", "WBL", "WBR"};
            for (int i = 0; i < 4; ++i) wheels[i] = &e.createObject(names[i], body);
            // Both renderers begin with the same material, so scrolling one track would scroll the
            // other too unless Start gives each its own.
            auto shared = std::make_shared<gw::Material>();
            treadL = &e.createObject("TreadsL", body).addComponent<gw::MeshRenderer>();
            treadR = &e.createObject("TreadsR", body).addComponent<gw::MeshRenderer>();
            treadL->sharedMaterial = shared;
            treadR->sharedMaterial = shared;
            animator = &body->addComponent<gw::Animator>();
            animator->addState(0, "BigOpen", 1);
            drive = &body->addComponent<ExcavatorScript>();
            drive->anim = animator;
            drive->TreadsL = &treadL->gameObject();
            drive->TreadsR = &treadR->gameObject();
            drive->leftTread = &left;
            drive->rightTread = &right;
            drive->WheelFrontLeft = wheels[0];
            drive->WheelFrontRight = wheels[1];
            drive->WheelBackLeft = wheels[2];
            drive->WheelBackRight = wheels[3];
        });
        // The references are assigned after the component is added, and Start reads them in this
        // first frame, so the frame must come after the wiring.
        engine.runFrames(1, kFrame);  // Start
    }
    gw::Vec3 pos() const { return body->transform().position(); }
    gw::Vec3 forward() const { return body->transform().forward(); }
    float wheelZ(int i) const { return wheels[i]->transform().localEulerAngles().z; }
    // Calls the operation by its name through the registry, as a button binding would. True holds
    // it and false releases it; a held operation keeps acting over the frames that follow.
    void press(const char* op, bool down) {
        engine.registry().call(*drive, op, gw::Arg(down), engine.log());
    }
};

TEST_F(TrackedTest, StartGivesEachTrackItsOwnMaterialAndOpensTheArm) {
    ASSERT_TRUE(drive->matL && drive->matR);
    EXPECT_NE(drive->matL, drive->matR);
    EXPECT_EQ(drive->matL, treadL->sharedMaterial);
    EXPECT_EQ(drive->matR, treadR->sharedMaterial);
    EXPECT_FLOAT_EQ(animator->getFloat("BigArmSpeed"), 10);
    EXPECT_EQ(animator->currentState(0), "BigOpen");
}

TEST_F(TrackedTest, NothingHeldMovesNothing) {
    drive->offsetL = 0.25f;
    drive->offsetR = 0.5f;
    engine.runFrames(30, kFrame);
    EXPECT_EQ(pos(), (gw::Vec3{0, 0, 0}));
    EXPECT_EQ(drive->offsetL, 0.25f);
    EXPECT_EQ(drive->offsetR, 0.5f);
    // Only the second component follows the offset, which shows the default axes: U is off and V
    // is on.
    EXPECT_EQ(drive->matR->mainTextureOffset, (gw::Vec2{0, 0.5f}));
}

TEST_F(TrackedTest, ForwardForOneSecondMovesStraightAheadAndSpinsTheWheelsOppositely) {
    press("DriveForward", true);
    engine.runFrames(60, kFrame);
    press("DriveForward", false);
    // The figure matches swinging 0.5 degrees about one track and back about the other in each
    // frame: the heading is restored and the body gains spacing times sin(0.5°), about 0.01745
    // units, or 1.047 after 60 frames. The small sideways error of such a step adds up to about
    // 0.005, which the looser tolerance on x allows.
    const float expected = kSpacing * 60 * std::sin(0.5f * gw::kDeg2Rad);  // ~0.52 x spacing
    EXPECT_NEAR(pos().z, expected, 0.01f);
    EXPECT_NEAR(pos().x, 0, 0.02f);
    EXPECT_NEAR(forward().x, 0, 1e-4);
    EXPECT_NEAR(forward().z, 1, 1e-4);
    // Four times 0.5 degrees is 2 degrees a frame, so 60 frames give 120. Euler angles are read as
    // 0 to 360, so the left wheels' -120 shows up as 240.
    EXPECT_NEAR(wheelZ(1), 120, 0.05);  // right wheels +4x
    EXPECT_NEAR(wheelZ(3), 120, 0.05);
    EXPECT_NEAR(wheelZ(0), 240, 0.05);  // left wheels -4x
    EXPECT_NEAR(wheelZ(2), 240, 0.05);
    const gw::Vec3 stopped = pos();
    engine.runFrames(10, kFrame);
    EXPECT_EQ(pos(), stopped);
}

TEST_F(TrackedTest, ReverseMovesBackAndRunsTheTexturesBackwards) {
    press("DriveReverse", true);
    engine.runFrames(60, kFrame);
    EXPECT_NEAR(pos().z, -kSpacing * 60 * std::sin(0.5f * gw::kDeg2Rad), 0.01f);
    EXPECT_NEAR(forward().z, 1, 1e-4);
    const float clock = static_cast<float>(engine.time().time);
    // The offset comes from the engine clock and is not summed up frame by frame. The remainder
    // keeps the minus sign: at a clock of 2.5 the value would be -1.25, which becomes -0.25.
    EXPECT_FLOAT_EQ(drive->offsetR, std::fmod(-clock * 0.5f, 1.0f));
    EXPECT_LE(drive->offsetL, 0);
    EXPECT_GT(drive->offsetL, -1);
    EXPECT_NEAR(wheelZ(1), 240, 0.05);
    EXPECT_NEAR(wheelZ(0), 120, 0.05);
}

struct TurnCase {
    const char* op;
    float headingSign;  // +1: forward swings towards +x (right)
    bool rightSideMoves;
};

TEST_F(TrackedTest, EachTurnButtonSwingsAboutItsOwnSideTrack) {
    const TurnCase cases[] = {{"LeftTurn", -1, true}, {"RightTurn", +1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // All cases share one scene, so the pose, wheels and offsets left by the previous turn
        // must be cleared or the next case would start from 30 degrees.
        body->transform().setPosition({0, 0, 0});
        body->transform().setRotation(gw::Quat::identity());
        for (auto* w : wheels) w->transform().setLocalEulerAngles({0, 0, 0});
        drive->offsetL = drive->offsetR = 0;
        const gw::Vec3 pivot = c.rightSideMoves ? gw::Vec3{-1, 0, 0} : gw::Vec3{1, 0, 0};
        press(c.op, true);
        engine.runFrames(60, kFrame);
        press(c.op, false);
        // 60 frames at 0.5 degrees make 30 degrees, and sin(30°) is 0.5. The sign tells the two
        // turns apart.
        EXPECT_NEAR(forward().x, c.headingSign * 0.5f, 1e-3);  // 30 degrees
        EXPECT_NEAR(forward().z, std::cos(30 * gw::kDeg2Rad), 1e-3);
        // The pivot track stays put.
        const gw::Vec3 pivotNow =
            (c.rightSideMoves ? drive->leftTread : drive->rightTread)->transform().position();
        EXPECT_NEAR(distance(pivotNow, pivot), 0, 1e-3);
        const float moving = c.rightSideMoves ? drive->offsetR : drive->offsetL;
        const float still = c.rightSideMoves ? drive->offsetL : drive->offsetR;
        EXPECT_NE(moving, 0);
        EXPECT_EQ(still, 0);
        // The moving side rolls the same way as in forward drive, 120 on the right or 240 on the
        // left, while the wheels beside the pivot stay at exactly 0.
        EXPECT_NEAR(wheelZ(c.rightSideMoves ? 1 : 0), c.rightSideMoves ? 120 : 240, 0.05);
        EXPECT_EQ(wheelZ(c.rightSideMoves ? 0 : 1), 0);
    }
}

TEST_F(TrackedTest, TabStopsTheDriveUntilPressedAgainOrToggled) {
    press("DriveForward", true);
    engine.input().tapKey("Tab");
    engine.runFrames(1, kFrame);
    EXPECT_FALSE(drive->InDriveMode);
    const gw::Vec3 held = pos();
    // DriveForward is still held here, so an unchanged position shows that the mode blocks the
    // drive. It also explains why the second Tab gets the body moving again without a new press.
    engine.runFrames(20, kFrame);
    EXPECT_EQ(pos(), held);
    drive->offsetL = 0.125f;
    engine.runFrames(1, kFrame);
    EXPECT_EQ(drive->matL->mainTextureOffset, (gw::Vec2{0, 0.125f}));  // textures still run
    engine.input().tapKey("Tab");
    engine.runFrames(2, kFrame);
    EXPECT_TRUE(drive->InDriveMode);
    EXPECT_GT(pos().z, held.z);
    engine.registry().call(*drive, "DriveTogle", gw::Arg{}, engine.log());
    EXPECT_FALSE(drive->InDriveMode);
}

TEST_F(TrackedTest, FTogglesTheCabDoor) {
    for (bool expected : {true, false}) {
        engine.input().tapKey("F");
        engine.runFrames(2, kFrame);
        EXPECT_EQ(drive->opened, expected);
        EXPECT_EQ(animator->getBool("DoorOpen"), expected);
    }
}

struct OffsetCase {
    bool u, v;
    gw::Vec2 left, right;
};

TEST_F(TrackedTest, TextureOffsetAxesFollowUAndV) {
    const OffsetCase cases[] = {{true, true, {0.25f, 0.25f}, {0.75f, 0.75f}},
                                {true, false, {0.25f, 0}, {0.75f, 0}},
                                {false, true, {0, 0.25f}, {0, 0.75f}},
                                {false, false, {9, 9}, {9, 9}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << c.v);
        // The marker value 9 shows which components are written: with U and V both off it must
        // survive, and with one on the other component becomes 0.
        drive->matL->mainTextureOffset = {9, 9};
        drive->matR->mainTextureOffset = {9, 9};
        drive->U = c.u;
        drive->V = c.v;
        drive->offsetL = 0.25f;
        drive->offsetR = 0.75f;
        engine.runFrames(1, kFrame);
        EXPECT_EQ(drive->matL->mainTextureOffset, c.left);
        EXPECT_EQ(drive->matR->mainTextureOffset, c.right);
    }
}

TEST(TrackOffset, KeepsTheSignOfTheClock) {
    EXPECT_FLOAT_EQ(ExcavatorScript::TrackOffset(2.25f), 0.25f);
    EXPECT_FLOAT_EQ(ExcavatorScript::TrackOffset(-2.25f), -0.25f);
    // A clock that is not a number must give a plain 0. This comparison would fail on NaN, which
    // equals nothing, not even itself.
    EXPECT_EQ(ExcavatorScript::TrackOffset(NAN), 0);
}

}  // namespace
