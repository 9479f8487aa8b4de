// The camera button: alternates between the kit's follow camera and an orbit camera aimed at
// the current vehicle's camera anchor.
#pragma once

#include "kit/vehicle_kit.h"
#include "platform/objects.h"

class CameraController : public gw::Component {
    GW_COMPONENT_NAMED(CameraController, "CameraControler")
public:
    gw::Ref<gw::FollowCamera> cam;
    gw::Ref<gw::OrbitCamera> orbitCam;

    void ChangeCamera();

    static void Describe(gw::ClassBuilder<CameraController>& c);

private:
    void CameraPos(int index);
    // The vehicle the level drives: a player vehicle by the saved index, or the extra vehicle.
    gw::GameObject* currentVehicle() const;

    gw::Ref<gw::GameObject> playerCamPos;
    int count = 0;
};
