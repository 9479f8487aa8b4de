// Source state and the sound records of the transcript.
#include "platform/audio.h"
#include "platform/engine.h"

namespace gw {

// The lock is held while make_ runs, so a second thread asking meanwhile waits and then shares the
// same vector.
std::shared_ptr<const std::vector<float>> DeferredSamples::get() {
    std::lock_guard lock(mutex_);
    if (!data_) {
        data_ = std::make_shared<const std::vector<float>>(make_());
        // Frees whatever the maker captured. If make_ throws, this is not reached and data_ stays
        // null, so the next call tries again.
        make_ = nullptr;
    }
    return data_;
}

bool DeferredSamples::made() const {
    std::lock_guard lock(mutex_);
    return data_ != nullptr;
}

ClipRef makeClip(std::string name, float lengthSeconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->length = lengthSeconds;
    return c;
}

void AudioSource::record(const char* action, const ClipRef& c) const {
    const Trace& t = engine().trace();
    if (!t.active()) return;
    t.record("sound",
             gameObject().name() + " " + action + " " + (c ? c->name : std::string("none")));
}

AudioSink* AudioSource::sink() const {
    return engine().service<AudioSink>();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    playing_ = true;
    startedAt_ = engine().time().unscaledTime;
    record("play", clip);
    if (AudioSink* s = sink()) s->played(*this, clip, false);
}

void AudioSource::Stop() {
    // Read before the flag is cleared: a clip that has already run out leaves no "stop" in the
    // trace, though the sink is still told.
    bool was = isPlaying();
    playing_ = false;
    if (was) record("stop", clip);
    if (AudioSink* s = sink()) s->stopped(*this);
}

// Leaves playing_ and startedAt_ alone, so a one-shot never shows in isPlaying().
void AudioSource::PlayOneShot(const ClipRef& c) {
    if (!isActiveAndEnabled() || !c) return;
    record("once", c);
    if (AudioSink* s = sink()) s->played(*this, c, true);
}

// playing_ stays true after a clip runs out, so the clock decides: a 2 s clip started at 10 plays
// at 11.9 but not at 12. Without a clip the length is 0.
bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop) return true;
    double len = clip ? clip->length : 0;
    return engine().time().unscaledTime - startedAt_ < len;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    playing_ = false;
    if (AudioSink* s = sink()) s->stopped(*this);
}

}  // namespace gw
