// Shifts the track chain's texture with the machine's current speed.
#pragma once

#include <memory>

#include "platform/objects.h"
#include "platform/visuals.h"

class ExcavatorChain : public gw::Component {
    GW_COMPONENT_NAMED(ExcavatorChain, "Excavatorchain")
public:
    std::shared_ptr<gw::Material> chainMaterial;

    void Update() override;

    static void Describe(gw::ClassBuilder<ExcavatorChain>& c);
};
