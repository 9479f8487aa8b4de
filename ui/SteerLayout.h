// The steering controls of one driving panel laid out for a steering scheme: the wheel or the
// turn buttons (or neither, when the device's tilt steers) and the brake, which takes the room
// the others leave. A panel coming on screen takes the scheme the vehicles steer with now.
#pragma once

#include "core/GameEnums.h"
#include "platform/objects.h"

class SteerLayout : public gw::Component {
    GW_COMPONENT(SteerLayout)
public:
    gw::Ref<gw::GameObject> SteeringWheel;
    gw::Ref<gw::GameObject> SteerButtons;
    gw::Ref<gw::GameObject> BrakeButton;

    void OnEnable() override;

    // A value outside the enumeration changes nothing.
    void Arrange(eSteerControlType scheme);
    static void Arrange(gw::GameObject* wheel, gw::GameObject* buttons, gw::GameObject* brake,
                        eSteerControlType scheme);
    // The scheme the input stage steers by, from the class-wide steering flags; with none set
    // (nothing chosen yet in this run) the turn buttons steer.
    static eSteerControlType CurrentScheme();

    static void Describe(gw::ClassBuilder<SteerLayout>& c);
};
