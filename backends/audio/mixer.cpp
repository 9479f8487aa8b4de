// Linear interpolation between clip samples is enough for the game's synthesised sounds; the
// envelope and the gain glide are what keep starts, stops and volume changes free of clicks.
#include "backends/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {

// Mixes the playing voices one output frame at a time into a single mono signal copied to every
// channel. Callers start, stop and adjust sources by id; the settings live per source, so a voice
// started later picks them up, while running voices get them directly. mix() asks next() for each
// voice's sample, sums them, applies the master gain and removes ended voices. Nothing here locks,
// so calls from different threads must be serialised by the owner.
float stepToward(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    if (value > target) return std::max(target, value - step);
    return value;
}

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

// The steps are per output sample, so rate_ has to be initialised before them. At 44100 Hz a full
// fade-in takes about 221 samples and a gain change of 1.0 takes 882; a smaller change finishes
// sooner.
Mixer::Mixer(int outputRate)
    : rate_(outputRate > 0 ? outputRate : 44100),
      fadeInStep_(1.0f / (kFadeIn * static_cast<float>(rate_))),
      fadeOutStep_(1.0f / (kFadeOut * static_cast<float>(rate_))),
      glideStep_(1.0f / (kGainGlide * static_cast<float>(rate_))) {}

// Creates the entry on first use at gain 1 and pitch 1. The reference is good only until sources_
// next grows or shrinks.
Mixer::SourceState& Mixer::state(SourceId source) {
    for (auto& s : sources_)
        if (s.source == source) return s;
    sources_.push_back({source, 1, 1});
    return sources_.back();
}

// The old main voice is only marked as stopping, so it fades out under the new one. An empty clip
// therefore still stops the source, and past this check next() can rely on having samples.
void Mixer::play(SourceId source, const MixClip& clip, bool loop, bool oneShot) {
    if (!oneShot) stop(source);
    if (clip.empty()) return;
    const SourceState& s = state(source);
    Voice v;
    v.source = source;
    v.clip = clip;
    v.loop = loop && !oneShot;
    v.oneShot = oneShot;
    // Starting at the target avoids an audible glide from the default gain of 1.
    v.gain = v.targetGain = s.gain;
    v.pitch = s.pitch;
    voices_.push_back(std::move(v));
}

void Mixer::stop(SourceId source) {
    for (auto& v : voices_)
        if (v.source == source && !v.oneShot) v.stopping = true;
}

void Mixer::drop(SourceId source) {
    for (auto& v : voices_)
        if (v.source == source) v.stopping = true;
    // The fading voices keep their own gain and pitch, so the source's entry can go at once.
    std::erase_if(sources_, [source](const SourceState& s) { return s.source == source; });
}

void Mixer::setGain(SourceId source, float gain) {
    gain = std::max(0.0f, finiteOr(gain, 0));
    state(source).gain = gain;
    for (auto& v : voices_)
        if (v.source == source) v.targetGain = gain;
}

void Mixer::setPitch(SourceId source, float pitch) {
    // Below a tenth the clip would crawl; a negative speed has no meaning here.
    pitch = std::clamp(finiteOr(pitch, 1), 0.1f, 4.0f);
    state(source).pitch = pitch;
    for (auto& v : voices_)
        if (v.source == source) v.pitch = pitch;
}

void Mixer::setMasterGain(float gain) {
    targetMaster_ = std::max(0.0f, finiteOr(gain, 0));
}

bool Mixer::sourcePlaying(SourceId source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [source](const Voice& v) { return v.source == source && !v.stopping; });
}

bool Mixer::next(Voice& v, float& sample) {
    const std::vector<float>& data = *v.clip.samples;
    const double size = static_cast<double>(data.size());
    if (!v.loop && v.position >= size) return false;

    if (v.stopping) {
        v.envelope -= fadeOutStep_;
        if (v.envelope <= 0) return false;
    } else if (v.envelope < 1) {
        v.envelope = std::min(1.0f, v.envelope + fadeInStep_);
    }
    v.gain = stepToward(v.gain, v.targetGain, glideStep_);

    const auto i = static_cast<std::size_t>(v.position);
    const float frac = static_cast<float>(v.position - static_cast<double>(i));
    const float a = data[i];
    // Past the last sample a clip that does not loop blends towards silence, while a looping one
    // blends into its first sample.
    float b = 0;
    if (i + 1 < data.size())
        b = data[i + 1];
    else if (v.loop)
        b = data[0];
    float level = v.envelope;
    if (!v.loop) {
        // The last few milliseconds of a clip that does not loop fade as a stop does.
        const double left = size - v.position;
        // The output rates cancel out, leaving left / (0.012 * clip rate): for a 22050 Hz clip the
        // fade covers its last 265 or so samples.
        level *= static_cast<float>(
            std::min(1.0, left * static_cast<double>(fadeOutStep_) * static_cast<double>(rate_) /
                              static_cast<double>(v.clip.sampleRate)));
    }
    sample = (a + (b - a) * frac) * v.gain * level;

    // A 22050 Hz clip played at 44100 Hz with pitch 1 moves half a sample per output frame.
    v.position += static_cast<double>(v.clip.sampleRate) / rate_ * static_cast<double>(v.pitch);
    // One step can pass the end of a very short clip more than once, so the position wraps by
    // remainder.
    if (v.loop && v.position >= size) v.position = std::fmod(v.position, size);
    return true;
}

void Mixer::mix(float* out, int frames, int channels) {
    if (frames <= 0 || channels <= 0) return;
    for (int f = 0; f < frames; ++f) {
        float sum = 0;
        bool ended = false;
        for (auto& v : voices_) {
            float s = 0;
            if (next(v, s)) {
                sum += s;
            } else {
                // Erasing here would invalidate the loop over voices_, so removal waits until
                // every voice has been read.
                v.clip.samples.reset();  // marks it ended
                ended = true;
            }
        }
        if (ended) std::erase_if(voices_, [](const Voice& v) { return !v.clip.samples; });
        master_ = stepToward(master_, targetMaster_, glideStep_);
        const float value = std::clamp(sum * master_, -1.0f, 1.0f);
        for (int c = 0; c < channels; ++c) out[f * channels + c] = value;
    }
}

}  // namespace gw
