// Holding a vehicle's body still and letting it go, and pointing the cameras at it: what the
// level flow asks of the vehicle physics and the views.
#pragma once

#include "platform/objects.h"

namespace vehiclebody {

// Locks every position and rotation axis of the object's body; nothing without a body.
void freeze(gw::GameObject* vehicle);
// Clears every constraint of the object's body.
void release(gw::GameObject* vehicle);
// The point of a vehicle the orbit view looks at: the first child of its "campos"; null when
// the vehicle has no such anchor.
gw::GameObject* lookAtPoint(gw::GameObject* vehicle);
// Makes `target` what the cameras on `camera` show: the follow camera follows it and the orbit
// camera looks at its look-at point, so the dashboard reads the vehicle driven from the start.
void aimCameras(gw::GameObject* camera, gw::GameObject* target);

}  // namespace vehiclebody
