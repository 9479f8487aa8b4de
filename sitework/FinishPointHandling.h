// The automatic parking cut scene: fade, swap the player's vehicle for a pre-animated copy on
// the spot, and declare the level complete 6.9 s after the vehicle reached its parking zone.
#pragma once

#include <vector>

#include "platform/objects.h"

class FinishPointHandling : public gw::Component {
    GW_COMPONENT(FinishPointHandling)
public:
    gw::Ref<gw::GameObject> fadeInOut;
    gw::Ref<gw::GameObject> followCam;
    gw::Ref<gw::GameObject> controlsUI;
    gw::Ref<gw::GameObject> parkingPoint;
    gw::Ref<gw::GameObject> cameraParent;
    gw::Ref<gw::GameObject> rainBasic;
    // A parked copy of each machine that parks, in the order of levels::Machine.
    std::vector<gw::Ref<gw::GameObject>> vehiclesInCutScene;
    std::vector<gw::Ref<gw::GameObject>> dumperLoads;
    std::vector<gw::Ref<gw::GameObject>> truckLoads;

    // The cut scene's timeline, in game seconds.
    static constexpr float kMoveSeconds = 0.4f;
    static constexpr float kPlaySeconds = 4.5f;
    static constexpr float kCloseSeconds = 2.0f;

    void OnEnable() override;
    void OnDisable() override;

    void AutoParkVehicle(gw::GameObject* vehicleObj, gw::GameObject* parkingObj);

    static void Describe(gw::ClassBuilder<FinishPointHandling>& c);

private:
    gw::Sequence ParkScene(gw::Ref<gw::GameObject> vehicleObj, gw::Ref<gw::GameObject> parkingObj);
    void ShowCutSceneVehicle(int levelno, gw::GameObject* vehicleObj);
    static void Show(const std::vector<gw::Ref<gw::GameObject>>& list, std::size_t index);
};
