// The cut scene runs on game-time waits so the end-of-level time stop freezes it like the rest.
#include "sitework/FinishPointHandling.h"

#include "core/EventManager.h"
#include "core/LevelTable.h"
#include "platform/physics/physics.h"
#include "platform/store.h"

void FinishPointHandling::OnEnable() {
    EventManager::AutoParkEvent.Subscribe(this, &FinishPointHandling::AutoParkVehicle);
}

void FinishPointHandling::OnDisable() {
    EventManager::AutoParkEvent.Unsubscribe(this, &FinishPointHandling::AutoParkVehicle);
}

void FinishPointHandling::AutoParkVehicle(gw::GameObject* vehicleObj, gw::GameObject* parkingObj) {
    // No guard against a second raise: each one plays its own scene and completes again, which
    // the outcome manager ignores.
    StartSequence(
        ParkScene(gw::Ref<gw::GameObject>(vehicleObj), gw::Ref<gw::GameObject>(parkingObj)));
}

void FinishPointHandling::Show(const std::vector<gw::Ref<gw::GameObject>>& list,
                               std::size_t index) {
    if (index < list.size())
        if (auto* o = list[index].get()) o->setActive(true);
}

void FinishPointHandling::ShowCutSceneVehicle(int levelno, gw::GameObject* vehicleObj) {
    // In the extra-vehicle levels the event may come from a collider below the vehicle, so the
    // whole vehicle (the object holding the body) goes.
    auto hideWholeVehicle = [vehicleObj] {
        if (!vehicleObj) return;
        if (auto* body = vehicleObj->getComponentInParent<gw::Rigidbody>())
            body->gameObject().setActive(false);
    };
    const levels::CutScene& scene = levels::table().rulesFor(levelno).cutScene;
    if (!scene.machine) return;
    // The parked copies stand in the order of the machines; the dumper's loads are 0 stones,
    // 1 pipes, the new dumper's 0 stones.
    const levels::Machine machine = *scene.machine;
    const bool extra = machine != levels::Machine::Dumper && machine != levels::Machine::Excavator;
    if (extra) hideWholeVehicle();
    Show(vehiclesInCutScene, static_cast<std::size_t>(machine));
    if (machine == levels::Machine::Dumper) {
        if (scene.load == levels::Load::Stones) Show(dumperLoads, 0);
        if (scene.load == levels::Load::Pipes) Show(dumperLoads, 1);
    }
    if (machine == levels::Machine::NewDumper && scene.load == levels::Load::Stones)
        Show(truckLoads, 0);
}

gw::Sequence FinishPointHandling::ParkScene(gw::Ref<gw::GameObject> vehicleObj,
                                            gw::Ref<gw::GameObject> parkingObj) {
    // Local values are copied: the zone and this object share a parent frame in the scenes.
    if (auto* zone = parkingObj.get()) {
        transform().setLocalPosition(zone->transform().localPosition());
        transform().setLocalRotation(zone->transform().localRotation());
    }
    co_await gw::WaitSeconds(kMoveSeconds);

    if (auto* o = fadeInOut.get()) o->setActive(true);
    if (auto* o = parkingPoint.get()) o->setActive(true);
    if (auto* o = vehicleObj.get()) o->setActive(false);
    if (auto* o = parkingObj.get()) o->setActive(false);
    auto& store = engine().store();
    ShowCutSceneVehicle(store.getInt("levelno"), vehicleObj.get());
    if (store.getString("Mode_selection") == "RainyMode")
        if (auto* o = rainBasic.get()) o->setActive(true);
    if (auto* o = cameraParent.get()) o->setActive(true);
    if (auto* o = followCam.get()) o->setActive(false);
    if (auto* o = controlsUI.get()) o->setActive(false);
    co_await gw::WaitSeconds(kPlaySeconds);

    if (auto* o = parkingPoint.get()) o->setActive(false);
    co_await gw::WaitSeconds(kCloseSeconds);

    if (auto* o = fadeInOut.get()) o->setActive(false);
    EventManager::GameCompleteEvent.Raise();
}

void FinishPointHandling::Describe(gw::ClassBuilder<FinishPointHandling>& c) {
    GW_FIELD(c, fadeInOut);
    GW_FIELD(c, followCam);
    GW_FIELD(c, controlsUI);
    GW_FIELD(c, parkingPoint);
    GW_FIELD(c, cameraParent);
    GW_FIELD(c, rainBasic);
    GW_FIELD(c, vehiclesInCutScene);
    GW_FIELD(c, dumperLoads);
    GW_FIELD(c, truckLoads);
}
