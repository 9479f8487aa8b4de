// Angles are read back from the engine's stored local Euler angles, so a rest pose written as
// 350 degrees counts as 350, not -10: the clamp takes it to the upper limit at the first input.
#include "sitework/ExcavatorToolsWorking.h"

#include <algorithm>
#include <cmath>

#include "core/LevelManager.h"
#include "core/LevelTable.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "platform/wiring.h"

// Both ends of each band count: 0.5 and 1 move the joint, 0.49 does not, and a value beyond 1
// either way is ignored.
bool ExcavatorToolsWorking::AxisActs(float axis) {
    return (axis >= kAxisThreshold && axis <= 1.0f) || (axis <= -kAxisThreshold && axis >= -1.0f);
}

// With speed 25, dt 0.02 and a full axis the step is 0.5 degrees: 54.8 becomes 55.3 and is cut to
// an upper limit of 55. Stopping at 0 matters because an angle just below it would be read back
// near 360 and jump to the upper limit.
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

void ExcavatorToolsWorking::Start() {
    armParts_.clear();
    for (const auto& part : armOutlines)
        if (gw::GameObject* o = part.get())
            if (auto* box = o->getComponent<gw::BoxCollider>()) armParts_.push_back(box);
    // Hidden children are collected too, since ArmDepth checks visibility at each call. The object
    // reference is kept beside the raw box pointer so that a destroyed object is noticed before
    // its box is used.
    vehicleParts_.clear();
    for (const auto& vehicle : otherVehicles)
        if (gw::GameObject* v = vehicle.get())
            for (gw::BoxCollider* box : v->getComponentsInChildren<gw::BoxCollider>(true))
                if (!box->isTrigger()) vehicleParts_.emplace_back(&box->gameObject(), box);
}

void ExcavatorToolsWorking::Update() {
    // Only the player's vehicle takes input; a parked excavator leaves the shared flag alone.
    if (!gameObject().compareTag("NewPlayer")) return;
    // A mobile device without a touch skips the joints, but the bucket flag below is still
    // refreshed.
    const bool takesInput = !engine().device().isMobile() || engine().input().touchCount() >= 1;
    if (takesInput) {
        DriveJoint(bigArm.get(), "Vertical1", bigArmSpeed, kBigArmLimit);
        // Runs after the big arm has moved, so it judges this frame's angle.
        DumperControlCheck();
        TurnBase();
        DriveJoint(smallArm.get(), "Vertical", smallArmSpeed, kSmallArmLimit);
        DriveJoint(scoopTool.get(), "Horizontal", scoopToolSpeed, kScoopToolLimit);
    }
    if (auto* scoop = scoopTool.get())
        isShovelUp = ShovelUpAt(scoop->transform().localEulerAngles().z);
}

void ExcavatorToolsWorking::DriveJoint(gw::GameObject* joint, const char* axisName, float speed,
                                       float upper) {
    if (!joint) return;
    const float axis = engine().input().axis(axisName);
    if (!AxisActs(axis)) return;
    const float stored = joint->transform().localEulerAngles().z;
    const float next = NextJointAngle(stored, speed, engine().time().deltaTime, axis, upper);
    gw::Transform& t = joint->transform();
    TurnFreely(stored, next, [&t](float angle) { t.setLocalEulerAngles({0, 0, angle}); });
}

// The base has no angle limit, so its turn is measured from 0 and applied on top of the rotation
// it had at the start of the frame.
void ExcavatorToolsWorking::TurnBase() {
    auto* base = baseRotate.get();
    if (!base) return;
    const float axis = engine().input().axis("Horizontal1");
    if (!AxisActs(axis)) return;
    gw::Transform& t = base->transform();
    const gw::Quat start = t.localRotation();
    TurnFreely(0, baseArmSpeed * engine().time().deltaTime * axis, [&t, start](float angle) {
        t.setLocalRotation(start * gw::Quat::fromEuler({0, 0, angle}));
    });
}

// Measures the pose the joints have at the moment of the call, which is why TurnFreely poses first
// and asks afterwards. Without any boxes to compare the depth is 0 and every turn is free.
float ExcavatorToolsWorking::ArmDepth() const {
    float deepest = 0;
    for (const auto& [object, box] : vehicleParts_) {
        // A machine hidden in this level stops nothing.
        const gw::GameObject* o = object.get();
        if (!o || !o->activeInHierarchy()) continue;
        for (const gw::BoxCollider* part : armParts_)
            deepest = std::max(deepest, gw::penetration(*part, *box));
    }
    return deepest;
}

float ExcavatorToolsWorking::TurnFreely(float from, float to,
                                        const std::function<void(float)>& pose) const {
    // A turn of 2.5 degrees gives 3 pieces of about 0.83; no turn still gives one.
    const int pieces =
        std::max(1, static_cast<int>(std::ceil(std::fabs(to - from) / kLongestPiece)));
    pose(to);
    if (to == from || (pieces == 1 && ArmDepth() <= kContactSlack)) return to;
    // A long turn, or one that ends in another machine (or starts in contact with it): walk up
    // to the contact from where the joint stood, never deeper than it was there.
    pose(from);
    // A joint that starts in contact keeps its present depth as the limit, so it can still turn
    // away.
    const float allowed = std::max(ArmDepth(), kContactSlack);
    float reached = from;
    for (int i = 1; i <= pieces; ++i) {
        // The last piece takes the target itself, so rounding cannot miss a joint's limit.
        const float next =
            i == pieces ? to
                        : from + (to - from) * static_cast<float>(i) / static_cast<float>(pieces);
        pose(next);
        if (ArmDepth() <= allowed) {
            reached = next;
            continue;
        }
        // lo stays a permitted angle and hi a blocked one. From 10 to 11 with contact at 10.4, the
        // tries 10.5, 10.25, 10.375 and 10.4375 leave lo at 10.375.
        float lo = reached, hi = next;
        for (int k = 0; k < kHalvings; ++k) {
            const float mid = (lo + hi) / 2;
            pose(mid);
            (ArmDepth() <= allowed ? lo : hi) = mid;
        }
        // The last try may have been a blocked one, so the permitted pose is set again.
        pose(lo);
        return lo;
    }
    return reached;
}

void ExcavatorToolsWorking::DumperControlCheck() {
    if (!levels::table().rulesFor(engine().store().getInt("levelno")).loadsStones) return;
    auto* arm = bigArm.get();
    if (!GW_WIRED(arm)) return;
    LevelManager* level = LevelManager::instance.get();
    if (!GW_WIRED(level)) return;
    auto* control = level->Dumpar_Control.get();
    if (!GW_WIRED(control)) return;
    const float angle = arm->transform().localEulerAngles().z;
    // Between 20 and 22 degrees the control keeps its state: at 21 it stays hidden on the way up
    // and shown on the way down.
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
