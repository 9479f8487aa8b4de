// Follows the vehicle-switch event; the cameras sit on this component's own object. The orbit
// camera is aimed only while it looks at nothing yet (the level's first vehicle): after that the
// camera button retargets it, so the view shown keeps its vehicle until the next press.
#include "content/FollowCameraTarget.h"

#include "core/EventManager.h"
#include "core/VehicleBody.h"
#include "kit/vehicle_kit.h"

// The subscription lasts as long as the component is enabled, so a switch event reaches Aim then
// and not after disabling.
void FollowCameraTarget::OnEnable() {
    EventManager::SwitchVehicleControlsEvent.Subscribe(this, &FollowCameraTarget::Aim);
}

void FollowCameraTarget::OnDisable() {
    EventManager::SwitchVehicleControlsEvent.Unsubscribe(this, &FollowCameraTarget::Aim);
}

void FollowCameraTarget::Aim(gw::GameObject* vehicle) {
    if (auto* follow = gameObject().getComponent<gw::FollowCamera>()) follow->target = vehicle;
    if (auto* orbit = gameObject().getComponent<gw::OrbitCamera>())
        if (!orbit->target) orbit->target = vehiclebody::lookAtPoint(vehicle);
}

void FollowCameraTarget::Describe(gw::ClassBuilder<FollowCameraTarget>& c) {
    c.op("Aim", &FollowCameraTarget::Aim);
}
