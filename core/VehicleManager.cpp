// Vehicle switching: the chosen vehicle is tagged, released, placed and shown.
#include "core/VehicleManager.h"

#include <cstddef>

#include "core/EventManager.h"
#include "core/LevelTable.h"
#include "core/VehicleBody.h"
#include "platform/engine.h"
#include "platform/store.h"

void VehicleManager::OnEnable() {
    EventManager::VehicleChangeEvent.Subscribe(this, &VehicleManager::ChangeVehicle);
    EventManager::SwitchToolControlsEvent.Subscribe(this, &VehicleManager::FreezeVehicle);
}

void VehicleManager::OnDisable() {
    EventManager::VehicleChangeEvent.Unsubscribe(this, &VehicleManager::ChangeVehicle);
    EventManager::SwitchToolControlsEvent.Unsubscribe(this, &VehicleManager::FreezeVehicle);
}

void VehicleManager::ChangeVehicle(int index) {
    const int levelno = engine().store().getInt("levelno");
    if (levels::table().rulesFor(levelno).movesTerrainPatch && Terain && Postion)
        Terain->transform().setPosition(Postion->transform().position());

    // An index with no vehicle behind it changes nothing rather than reaching past the list.
    if (index < 0 || static_cast<std::size_t>(index) >= gameObject().childCount()) return;
    gw::GameObject* vehicle = gameObject().child(static_cast<std::size_t>(index));
    currentVehicle = vehicle;
    vehicle->setTag("NewPlayer");
    vehiclebody::release(vehicle);
    EventManager::SwitchVehicleControlsEvent.Raise(vehicle);
    EventManager::saveVehicleIndex = index;
    // The start pose listener may have done anything to the scene; show what is still there.
    if (currentVehicle) currentVehicle->setActive(true);
}

void VehicleManager::FreezeVehicle(bool temp) {
    // A level whose extra vehicle is driven chooses no vehicle: there is nothing to hold.
    gw::GameObject* vehicle = currentVehicle.get();
    if (!vehicle) return;
    if (temp)
        vehiclebody::freeze(vehicle);
    else
        vehiclebody::release(vehicle);
}

void VehicleManager::Describe(gw::ClassBuilder<VehicleManager>& c) {
    GW_FIELD(c, Terain);
    GW_FIELD(c, Postion);
    GW_FIELD(c, currentVehicle);
    c.op("ChangeVehicle", &VehicleManager::ChangeVehicle);
}
