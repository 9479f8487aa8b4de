// Besides the minimap-target event (which nothing in the game raises), the minimap follows the
// vehicle switch, so the map shows the vehicle the player was just given.
#include "vehicle/MiniMapManager.h"

#include "core/EventManager.h"

void MiniMapManager::OnEnable() {
    EventManager::MiniMapTargetEvent.Subscribe(this, &MiniMapManager::setTarget);
    EventManager::SwitchVehicleControlsEvent.Subscribe(this, &MiniMapManager::setTarget);
}

void MiniMapManager::OnDisable() {
    EventManager::MiniMapTargetEvent.Unsubscribe(this, &MiniMapManager::setTarget);
    EventManager::SwitchVehicleControlsEvent.Unsubscribe(this, &MiniMapManager::setTarget);
}

void MiniMapManager::setTarget(gw::GameObject* vehicle) {
    if (!vehicle) return;
    // The old target's marker stays lit; only the new one is switched on.
    if (gw::GameObject* point = vehicle->findChild("VMapPoint"))
        if (gw::GameObject* marker = point->child(0)) marker->setActive(true);
    if (gw::MiniMap* map = target.get()) map->target = vehicle;
}

void MiniMapManager::Describe(gw::ClassBuilder<MiniMapManager>& c) {
    c.field("target", &MiniMapManager::target);
    c.op("setTarget", &MiniMapManager::setTarget);
}
