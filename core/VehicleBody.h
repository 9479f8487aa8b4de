// Holding a vehicle's body still and letting it go, and pointing the follow camera: the two
// things the level flow asks of the vehicle physics.
#pragma once

#include "platform/objects.h"

namespace vehiclebody {

// Locks every position and rotation axis of the object's body; nothing without a body.
void freeze(gw::GameObject* vehicle);
// Clears every constraint of the object's body.
void release(gw::GameObject* vehicle);
// Makes `target` what the follow camera on `camera` follows.
void followTarget(gw::GameObject* camera, gw::GameObject* target);

}  // namespace vehiclebody
