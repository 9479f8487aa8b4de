// Dust thrown up behind a machine's wheels or tracks while it moves over dry ground, mud in the
// rain: plays the particle effect on its own object while the machine it rides on (the first
// body above it) moves faster than a walk, and stops it when it slows. Only looks: nothing the
// game reads changes.
#pragma once

#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/ui.h"

class MachineDust : public gw::Component {
    GW_COMPONENT(MachineDust)
public:
    float minSpeed = 1.5f;  // metres a second before the ground gives off dust
    gw::Color dryColor{0.8f, 0.7f, 0.53f, 0.8f};
    gw::Color wetColor{0.32f, 0.25f, 0.18f, 0.85f};

    void Start() override;
    void Update() override;

    static void Describe(gw::ClassBuilder<MachineDust>& c);
};
