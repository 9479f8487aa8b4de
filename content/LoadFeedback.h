// What the player feels when a load lands in the dumper's bed: a thud, the view shakes a little
// and a pad or a phone buzzes, unless the settings turn that feedback off.
#pragma once

#include "platform/audio.h"
#include "platform/objects.h"

class LoadFeedback : public gw::Component {
    GW_COMPONENT(LoadFeedback)
public:
    float shakeMetres = 0.15f;
    float shakeSeconds = 0.35f;
    float buzzStrength = 0.6f;
    float buzzSeconds = 0.25f;
    gw::Ref<gw::AudioSource> thud;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(gw::ClassBuilder<LoadFeedback>& c);

private:
    void Landed();
};
