// The driver's demands of one wheeled vehicle: written by the on-screen pedals and turn buttons,
// completed every physics step from the chosen steering source, the keyboard and the brake.
#pragma once

#include <memory>

#include "platform/physics/wheeled_vehicle.h"

class Inputs : public gw::InputRecord {
public:
    void Main(gw::WheeledVehicleController& controller) override;
    std::unique_ptr<gw::InputRecord> clone() const override {
        return std::make_unique<Inputs>(*this);
    }
};
