// Runs before the input stage, so the lamps follow the brake flag of the previous step.
#include "vehicle/Lighting.h"

void Lighting::Main(gw::WheeledVehicleController& controller) {
    gw::Light* left = rearLeft.get();
    gw::Light* right = rearRight.get();
    if (!left || !right) return;
    bool bright = controller.gear() <= 0 || controller.brake;
    float intensity = bright ? kBrightIntensity : kDimIntensity;
    left->intensity = intensity;
    right->intensity = intensity;
}
