// Sound clips and sources. Headless runs keep the state and report every call to the trace; a
// sound output installed as the engine's AudioSink hears every start and stop as well.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/objects.h"

namespace gw {

// Samples made the first time a sound output asks for them, once, from any thread: a game that
// plays no sound (every headless run) never pays for synthesising its sound bank.
class DeferredSamples {
public:
    explicit DeferredSamples(std::function<std::vector<float>()> make) : make_(std::move(make)) {}
    std::shared_ptr<const std::vector<float>> get();
    bool made() const;

private:
    mutable std::mutex mutex_;
    std::function<std::vector<float>()> make_;
    std::shared_ptr<const std::vector<float>> data_;
};

struct AudioClip {
    std::string name;
    float length = 1;  // seconds
    // Mono samples spread over `length`, given outright or made on first use; neither for a clip
    // that only exists for the trace.
    std::shared_ptr<const std::vector<float>> samples;
    std::shared_ptr<DeferredSamples> deferred;
    std::shared_ptr<const std::vector<float>> sampleData() const {
        return samples ? samples : deferred ? deferred->get() : nullptr;
    }
};
using ClipRef = std::shared_ptr<const AudioClip>;
ClipRef makeClip(std::string name, float lengthSeconds);

class AudioSource;

// Where a sound output learns what the sources play. Volume, pitch and position are read from
// the sources themselves, as often as the output wants.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    // The source starts its clip from the beginning (`oneShot` false) or plays `clip` once
    // over whatever it plays.
    virtual void played(AudioSource& source, const ClipRef& clip, bool oneShot) = 0;
    // The source stops its clip (one-shots already started play out).
    virtual void stopped(AudioSource& source) = 0;
};

class AudioSource final : public Component {
    GW_COMPONENT(AudioSource)
public:
    ClipRef clip;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;
    // Playback speed, 1 = as recorded (an engine's note rises with its revs).
    float pitch = 1;
    // 0 plays the same everywhere; 1 is a world sound, quieter with its distance from the
    // listener: full volume up to minDistance, then falling as minDistance / distance, silent
    // from maxDistance on.
    float spatialBlend = 0;
    float minDistance = 5;
    float maxDistance = 150;

    void Play();
    void Stop();
    // Plays the clip over whatever the source is playing.
    void PlayOneShot(const ClipRef& c);
    // A looping source plays until stopped; any other until its clip's length has passed on
    // the real clock.
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void record(const char* action, const ClipRef& c) const;
    AudioSink* sink() const;
    bool playing_ = false;
    double startedAt_ = 0;
};

}  // namespace gw
