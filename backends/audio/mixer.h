// The sound mixer: every playing voice resampled to the output rate, with per-voice gain and
// pitch, short fades at start and stop, and a master gain. Pure: no device, no threads, no clock
// but the samples it writes, so tests can drive it directly.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace gw {

// Mono samples and the rate they were made at.
struct MixClip {
    std::shared_ptr<const std::vector<float>> samples;
    float sampleRate = 0;
    bool empty() const { return !samples || samples->empty() || !(sampleRate > 0); }
};

class Mixer {
public:
    using SourceId = std::uint64_t;

    // Fade lengths, seconds: long enough that no start or stop clicks, short enough to be heard
    // as instant.
    static constexpr float kFadeIn = 0.005f;
    static constexpr float kFadeOut = 0.012f;
    // Time over which a gain change (a volume setting, a distance) is spread.
    static constexpr float kGainGlide = 0.02f;

    explicit Mixer(int outputRate);

    int outputRate() const { return rate_; }

    // Starts the clip on the source. Its main voice (oneShot false) replaces the one playing,
    // which fades out; one-shots play over it and over each other.
    void play(SourceId source, const MixClip& clip, bool loop, bool oneShot);
    // Fades out the source's main voice; its one-shots play out.
    void stop(SourceId source);
    // Fades out every voice of the source (it is gone).
    void drop(SourceId source);
    // Volume (0..) and pitch (playback speed) of every voice of the source.
    void setGain(SourceId source, float gain);
    void setPitch(SourceId source, float pitch);
    // Applies to the whole output, glided like any gain (0 silences without a click).
    void setMasterGain(float gain);

    // Adds nothing: writes `frames` interleaved frames of `channels` channels (the same signal
    // on each), clamped to [-1, 1].
    void mix(float* out, int frames, int channels);

    int voiceCount() const { return static_cast<int>(voices_.size()); }
    bool sourcePlaying(SourceId source) const;

private:
    struct Voice {
        SourceId source = 0;
        MixClip clip;
        bool loop = false;
        bool oneShot = false;
        double position = 0;  // in clip samples
        float envelope = 0;   // fade level 0..1
        bool stopping = false;
        float gain = 1, targetGain = 1;
        float pitch = 1;
    };
    struct SourceState {
        SourceId source = 0;
        float gain = 1;
        float pitch = 1;
    };
    SourceState& state(SourceId source);
    // One output sample of the voice; false once it has ended.
    bool next(Voice& v, float& sample);

    int rate_;
    float fadeInStep_, fadeOutStep_, glideStep_;
    std::vector<Voice> voices_;
    std::vector<SourceState> sources_;
    float master_ = 1, targetMaster_ = 1;
};

}  // namespace gw
