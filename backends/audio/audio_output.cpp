// The SDL side of the sound output and the sync from sources to mixer voices.
#include "backends/audio/audio_output.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace gw {

namespace {

std::optional<Vec3> mainCamera(Engine& engine) {
    if (GameObject* cam = engine.find("Main Camera")) return cam->transform().position();
    return std::nullopt;
}

}  // namespace

// Mixes full volume with an inverse-distance falloff in proportion to the blend. With minDistance
// 2, distance 8 and blend 0.5, the falloff is 2 / 8 = 0.25 and the result 0.5 + 0.5 * 0.25 =
// 0.625.
float distanceGain(const AudioSource& source, float distance) {
    const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    if (blend <= 0 || !std::isfinite(distance)) return 1;
    const float nearest = std::max(source.minDistance, 0.01f);
    float g = 1;
    // Tested first, so maxDistance wins even when it lies inside the minimum distance; the falloff
    // drops straight to 0 there.
    if (distance >= source.maxDistance)
        g = 0;
    else if (distance > nearest)
        g = nearest / distance;
    return 1 - blend + blend * g;
}

// rate_ is read from mixer_, which works because mixer_ is declared before it in the class.
AudioOutput::AudioOutput(Engine& engine, Options options)
    : engine_(engine), mixer_(options.sampleRate), rate_(mixer_.outputRate()) {
    listener_ = [&engine] { return mainCamera(engine); };
    if (options.withoutDevice) {
        pullOnly_ = true;
    } else if (!openDevice(options)) {
        device_ = 0;
    }
    engine_.setService<AudioSink>(this);
    engine_.addModule(this);
}

AudioOutput::~AudioOutput() {
    engine_.removeModule(this);
    // Clears the service only while it still points here, so a sink installed later stays in
    // place.
    if (engine_.service<AudioSink>() == this) engine_.setService<AudioSink>(nullptr);
    if (device_ != 0) {
        // Closing ends the callbacks before the members they use, mixer_ and mutex_, are
        // destroyed.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioOutput::openDevice(const Options& options) {
    auto silent = [this](const std::string& why) {
        engine_.log("No audio device (" + why + "): playing without sound");
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = options.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(std::clamp(options.bufferFrames, 64, 4096));
    want.callback = &AudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts the format and channel count for us; only the rate is taken as given.
    SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        std::string why = SDL_GetError();
        // device_ stays 0 on this path, so the destructor will not undo the SDL_InitSubSystem
        // above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return silent(why);
    }
    {
        std::lock_guard lock(mutex_);
        // The device may run at another rate than asked for, so the mixer is rebuilt at the actual
        // one. The device opens paused, and no callback mixes until it is unpaused below.
        mixer_ = Mixer(have.freq);
        rate_ = have.freq;
        channels_ = want.channels;
        bufferFrames_ = have.samples;
    }
    device_ = id;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

// 512 frames at 44100 Hz give 2 * 512 / 44100, about 23 ms.
double AudioOutput::latencySeconds() const {
    // The buffer being played and the one being filled.
    return 2.0 * bufferFrames_ / rate_;
}

void AudioOutput::callback(void* self, unsigned char* stream, int bytes) {
    auto* out = static_cast<AudioOutput*>(self);
    // The size arrives in bytes: 4096 bytes of stereo floats are 4096 / 4 / 2 = 512 frames.
    const int frames = bytes / static_cast<int>(sizeof(float)) / out->channels_;
    std::lock_guard lock(out->mutex_);
    out->mixer_.mix(reinterpret_cast<float*>(stream), frames, out->channels_);
}

void AudioOutput::mixInto(float* out, int frames, int channels) {
    std::lock_guard lock(mutex_);
    mixer_.mix(out, frames, channels);
}

void AudioOutput::setSilenced(bool silenced) {
    silenced_ = silenced;
    std::lock_guard lock(mutex_);
    mixer_.setMasterGain(silenced ? 0.0f : 1.0f);
}

// Ids count up and are not reused, so a new source cannot inherit a dropped one's voices. The
// returned reference holds only until tracked_ next changes.
AudioOutput::Tracked& AudioOutput::track(AudioSource& source) {
    for (auto& t : tracked_)
        if (t.source.get() == &source) return t;
    tracked_.push_back({Ref<AudioSource>(&source), nextId_++});
    return tracked_.back();
}

// The caller must hold mutex_ and pass an entry whose source is still alive, since it is
// dereferenced unchecked.
void AudioOutput::refresh(const Tracked& t, const std::optional<Vec3>& listener) {
    const AudioSource& s = *t.source;
    float gain = s.volume;
    if (listener && s.spatialBlend > 0)
        gain *= distanceGain(s, (s.transform().position() - *listener).length());
    mixer_.setGain(t.id, gain);
    mixer_.setPitch(t.id, s.pitch);
}

void AudioOutput::played(AudioSource& source, const ClipRef& clip, bool oneShot) {
    if (!active()) return;
    const Tracked& t = track(source);
    MixClip mc;
    if (clip && clip->length > 0) {
        mc.samples = clip->sampleData();
        // The rate follows from the data: 88200 samples over 2 seconds make 44100. Without samples
        // it stays 0 and the clip counts as empty.
        if (mc.samples) mc.sampleRate = static_cast<float>(mc.samples->size()) / clip->length;
    }
    // The listener is looked up before locking, so the device's thread does not wait for the scene
    // search.
    const std::optional<Vec3> listener = listener_ ? listener_() : std::nullopt;
    std::lock_guard lock(mutex_);
    // Gain, pitch and start share one lock, so no buffer is mixed between them.
    refresh(t, listener);
    mixer_.play(t.id, mc, source.loop, oneShot);
}

void AudioOutput::stopped(AudioSource& source) {
    if (!active()) return;
    std::lock_guard lock(mutex_);
    for (const auto& t : tracked_)
        if (t.source.get() == &source) mixer_.stop(t.id);
}

void AudioOutput::frameUpdate() {
    if (!active()) return;
    const std::optional<Vec3> listener = listener_ ? listener_() : std::nullopt;
    std::lock_guard lock(mutex_);
    // Voices of destroyed sources are dropped before their entries are erased, because the entry
    // holds the only link to the mixer id. The refresh comes last, when every remaining source can
    // be dereferenced.
    for (const auto& t : tracked_)
        if (!t.source) mixer_.drop(t.id);
    std::erase_if(tracked_, [](const Tracked& t) { return !t.source; });
    for (const auto& t : tracked_) refresh(t, listener);
}

}  // namespace gw
