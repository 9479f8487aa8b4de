// Listens like every bus component (on while enabled) so the listener lists match the scene.
#include "vehicle/MapManager.h"

#include "core/EventManager.h"

void MapManager::OnEnable() {
    EventManager::MiniMapTargetEvent.Subscribe(this, &MapManager::SetTarget);
}

void MapManager::OnDisable() {
    EventManager::MiniMapTargetEvent.Unsubscribe(this, &MapManager::SetTarget);
}

void MapManager::SetTarget(gw::GameObject* /*vehicle*/) {}

void MapManager::Describe(gw::ClassBuilder<MapManager>& c) {
    c.op("SetTarget", &MapManager::SetTarget);
}
