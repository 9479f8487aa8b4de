// The view index advances even when no vehicle can be aimed at; the cameras then stay as they
// are until a press finds one.
#include "vehicle/CameraController.h"

#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "core/VehicleBody.h"
#include "platform/store.h"
#include "vehicle/LevelVehicles.h"

void CameraController::ChangeCamera() {
    count = count > 0 ? 0 : count + 1;
    CameraPos(count);
}

gw::GameObject* CameraController::currentVehicle() const {
    return levelvehicles::drivenVehicle(engine().store().getInt("levelno"));
}

void CameraController::CameraPos(int index) {
    gw::GameObject* vehicle = currentVehicle();
    if (!vehicle) return;
    gw::GameObject* lookAt = vehiclebody::lookAtPoint(vehicle);
    if (!lookAt) return;
    playerCamPos = lookAt->parent();

    // Both cameras sit on one object; each is found from the other's object.
    gw::FollowCamera* follow = cam.get();
    gw::OrbitCamera* orbit = orbitCam.get();
    if (orbit)
        if (auto* f = orbit->gameObject().getComponent<gw::FollowCamera>()) follow = f;
    if (follow)
        if (auto* o = follow->gameObject().getComponent<gw::OrbitCamera>()) orbit = o;

    if (orbit) orbit->target = lookAt;
    bool followView = index <= 0;
    if (follow) follow->setEnabled(followView);
    if (orbit) orbit->setEnabled(!followView);
}

void CameraController::Describe(gw::ClassBuilder<CameraController>& c) {
    GW_FIELD(c, cam);
    GW_FIELD(c, orbitCam);
    GW_FIELD(c, playerCamPos);
    GW_FIELD(c, count);
    c.op("ChangeCamera", &CameraController::ChangeCamera);
    c.op("CameraPos", &CameraController::CameraPos);
}
