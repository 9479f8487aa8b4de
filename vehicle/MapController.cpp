// Opening and closing do not test the current state: each always lands in its own state, so
// closing after a pause still resumes the game.
#include "vehicle/MapController.h"

#include "ads/AdsManager.h"
#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "core/LevelTable.h"
#include "platform/engine.h"
#include "platform/store.h"

namespace {

// An unset reference is skipped, so a scene that lacks one of these objects still gets the rest of
// the changes.
void show(const gw::Ref<gw::GameObject>& o, bool visible) {
    if (gw::GameObject* p = o.get()) p->setActive(visible);
}

// These controls belong to the level manager and not to this component, so without a running level
// the call does nothing.
void showVehicleControls(bool visible) {
    if (LevelManager* level = LevelManager::instance.get()) show(level->N_V_control, visible);
}

}  // namespace

void MapController::OnEnable() {
    EventManager::AutoParkEvent.Subscribe(this, &MapController::Parked);
    EventManager::GameCompleteEvent.Subscribe(this, &MapController::LevelComplete);
}

void MapController::OnDisable() {
    EventManager::AutoParkEvent.Unsubscribe(this, &MapController::Parked);
    EventManager::GameCompleteEvent.Unsubscribe(this, &MapController::LevelComplete);
}

// The vehicle and zone are ignored: any parking event hides the minimap.
void MapController::Parked(gw::GameObject*, gw::GameObject*) {
    show(minimapCanvas, false);
}

void MapController::LevelComplete() {
    show(minimapCanvas, false);
}

// This can only hide the minimap; a level whose rules allow one keeps whatever state the scene
// gave it.
void MapController::Start() {
    // The digging levels and the stone level have no route to follow on a minimap.
    if (!levels::table().rulesFor(engine().store().getInt("levelno")).minimap)
        show(minimapCanvas, false);
}

// Cross undoes these steps one by one, so an object switched here needs its opposite there, or it
// stays in the map state after closing.
void MapController::zoom() {
    showVehicleControls(false);
    show(mapCamera, true);
    show(minimapCanvas, false);
    show(MainCamera, false);
    show(crossBtn, true);
    show(mainCanvas, false);
    engine().setTimeScale(0);
    if (AdsManager* ads = AdsManager::instance.get()) ads->HideBanner();
}

// Nothing is restored from saved values: zoom records no earlier state, so the time scale becomes
// 1 whatever it was before the map opened.
void MapController::Cross() {
    showVehicleControls(true);
    show(mapCamera, false);
    show(minimapCanvas, true);
    show(MainCamera, true);
    show(crossBtn, false);
    show(mainCanvas, true);
    engine().setTimeScale(1);
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBannerTop();
}

void MapController::Describe(gw::ClassBuilder<MapController>& c) {
    GW_FIELD(c, mainCanvas);
    GW_FIELD(c, minimapCanvas);
    GW_FIELD(c, mapCamera);
    GW_FIELD(c, MainCamera);
    GW_FIELD(c, crossBtn);
    // Only the two button actions are registered here; Parked and LevelComplete are reached
    // through the subscriptions made in OnEnable.
    c.op("zoom", &MapController::zoom);
    c.op("Cross", &MapController::Cross);
}
