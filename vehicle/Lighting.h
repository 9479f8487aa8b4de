// The rear lamps of one wheeled vehicle: bright while reversing or braking.
#pragma once

#include <memory>

#include "platform/physics/wheeled_vehicle.h"
#include "platform/visuals.h"

class Lighting : public gw::LightingRecord {
public:
    gw::Ref<gw::Light> rearLeft;
    gw::Ref<gw::Light> rearRight;

    static constexpr float kBrightIntensity = 8;
    static constexpr float kDimIntensity = 4;

    void Main(gw::WheeledVehicleController& controller) override;
    std::unique_ptr<gw::LightingRecord> clone() const override {
        return std::make_unique<Lighting>(*this);
    }
};
