// Follows the vehicle-switch event; the camera sits on this component's own object.
#include "content/FollowCameraTarget.h"

#include "core/EventManager.h"
#include "platform/vehicle_kit.h"

// The subscription lasts as long as the component is enabled, so a switch event reaches Aim then
// and not after disabling.
void FollowCameraTarget::OnEnable() {
    EventManager::SwitchVehicleControlsEvent.Subscribe(this, &FollowCameraTarget::Aim);
}

void FollowCameraTarget::OnDisable() {
    EventManager::SwitchVehicleControlsEvent.Unsubscribe(this, &FollowCameraTarget::Aim);
}

void FollowCameraTarget::Aim(gw::GameObject* vehicle) {
    // An object without a follow camera ignores the event; a null vehicle is passed on as the
    // target.
    if (auto* follow = gameObject().getComponent<gw::FollowCamera>()) follow->target = vehicle;
}

void FollowCameraTarget::Describe(gw::ClassBuilder<FollowCameraTarget>& c) {
    c.op("Aim", &FollowCameraTarget::Aim);
}
