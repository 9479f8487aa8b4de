// The steering scheme chosen in the how-to-play dialog, read by the vehicle input stage every
// physics step. Class-wide and never saved: a new level keeps the previous choice.
#pragma once

#include "platform/objects.h"
#include "platform/session.h"

class Constants : public gw::Component {
    GW_COMPONENT(Constants)
public:
    // Kept per game (the engine's session), reached through the names below.
    struct ClassWide {
        bool isSteeringWheel = false;
        bool isSteerButton = false;
        bool isSteertilt = false;
    };
    static constexpr gw::PerGame<&ClassWide::isSteeringWheel> isSteeringWheel{};
    static constexpr gw::PerGame<&ClassWide::isSteerButton> isSteerButton{};
    static constexpr gw::PerGame<&ClassWide::isSteertilt> isSteertilt{};

    // The flags for a scheme chosen in the how-to-play dialog (eSteerControlType values): 1 the
    // wheel, 2 the buttons, 3 and anything else tilt. Exactly one flag is true afterwards.
    static void SetSteerScheme(int index);

    static void Describe(gw::ClassBuilder<Constants>& c);
};
