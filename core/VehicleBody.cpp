// The vehicle's body sits on the vehicle's own object; both views on the camera object.
#include "core/VehicleBody.h"

#include "kit/vehicle_kit.h"
#include "platform/physics/physics.h"

namespace vehiclebody {
namespace {
// Sets the constraints on a vehicle's body and points the two camera views at a vehicle. A missing
// vehicle, body, camera or view is passed over, so callers need not test first.
void constrain(gw::GameObject* vehicle, gw::RigidbodyConstraints c) {
    if (!vehicle) return;
    if (auto* body = vehicle->getComponent<gw::Rigidbody>()) body->setConstraints(c);
}
}  // namespace

void freeze(gw::GameObject* vehicle) {
    constrain(vehicle, gw::RigidbodyConstraints::FreezeAll);
}

void release(gw::GameObject* vehicle) {
    constrain(vehicle, gw::RigidbodyConstraints::None);
}

gw::GameObject* lookAtPoint(gw::GameObject* vehicle) {
    gw::GameObject* anchor = vehicle ? vehicle->findChild("campos") : nullptr;
    return anchor && anchor->childCount() > 0 ? anchor->child(0) : nullptr;
}

void aimCameras(gw::GameObject* camera, gw::GameObject* target) {
    if (!camera) return;
    // The two views take different targets: the vehicle itself to follow, but a child of its
    // anchor to orbit, which is null when there is no anchor.
    if (auto* follow = camera->getComponentInChildren<gw::FollowCamera>(true))
        follow->target = target;
    if (auto* orbit = camera->getComponentInChildren<gw::OrbitCamera>(true))
        orbit->target = lookAtPoint(target);
}

}  // namespace vehiclebody
