// Step order matters: the platform axis first, then the steering source, then the clamps, so a
// shake of the phone or a stray axis value never leaves the [-1, 1] range.
#include "vehicle/Inputs.h"

#include <cmath>

#include "platform/device.h"
#include "platform/input.h"
#include "vehicle/Constants.h"
#include "vehicle/SteeringWheelScript.h"

namespace {

float clampDemand(float v) {
    // A non-finite reading (a faulty sensor) must not reach the wheels.
    if (!std::isfinite(v)) return 0;
    return gw::clampf(v, -1, 1);
}

}  // namespace

void Inputs::Main(gw::WheeledVehicleController& controller) {
    gw::Engine& engine = controller.engine();
    gw::Input& input = engine.input();

    // On the phone the turn buttons' last value stands; elsewhere the keyboard or pad steers.
    if (!engine.device().isMobile()) xAxis = input.axis("Horizontal");

    if (Constants::isSteeringWheel)
        xAxis = SteeringWheelScript::GetClampedValue();
    else if (Constants::isSteertilt)
        xAxis = input.tiltX();

    xAxis = clampDemand(xAxis);
    yAxis = clampDemand(yAxis);
    direction = yAxis > 0 ? 1.f : (yAxis < 0 ? -1.f : 0.f);

    // Held, not pressed: a key held over several steps flips the flag at every one of them.
    if (input.key("Q")) controller.allWheelDrive = !controller.allWheelDrive;
    if (input.key("E")) controller.abs = !controller.abs;

    if (BreakPress) {
        controller.brake = true;
        controller.brakeTorque = controller.maxBrakeTorque;
    } else {
        controller.brake = false;
        controller.brakeTorque = 0;
    }
}
