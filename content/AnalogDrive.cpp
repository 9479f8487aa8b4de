// Runs after the button's own press, so the amount replaces the full demand the press wrote;
// a release (amount 0) leaves the buttons' own release to zero the demand.
#include "content/AnalogDrive.h"

#include <cmath>

#include "platform/device.h"
#include "platform/input.h"

void AnalogDrive::Throttle(float demand) {
    if (!std::isfinite(demand) || demand == 0) return;
    for (auto& d : drivers) {
        auto* buttons = d ? d->getComponent<GameController>() : nullptr;
        gw::WheeledVehicleController* car = buttons ? buttons->carControls.get() : nullptr;
        if (car) car->inputs().yAxis = gw::clampf(demand, -1, 1);
    }
}

void AnalogDrive::Steer(const char* source, float demand) {
    if (engine().device().isMobile()) return;
    if (!std::isfinite(demand)) demand = 0;
    // Only a wheeled vehicle steers by the axis; the tracked excavator turns by its buttons.
    bool wheeled = false;
    for (auto& d : drivers)
        if (auto* buttons = d ? d->getComponent<GameController>() : nullptr)
            wheeled = wheeled || buttons->carControls;
    engine().input().setAxis("Horizontal", wheeled ? demand : 0, source);
}

void AnalogDrive::Race(float amount) {
    Throttle(amount);
}
void AnalogDrive::Reverse(float amount) {
    Throttle(-amount);
}
void AnalogDrive::SteerLeft(float amount) {
    Steer("left button", -amount);
}
void AnalogDrive::SteerRight(float amount) {
    Steer("right button", amount);
}

void AnalogDrive::Describe(gw::ClassBuilder<AnalogDrive>& c) {
    c.op("Race", &AnalogDrive::Race);
    c.op("Reverse", &AnalogDrive::Reverse);
    c.op("SteerLeft", &AnalogDrive::SteerLeft);
    c.op("SteerRight", &AnalogDrive::SteerRight);
}
