// The physics' door for the scenario harness and the tests: what they do to the world that play
// itself never does. The game never includes this header (scripts/check_layers.sh checks).
#pragma once

#include "platform/math.h"

namespace gw {

class Collider;
class PhysicsWorld;
class WheeledVehicleController;
enum class TriggerPhase;

namespace testhooks {

// Calls the trigger callbacks of both sides exactly as a physics step would, without moving
// anything and without touching the world's pair bookkeeping.
void deliverTrigger(PhysicsWorld& world, TriggerPhase phase, Collider& a, Collider& b);
// The same for a contact at `point`; the normal runs from b's object towards a's.
void deliverContact(PhysicsWorld& world, Collider& a, Collider& b, Vec3 point);

// Sets what the drive reports (gear, engine rpm, signed forward speed) until the next physics
// step recomputes it: for scenes without a running world.
void setDriveState(WheeledVehicleController& vehicle, int gear, float engineRpm,
                   float forwardSpeed);

}  // namespace testhooks
}  // namespace gw
