/*
 * Start puts the light out and runs Storm as a sequence: an endless loop that waits, flashes the
 * light and then plays the thunder. Each co_await hands control back until its time is up, so the
 * loop never holds up a frame.
 */
#include "audio/LightningEffect.h"

#include "platform/device.h"
#include "platform/engine.h"

namespace {
constexpr float kThunderDelay = 0.5f;
}

void LightningEffect::Start() {
    SetLight(false);
    StartSequence(Storm());
}

void LightningEffect::SetLight(bool on) {
    if (gw::Light* light = lightningLight.get()) light->setEnabled(on);
}

float LightningEffect::StrikeDelay() {
    return engine().device().random().range(minStrikeDelay, maxStrikeDelay);
}

gw::Sequence LightningEffect::Storm() {
    gw::Random& random = engine().device().random();
    co_await gw::WaitSeconds(StrikeDelay());
    for (;;) {
        flashCount = random.range(2, 4);
        for (flashIndex = 0; flashIndex < flashCount; ++flashIndex) {
            SetLight(true);
            co_await gw::WaitSeconds(random.range(0.05f, 0.15f));
            SetLight(false);
            co_await gw::WaitSeconds(random.range(0.05f, 0.2f));
        }
        if (thunderAudio) {
            co_await gw::WaitSeconds(kThunderDelay);
            // The reference is resolved again after the wait, so a source that has gone in the
            // meantime is skipped instead of being called.
            if (gw::AudioSource* source = thunderAudio.get()) source->Play();
        }
        co_await gw::WaitSeconds(StrikeDelay());
    }
}

void LightningEffect::Describe(gw::ClassBuilder<LightningEffect>& c) {
    GW_FIELD(c, lightningLight);
    GW_FIELD(c, thunderAudio);
    GW_FIELD(c, minStrikeDelay);
    GW_FIELD(c, maxStrikeDelay);
}
