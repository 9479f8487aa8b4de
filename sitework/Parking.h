// A vehicle's parking collider, for vehicles whose body sits higher in the hierarchy: reaching
// the parking zone starts the parking scene; checkpoints advance the route. Water means nothing.
#pragma once

#include "platform/objects.h"
#include "platform/physics/physics.h"

class Parking : public gw::Component {
    GW_COMPONENT(Parking)
public:
    void OnTriggerEnter(gw::Collider& other) override;

    static void Describe(gw::ClassBuilder<Parking>& c);
};
