// Pitches the machines' engine sound with the revs of the vehicle the player drives, so the
// note rises as the truck speeds up and falls back at idle.
#pragma once

#include "platform/audio.h"
#include "platform/engine.h"

class EngineSoundPitch : public gw::Component {
    GW_COMPONENT(EngineSoundPitch)
public:
    float idlePitch = 0.8f;  // at the engine's lowest revs and standing
    float topPitch = 2.0f;   // at its highest

    void Update() override;
    // The pitch for revs `rpm` of an engine turning from minRpm to maxRpm.
    float PitchFor(float rpm, float minRpm, float maxRpm) const;

    static void Describe(gw::ClassBuilder<EngineSoundPitch>& c);
};
