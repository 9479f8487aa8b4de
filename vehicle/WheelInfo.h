// One wheel of a wheeled vehicle as the game describes it; the controller keeps the live values.
#pragma once

#include "platform/physics/wheeled_vehicle.h"

struct WheelInfo {
    gw::Ref<gw::WheelCollider> collider;
    gw::Ref<gw::GameObject> visual;
    float torque = 0;
    float brakeTorque = 0;
    bool slip = false;

    // A snapshot of one of the controller's wheels.
    static WheelInfo From(const gw::Wheel& wheel);
};
