// The on-screen driving panel: race, reverse, brake and turn buttons writing the demands of the
// vehicle the player drives.
#pragma once

#include "platform/objects.h"
#include "platform/physics/wheeled_vehicle.h"

class GameController final : public gw::Component {
    GW_COMPONENT(GameController)
public:
    gw::Ref<gw::WheeledVehicleController> carControls;

    void OnEnable() override;
    void OnDisable() override;

    void RacePressed();
    void RaceRelease();
    void ReversePressed();
    void ReverseRelease();
    void BreakPressed();
    void BreakReleased();
    void LeftTurn();
    void RightTurn();
    void Turnreleased();
    void Restart();

    static void Describe(gw::ClassBuilder<GameController>& c);

private:
    void SetVehicleControls(gw::GameObject* vehicle);
    // The record to write, or null: carControls, or else the extra vehicle the level drives.
    gw::InputRecord* record();
};
