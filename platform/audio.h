// Sound clips and sources. Headless runs keep the state and report every call to the trace.
#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"

namespace gw {

struct AudioClip {
    std::string name;
    float length = 1;  // seconds
    // Mono samples for the audio output to come; empty headless.
    std::shared_ptr<const std::vector<float>> samples;
};
using ClipRef = std::shared_ptr<const AudioClip>;
ClipRef makeClip(std::string name, float lengthSeconds);

class AudioSource : public Component {
    GW_COMPONENT(AudioSource)
public:
    ClipRef clip;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;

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
    bool playing_ = false;
    double startedAt_ = 0;
};

}  // namespace gw
