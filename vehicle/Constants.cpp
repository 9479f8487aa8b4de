// Class-wide steering flags; all start false, so steering comes from the turn buttons (or the
// keyboard axis on desktop) until the player picks a scheme.
#include "vehicle/Constants.h"

#include "core/GameEnums.h"

void Constants::SetSteerScheme(int index) {
    isSteeringWheel = index == static_cast<int>(eSteerControlType::SteeringWheel);
    isSteerButton = index == static_cast<int>(eSteerControlType::SteeringButton);
    // An index outside the enumeration falls back to tilt, as the dialog always did.
    isSteertilt = !isSteeringWheel && !isSteerButton;
}

void Constants::Describe(gw::ClassBuilder<Constants>& c) {
    GW_FIELD(c, isSteeringWheel);
    GW_FIELD(c, isSteerButton);
    GW_FIELD(c, isSteertilt);
}
