// The excavator arm: four joints driven by the tool joysticks, and the bucket attitude that the
// digging probe and the terrain deformation read every frame.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/objects.h"
#include "platform/session.h"

namespace gw {
class BoxCollider;
}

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
    // The other machines of the site: no joint turns the arm into their bodies (the solid box
    // colliders on them and below them: chassis, cab, bed, whether they take part in the
    // physics or only outline a part as it is drawn); the arm stops where it meets them.
    std::vector<gw::Ref<gw::GameObject>> otherVehicles;
    // The arm's parts as they are drawn (objects with a box collider): boom, stick, bucket.
    std::vector<gw::Ref<gw::GameObject>> armOutlines;

    // Kept per game (the engine's session), reached through the names below.
    struct ClassWide {
        bool isShovelUp = false;
    };
    // True while the bucket joint lies in 0..80 degrees: curled, holding a load.
    static constexpr gw::PerGame<&ClassWide::isShovelUp> isShovelUp{};

    static constexpr float kAxisThreshold = 0.5f;
    static constexpr float kBigArmLimit = 55.0f;
    static constexpr float kSmallArmLimit = 118.0f;
    static constexpr float kScoopToolLimit = 125.0f;
    static constexpr float kShovelUpLimit = 80.0f;
    // Level 12's dumper control switches with a dead band so it does not flicker.
    static constexpr float kDumperControlOn = 22.0f;
    static constexpr float kDumperControlOff = 20.0f;
    // How far the arm may reach into another machine (metres): touching is not meeting.
    static constexpr float kContactSlack = 0.01f;
    // A joint turns in pieces of at most this many degrees, so a fast turn or a long frame
    // cannot carry a thin part through a thin wall; a blocked piece is halved this many times to
    // bring the arm up to the contact.
    static constexpr float kLongestPiece = 1.0f;
    static constexpr int kHalvings = 4;

    // Whether a joystick value is far enough out to move its joint.
    static bool AxisActs(float axis);
    // The joint's next angle from its stored local Z angle (0..360), clamped to 0..upper.
    static float NextJointAngle(float stored, float speed, float dt, float axis, float upper);
    static bool ShovelUpAt(float bucketAngle);

    void Start() override;
    void Update() override;

    static void Describe(gw::ClassBuilder<ExcavatorToolsWorking>& c);

private:
    void DriveJoint(gw::GameObject* joint, const char* axisName, float speed, float upper);
    void TurnBase();
    void DumperControlCheck();
    // How deep the arm's solid parts reach into the other machines where they stand now.
    float ArmDepth() const;
    // Moves a joint from `from` to `to` through `pose`, as far as it goes without taking the
    // arm deeper into another machine than it is now; returns where it stopped.
    float TurnFreely(float from, float to, const std::function<void(float)>& pose) const;

    // Read when the scene starts: the arm's boxes, and the other machines' solid boxes.
    std::vector<gw::BoxCollider*> armParts_;
    std::vector<std::pair<gw::Ref<gw::GameObject>, gw::BoxCollider*>> vehicleParts_;
};
