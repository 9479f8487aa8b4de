// The testing door's calls: physics callbacks delivered by hand and a drive state set by hand.
#include "platform/physics/testing.h"

#include "platform/physics/internal/physics_world_state.h"
#include "platform/physics/physics.h"
#include "platform/physics/wheeled_vehicle.h"

namespace gw::testhooks {

void deliverTrigger(PhysicsWorld&, TriggerPhase phase, Collider& a, Collider& b) {
    PhysicsWorldState::deliverTriggerBoth(phase, a, b, false);
}

void deliverContact(PhysicsWorld&, Collider& a, Collider& b, Vec3 point) {
    const Vec3 normal = (a.transform().position() - b.transform().position()).normalized();
    PhysicsWorldState::deliverContactBoth(a, b, point, normal, false);
}

void setDriveState(WheeledVehicleController& vehicle, int gear, float engineRpm,
                   float forwardSpeed) {
    vehicle.gear_ = gear;
    vehicle.rpm_ = engineRpm;
    vehicle.forwardSpeed_ = forwardSpeed;
}

}  // namespace gw::testhooks
