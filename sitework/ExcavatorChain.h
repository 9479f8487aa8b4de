// Shifts the track chain's texture with the machine's current speed.
#pragma once

#include <memory>

#include "platform/objects.h"
#include "platform/visuals.h"

class Excavatorchain : public gw::Component {
    GW_COMPONENT(Excavatorchain)
public:
    std::shared_ptr<gw::Material> chainMaterial;

    void Update() override;

    static void Describe(gw::ClassBuilder<Excavatorchain>& c);
};
