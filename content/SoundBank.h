// The game's sounds, synthesised when first played: nothing is downloaded or shipped as audio
// files.
#pragma once

#include "platform/audio.h"

struct SoundBank {
    gw::ClipRef click;
    gw::ClipRef checkpoint;
    gw::ClipRef rain;
    gw::ClipRef thunder;
    gw::ClipRef music;
    gw::ClipRef engine;
    gw::ClipRef thud;  // a load landing in a dumper's bed
};

// Deterministic: the same samples on every run.
SoundBank makeSoundBank(int sampleRate = 22050);
