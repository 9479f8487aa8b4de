// The dashboard of the vehicle the orbit camera looks at: rev needle, speed, gear, one toggle
// button per axle, and the ABS / all-wheel-drive toggles.
#pragma once

#include <string>
#include <vector>

#include "kit/vehicle_kit.h"
#include "platform/objects.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/ui.h"

class GUIController : public gw::Component {
    GW_COMPONENT(GUIController)
public:
    gw::Ref<gw::GameObject> rpmNeedle;
    gw::Ref<gw::Text> unitUI;
    gw::Ref<gw::Text> speedUI;
    gw::Ref<gw::Text> gearUI;
    float maxRpm = 10000;
    float maxRpmAngle = 315;
    float zeroRpmAngle = 225;
    bool isMetric = true;
    gw::Ref<gw::GameObject> transaxleButtonPrefab;
    gw::Ref<gw::GameObject> canvas;
    std::vector<gw::Ref<gw::GameObject>> transaxleButtons;
    // Gear labels by the transmission's gear number: reverse, neutral, then 1 to 20.
    std::vector<std::string> gears = DefaultGears();

    void Start() override;
    void Update() override;

    void InitButtons();
    void ToggleAxle(int nr);
    // The argument is the toggle's state and is ignored: the flag is inverted.
    void ToggleAbs(bool toggle);
    void ToggleAwd(bool toggle);
    void levelReset();
    void SetSpeed(float currentSpeed);
    void SetGear(int currentGear);

    // Nearest integer, halves to the even neighbour; saturates instead of overflowing.
    static int RoundHalfEven(float value);
    // World z angle of the needle for an rpm, with this dashboard's scale.
    float NeedleAngle(float rpmValue) const;
    static std::vector<std::string> DefaultGears();

    static void Describe(gw::ClassBuilder<GUIController>& c);

private:
    void SetMeter();
    // The camera whose target the dashboard shows: looked up once, and again only when the
    // camera found before is gone (the lookup scans the whole scene).
    gw::OrbitCamera* mainOrbitCamera() const;
    gw::OrbitCamera* findMainOrbitCamera() const;
    gw::WheeledVehicleController* controller() const;

    gw::Ref<gw::GameObject> vehicle;
    gw::Ref<gw::GameObject> oldVehicle;
    int speed = 0;
    int gear = 0;
    std::string gearText;
    float rpm = 0;
    float targetRpm = 0;
    mutable gw::Ref<gw::OrbitCamera> orbitCamera;
};
