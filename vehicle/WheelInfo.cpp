// Copying out of the controller keeps the game's record independent of the kit's layout.
#include "vehicle/WheelInfo.h"

WheelInfo WheelInfo::From(const gw::Wheel& wheel) {
    return {wheel.collider, wheel.visual, wheel.torque, wheel.brakeTorque, wheel.slip};
}
