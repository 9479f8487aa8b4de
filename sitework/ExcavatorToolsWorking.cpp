// Angles are read back from the engine's stored local Euler angles, so a rest pose written as
// 350 degrees counts as 350, not -10: the clamp takes it to the upper limit at the first input.
#include "sitework/ExcavatorToolsWorking.h"

#include "core/LevelManager.h"
#include "platform/class_wide.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/store.h"

// Turns input axes into joint angles for the player's excavator and publishes whether the bucket
// is curled up. Each joint is read, stepped, clamped and written back in Update, which then
// refreshes the class-wide isShovelUp that ExcavatorDiging uses to load and pour.
bool ExcavatorToolsWorking::isShovelUp = false;
GW_CLASS_WIDE(ExcavatorToolsWorking::isShovelUp);

// Small values around zero are ignored, and so is anything beyond 1 in either direction.
bool ExcavatorToolsWorking::AxisActs(float axis) {
    return (axis >= kAxisThreshold && axis <= 1.0f) || (axis <= -kAxisThreshold && axis >= -1.0f);
}

// With an upper limit of 60, a step of 0.5 from 59.8 stops at 60; a step below 0 stops at 0 rather
// than wrapping round to nearly 360.
float ExcavatorToolsWorking::NextJointAngle(float stored, float speed, float dt, float axis,
                                            float upper) {
    const float next = stored + speed * dt * axis;
    if (next > upper) return upper;
    if (next < 0.0f) return 0.0f;
    return next;
}

bool ExcavatorToolsWorking::ShovelUpAt(float bucketAngle) {
    return bucketAngle >= 0.0f && bucketAngle <= kShovelUpLimit;
}

void ExcavatorToolsWorking::Update() {
    // Only the player's vehicle takes input; a parked excavator leaves the shared flag alone.
    if (!gameObject().compareTag("NewPlayer")) return;
    // A mobile device must have at least one touch before the axes are read.
    const bool takesInput = !engine().device().isMobile() || engine().input().touchCount() >= 1;
    if (takesInput) {
        DriveJoint(bigArm.get(), "Vertical1", bigArmSpeed, kBigArmLimit);
        // Placed after the big arm's move so that it sees the new angle.
        DumperControlCheck();
        TurnBase();
        DriveJoint(smallArm.get(), "Vertical", smallArmSpeed, kSmallArmLimit);
        DriveJoint(scoopTool.get(), "Horizontal", scoopToolSpeed, kScoopToolLimit);
    }
    // Outside the input test, so the flag follows the bucket even in frames without input.
    if (auto* scoop = scoopTool.get())
        isShovelUp = ShovelUpAt(scoop->transform().localEulerAngles().z);
}

void ExcavatorToolsWorking::DriveJoint(gw::GameObject* joint, const char* axisName, float speed,
                                       float upper) {
    if (!joint) return;
    const float axis = engine().input().axis(axisName);
    // Leaves the joint's pose unwritten while the axis is idle; once it acts, X and Y are set to
    // 0.
    if (!AxisActs(axis)) return;
    const float stored = joint->transform().localEulerAngles().z;
    const float next = NextJointAngle(stored, speed, engine().time().deltaTime, axis, upper);
    joint->transform().setLocalEulerAngles({0, 0, next});
}

void ExcavatorToolsWorking::TurnBase() {
    auto* base = baseRotate.get();
    if (!base) return;
    const float axis = engine().input().axis("Horizontal1");
    if (!AxisActs(axis)) return;
    // A relative turn with no clamp, so the base can go round without end.
    base->transform().rotate({0, 0, baseArmSpeed * engine().time().deltaTime * axis});
}

void ExcavatorToolsWorking::DumperControlCheck() {
    if (engine().store().getInt("levelno") != 12) return;
    auto* arm = bigArm.get();
    if (!arm) return;
    LevelManager* level = LevelManager::instance.get();
    if (!level) return;
    auto* control = level->Dumpar_Control.get();
    if (!control) return;
    const float angle = arm->transform().localEulerAngles().z;
    // Two thresholds: an angle that passes neither test leaves the control as it was.
    if (angle > kDumperControlOn) {
        control->setActive(true);
    } else if (angle < kDumperControlOff) {
        control->setActive(false);
    }
}

void ExcavatorToolsWorking::Describe(gw::ClassBuilder<ExcavatorToolsWorking>& c) {
    GW_FIELD(c, bigArm);
    GW_FIELD(c, smallArm);
    GW_FIELD(c, scoopTool);
    GW_FIELD(c, baseRotate);
    GW_FIELD(c, bigArmSpeed);
    GW_FIELD(c, smallArmSpeed);
    GW_FIELD(c, baseArmSpeed);
    GW_FIELD(c, scoopToolSpeed);
    GW_FIELD(c, isShovelUp);
}
