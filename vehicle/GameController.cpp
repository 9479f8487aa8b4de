// carControls follows the vehicle switch (SwitchVehicleControlsEvent). The levels with an extra
// vehicle the player drives raise no switch: there the buttons drive the extra vehicle that the
// level setup placed and showed, looked up on first use.
#include "vehicle/GameController.h"

#include "core/EventManager.h"
#include "platform/store.h"
#include "vehicle/LevelVehicles.h"

namespace {

// The object itself is searched before its children, so a controller on the root wins over one
// nested below it. Null in gives null out, so a failed vehicle lookup can be passed straight in.
gw::WheeledVehicleController* controllerOf(gw::GameObject* vehicle) {
    if (!vehicle) return nullptr;
    if (auto* c = vehicle->getComponent<gw::WheeledVehicleController>()) return c;
    return vehicle->getComponentInChildren<gw::WheeledVehicleController>(true);
}

}  // namespace

void GameController::OnEnable() {
    EventManager::SwitchVehicleControlsEvent.Subscribe(this, &GameController::SetVehicleControls);
}

void GameController::OnDisable() {
    EventManager::SwitchVehicleControlsEvent.Unsubscribe(this, &GameController::SetVehicleControls);
}

// The result is stored even when it is null: a switch to no vehicle, or to one without a
// controller, clears carControls, and the next button press goes through the lookup in record()
// again.
void GameController::SetVehicleControls(gw::GameObject* vehicle) {
    carControls = controllerOf(vehicle);
}

gw::InputRecord* GameController::record() {
    // A failed lookup leaves carControls null, so each later press tries again until the extra
    // vehicle is shown. Once one is found it is kept, and a later switch event replaces it.
    if (!carControls)
        carControls =
            controllerOf(levelvehicles::shownExtraVehicle(engine().store().getInt("levelno")));
    gw::WheeledVehicleController* c = carControls.get();
    return c ? &c->inputs() : nullptr;
}

// Inputs::Main reads yAxis every step without resetting it, so one press lasts until another
// write. Race and reverse share the field and the last write wins: 1, then -1, then 0 on either
// release.
void GameController::RacePressed() {
    if (auto* r = record()) r->yAxis = 1;
}
void GameController::RaceRelease() {
    if (auto* r = record()) r->yAxis = 0;
}
void GameController::ReversePressed() {
    if (auto* r = record()) r->yAxis = -1;
}
void GameController::ReverseRelease() {
    if (auto* r = record()) r->yAxis = 0;
}
// This only raises a flag. Inputs::Main turns it into the brake state and full brake torque at
// each step, and back to zero torque once the flag is false.
void GameController::BreakPressed() {
    if (auto* r = record()) r->BreakPress = true;
}
void GameController::BreakReleased() {
    if (auto* r = record()) r->BreakPress = false;
}
// The value reaches the wheels only on a mobile device with neither the steering wheel nor tilt
// chosen; otherwise Inputs::Main overwrites xAxis in its own step.
void GameController::LeftTurn() {
    auto* r = record();
    if (!r) return;
    engine().log("ButtonPressed");
    r->xAxis = -1;
}
void GameController::RightTurn() {
    auto* r = record();
    if (!r) return;
    engine().log("ButtonReleased");
    r->xAxis = 1;
}
void GameController::Turnreleased() {
    if (auto* r = record()) r->xAxis = 0;
}

void GameController::Restart() {
    // The level restarts from its saved number; the time scale is the caller's business.
    engine().loadScene(engine().activeSceneIndex());
}

void GameController::Describe(gw::ClassBuilder<GameController>& c) {
    GW_FIELD(c, carControls);
    c.op("RacePressed", &GameController::RacePressed);
    c.op("RaceRelease", &GameController::RaceRelease);
    c.op("ReversePressed", &GameController::ReversePressed);
    c.op("ReverseRelease", &GameController::ReverseRelease);
    c.op("BreakPressed", &GameController::BreakPressed);
    c.op("BreakReleased", &GameController::BreakReleased);
    c.op("LeftTurn", &GameController::LeftTurn);
    c.op("RightTurn", &GameController::RightTurn);
    c.op("Turnreleased", &GameController::Turnreleased);
    c.op("Restart", &GameController::Restart);
    c.op("SetVehicleControls", &GameController::SetVehicleControls);
}
