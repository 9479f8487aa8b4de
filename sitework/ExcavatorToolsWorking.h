// The excavator arm: four joints driven by the tool joysticks, and the bucket attitude that the
// digging probe and the terrain deformation read every frame.
#pragma once

#include "platform/objects.h"

class ExcavatorToolsWorking : public gw::Component {
    GW_COMPONENT(ExcavatorToolsWorking)
public:
    gw::Ref<gw::GameObject> bigArm;
    gw::Ref<gw::GameObject> smallArm;
    gw::Ref<gw::GameObject> scoopTool;
    gw::Ref<gw::GameObject> baseRotate;
    float bigArmSpeed = 25;
    float smallArmSpeed = 25;
    float baseArmSpeed = 25;
    float scoopToolSpeed = 25;

    // True while the bucket joint lies in 0..80 degrees: curled, holding a load.
    static bool isShovelUp;

    static constexpr float kAxisThreshold = 0.5f;
    static constexpr float kBigArmLimit = 55.0f;
    static constexpr float kSmallArmLimit = 118.0f;
    static constexpr float kScoopToolLimit = 125.0f;
    static constexpr float kShovelUpLimit = 80.0f;
    // Level 12's dumper control switches with a dead band so it does not flicker.
    static constexpr float kDumperControlOn = 22.0f;
    static constexpr float kDumperControlOff = 20.0f;

    // Whether a joystick value is far enough out to move its joint.
    static bool AxisActs(float axis);
    // The joint's next angle from its stored local Z angle (0..360), clamped to 0..upper.
    static float NextJointAngle(float stored, float speed, float dt, float axis, float upper);
    static bool ShovelUpAt(float bucketAngle);

    void Update() override;

    static void Describe(gw::ClassBuilder<ExcavatorToolsWorking>& c);

private:
    void DriveJoint(gw::GameObject* joint, const char* axisName, float speed, float upper);
    void TurnBase();
    void DumperControlCheck();
};
