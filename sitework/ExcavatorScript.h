// The tracked excavator's drive: the body swings about one track or the other each frame, the
// track textures scroll and the drive wheels spin with it; F works the cab door, Tab the drive.
#pragma once

#include <memory>

#include "platform/objects.h"
#include "platform/visuals.h"

class ExcavatorScript : public gw::Component {
    GW_COMPONENT(ExcavatorScript)
public:
    gw::Ref<gw::Animator> anim;
    float rotSpeed = 30;
    bool opened = false;
    bool InDriveMode = true;
    float scrollSpeed = 0.5f;
    float offsetL = 0;
    float offsetR = 0;
    bool U = false;
    bool V = true;
    std::shared_ptr<gw::Material> matL;
    std::shared_ptr<gw::Material> matR;
    gw::Ref<gw::GameObject> TreadsL;
    gw::Ref<gw::GameObject> TreadsR;
    gw::Ref<gw::GameObject> leftTread;
    gw::Ref<gw::GameObject> rightTread;
    gw::Ref<gw::GameObject> WheelFrontLeft;
    gw::Ref<gw::GameObject> WheelFrontRight;
    gw::Ref<gw::GameObject> WheelBackLeft;
    gw::Ref<gw::GameObject> WheelBackRight;
    bool Drive = false;
    bool Reverse = false;
    bool leftTurn = false;
    bool rightTurn = false;

    // Wheels turn this many times faster than the body swings.
    static constexpr float kWheelFactor = 4.0f;

    void DriveTogle();
    void DriveForward(bool pressed);
    void DriveReverse(bool pressed);
    // The names are crossed with the flags on purpose: LeftTurn swings left about the left track.
    void LeftTurn(bool pressed);
    void RightTurn(bool pressed);

    void Start() override;
    void Update() override;

    // Signed fractional part: the track offset for a clock value (negative clock for reverse).
    static float TrackOffset(float clockTimesSpeed);

    static void Describe(gw::ClassBuilder<ExcavatorScript>& c);

private:
    enum class Turn { Clockwise, CounterClockwise };
    void Swing(gw::GameObject* pivot, Turn turn, float& offset, float clockTerm,
               gw::GameObject* wheelA, gw::GameObject* wheelB, float wheelFactor);
    void DriveStep();
    void Keys();
    void Textures();
};
