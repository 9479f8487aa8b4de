// The desktop's sound output: an SDL audio device fed by the mixer with every source the
// engine plays. Installed as the engine's AudioSink; each frame it brings the mixer's gains and
// pitches in line with the sources (volume settings, distance from the listener, engine revs).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "backends/audio/mixer.h"
#include "platform/audio.h"
#include "platform/engine.h"

namespace gw {

class AudioOutput : public EngineModule, public AudioSink {
public:
    struct Options {
        int sampleRate = 44100;
        // Frames per device buffer: 512 at 44.1 kHz is 11.6 ms, so two buffers in flight stay
        // well under 50 ms from a call to the speaker.
        int bufferFrames = 512;
        // Open no device: the mixer is driven by mixInto (tests of the mixing without SDL).
        bool withoutDevice = false;
    };

    explicit AudioOutput(Engine& engine) : AudioOutput(engine, Options{}) {}
    AudioOutput(Engine& engine, Options options);
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // A device is open and playing.
    bool deviceOpen() const { return device_ != 0; }
    // Seconds from a mixer change to the end of the device's buffering, as the device reports.
    double latencySeconds() const;
    int sampleRate() const { return rate_; }

    // Where world sounds are heard from. By default the active object named "Main Camera";
    // without a listener world sounds play at their own volume.
    void setListener(std::function<std::optional<Vec3>()> listener) {
        listener_ = std::move(listener);
    }
    // Silences everything (the window lost focus) and brings it back, with a fade.
    void setSilenced(bool silenced);
    bool silenced() const { return silenced_; }

    // Pulls mixed frames when no device does (Options::withoutDevice).
    void mixInto(float* out, int frames, int channels);

    void frameUpdate() override;
    void played(AudioSource& source, const ClipRef& clip, bool oneShot) override;
    void stopped(AudioSource& source) override;

private:
    struct Tracked {
        Ref<AudioSource> source;
        Mixer::SourceId id = 0;
    };
    bool openDevice(const Options& options);
    Tracked& track(AudioSource& source);
    void refresh(const Tracked& t, const std::optional<Vec3>& listener);
    bool active() const { return device_ != 0 || pullOnly_; }
    static void callback(void* self, unsigned char* stream, int bytes);

    Engine& engine_;
    Mixer mixer_;
    mutable std::mutex mutex_;  // the device's thread mixes while the game changes voices
    std::vector<Tracked> tracked_;
    Mixer::SourceId nextId_ = 1;
    std::function<std::optional<Vec3>()> listener_;
    std::uint32_t device_ = 0;
    int rate_ = 44100;
    int channels_ = 2;
    int bufferFrames_ = 512;
    bool pullOnly_ = false;
    bool silenced_ = false;
};

// How loud a world sound is at `distance` from the listener, before its own volume.
float distanceGain(const AudioSource& source, float distance);

}  // namespace gw
