// The volumes the scene gave its sources are kept, so switching a setting back on restores them.
#include "content/AudioPreferences.h"

#include "platform/engine.h"
#include "platform/store.h"

void AudioPreferences::Start() {
    for (auto& s : music)
        if (s) music_.push_back({s, s->volume});
    for (auto& s : sounds)
        if (s) sounds_.push_back({s, s->volume});
    started_ = true;
    Apply();
}

void AudioPreferences::Apply() {
    if (!started_) return;
    applyTo(music_, engine().store().getInt("music") == 1);
    applyTo(sounds_, engine().store().getInt("sound") == 1);
}

void AudioPreferences::applyTo(std::vector<Source>& sources, bool off) {
    for (Source& s : sources)
        if (gw::AudioSource* a = s.source.get()) a->volume = off ? 0 : s.volume;
}

void AudioPreferences::Describe(gw::ClassBuilder<AudioPreferences>& c) {
    c.op("Apply", &AudioPreferences::Apply);
}
