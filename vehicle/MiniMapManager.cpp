// Besides the minimap-target event (which nothing in the game raises), the minimap follows the
// vehicle switch, so the map shows the vehicle the player was just given, and in the levels with
// an extra vehicle (which switch nothing) it follows that vehicle once the setup has shown it.
#include "vehicle/MiniMapManager.h"

#include "core/EventManager.h"
#include "platform/store.h"
#include "vehicle/LevelVehicles.h"

void MiniMapManager::OnEnable() {
    EventManager::MiniMapTargetEvent.Subscribe(this, &MiniMapManager::setTarget);
    EventManager::SwitchVehicleControlsEvent.Subscribe(this, &MiniMapManager::setTarget);
}

void MiniMapManager::OnDisable() {
    EventManager::MiniMapTargetEvent.Unsubscribe(this, &MiniMapManager::setTarget);
    EventManager::SwitchVehicleControlsEvent.Unsubscribe(this, &MiniMapManager::setTarget);
}

void MiniMapManager::Start() {
    int levelno = engine().store().getInt("levelno");
    if (levelvehicles::extraVehicleIndex(levelno) >= 0) extraVehicleLevel = levelno;
}

void MiniMapManager::Update() {
    if (extraVehicleLevel == 0) return;
    if (gw::GameObject* extra = levelvehicles::shownExtraVehicle(extraVehicleLevel)) {
        extraVehicleLevel = 0;
        setTarget(extra);
    }
}

void MiniMapManager::setTarget(gw::GameObject* vehicle) {
    if (!vehicle) return;
    // The old target's marker stays lit; only the new one is switched on.
    if (gw::GameObject* point = vehicle->findChild("VMapPoint"))
        if (gw::GameObject* marker = point->child(0)) marker->setActive(true);
    if (gw::MiniMap* map = target.get()) map->target = vehicle;
}

void MiniMapManager::Describe(gw::ClassBuilder<MiniMapManager>& c) {
    GW_FIELD(c, target);
    c.op("setTarget", &MiniMapManager::setTarget);
}
