// The view index advances even when no vehicle can be aimed at; the cameras then stay as they
// are until a press finds one.
#include "vehicle/CameraControler.h"

#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "core/VehicleBody.h"
#include "platform/store.h"

namespace {

gw::GameObject* entry(const std::vector<gw::Ref<gw::GameObject>>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

}  // namespace

void CameraControler::ChangeCamera() {
    count = count > 0 ? 0 : count + 1;
    CameraPos(count);
}

gw::GameObject* CameraControler::currentVehicle() const {
    LevelManager* level = LevelManager::instance.get();
    if (!level) return nullptr;
    int levelno = engine().store().getInt("levelno");
    if (levelno == 11 || levelno == 14) return entry(level->NewDumper, 0);
    if (levelno == 13 || levelno == 15) return entry(level->NewDumper, 1);
    return entry(level->Player, EventManager::saveVehicleIndex);
}

void CameraControler::CameraPos(int index) {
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

void CameraControler::Describe(gw::ClassBuilder<CameraControler>& c) {
    GW_FIELD(c, cam);
    GW_FIELD(c, orbitCam);
    GW_FIELD(c, playerCamPos);
    GW_FIELD(c, count);
    c.op("ChangeCamera", &CameraControler::ChangeCamera);
    c.op("CameraPos", &CameraControler::CameraPos);
}
