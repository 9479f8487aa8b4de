// The storm over a rainy level: every few seconds two or three quick flashes of a light, and a
// thunder clap half a second after the last one. Runs by itself from the scene's start.
#pragma once

#include "platform/audio.h"
#include "platform/objects.h"
#include "platform/visuals.h"

class LightningEffect : public gw::Component {
    GW_COMPONENT(LightningEffect)
public:
    gw::Ref<gw::Light> lightningLight;
    // Optional: without it the storm is silent and skips the wait for the thunder.
    gw::Ref<gw::AudioSource> thunderAudio;
    float minStrikeDelay = 6;
    float maxStrikeDelay = 15;

    void Start() override;

    static void Describe(gw::ClassBuilder<LightningEffect>& c);

private:
    gw::Sequence Storm();
    void SetLight(bool on);
    float StrikeDelay();

    int flashCount = 0;
    int flashIndex = 0;
};
