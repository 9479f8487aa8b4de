// The mixing core on its own: what a voice puts in the output, fades, pitch, gains and the
// distance rule of world sounds.
#include "backends/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "backends/audio/audio_output.h"
#include "platform/audio.h"
#include "platform/engine.h"

namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530718f;

// The clip carries its own sample rate, which may differ from the mixer's; the phase is computed
// from that rate, so the tone has the asked pitch when played at its own speed.
gw::MixClip sine(float hz, float seconds, float amplitude = 0.5f, int rate = kRate) {
    auto s = std::make_shared<std::vector<float>>(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s->size(); ++i)
        (*s)[i] = amplitude * std::sin(kTwoPi * hz * static_cast<float>(i) / rate);
    return {s, static_cast<float>(rate)};
}

// Mixes one channel. Calls in a row continue the same sound, so a test can change a setting
// between two runs and look at the transition.
std::vector<float> run(gw::Mixer& m, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    m.mix(out.data(), frames, 1);
    return out;
}

// The end is clamped to the buffer, and an empty range gives 0.
float peak(const std::vector<float>& v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float p = 0;
    for (std::size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

// The largest jump between neighbouring samples, which is what is heard as a click. A jump between
// two separate buffers is not seen.
float biggestStep(const std::vector<float>& v) {
    float d = 0;
    for (std::size_t i = 1; i < v.size(); ++i) d = std::max(d, std::fabs(v[i] - v[i - 1]));
    return d;
}

int zeroCrossings(const std::vector<float>& v) {
    int n = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
        if ((v[i - 1] < 0) != (v[i] < 0)) ++n;
    return n;
}

TEST(Mixer, AOneShotPutsItsOwnSamplesInTheOutputAfterTheFadeIn) {
    gw::Mixer m(kRate);
    gw::MixClip click = sine(1800, 0.06f);
    m.play(1, click, false, true);
    std::vector<float> out = run(m, kRate / 10);
    // Between the two fades the voice must equal the clip sample for sample; the added 1 rounds
    // each fade's length up so that no partly faded sample is compared.
    const std::size_t fade = static_cast<std::size_t>(gw::Mixer::kFadeIn * kRate) + 1;
    const std::size_t tail = static_cast<std::size_t>(gw::Mixer::kFadeOut * kRate) + 1;
    for (std::size_t i = fade; i + tail < click.samples->size(); ++i)
        ASSERT_NEAR(out[i], (*click.samples)[i], 1e-5f) << i;
    EXPECT_EQ(peak(out, click.samples->size()), 0.0f);  // and nothing after it
    EXPECT_EQ(m.voiceCount(), 0);
}

TEST(Mixer, StartsAndStopsFadeSoNothingClicks) {
    // A loud low tone started and stopped at its crest: without fades both edges jump by 0.9.
    gw::Mixer m(kRate);
    // A constant signal has no steps of its own, so each change in the output comes from a fade.
    // Keeping steps under 0.01 on the way to 0.9 takes a fade of more than 90 samples.
    auto dc = std::make_shared<std::vector<float>>(kRate, 0.9f);
    m.play(1, {dc, kRate}, true, false);
    std::vector<float> start = run(m, 2000);
    m.stop(1);
    std::vector<float> stop = run(m, 2000);
    EXPECT_LT(biggestStep(start), 0.01f);
    EXPECT_LT(biggestStep(stop), 0.01f);
    EXPECT_NEAR(start.back(), 0.9f, 1e-5f);
    EXPECT_EQ(stop.back(), 0.0f);
    EXPECT_EQ(m.voiceCount(), 0);
}

TEST(Mixer, PlayingASourceAgainReplacesItsVoiceWhileOneShotsOverlapAndOutliveAStop) {
    gw::Mixer m(kRate);
    m.play(1, sine(200, 1), true, false);
    m.play(1, sine(300, 1), true, false);
    // The replaced voice is still mixed while it fades, so the count is read after 2000 frames,
    // about 45 ms.
    run(m, 2000);
    EXPECT_EQ(m.voiceCount(), 1);  // the first faded out
    m.play(1, sine(900, 0.5f), false, true);
    m.play(1, sine(1200, 0.5f), false, true);
    // Stopping the source ends its loop but leaves both one-shots, which last 22050 samples and so
    // are still sounding after the next 2000.
    m.stop(1);
    run(m, 2000);
    EXPECT_EQ(m.voiceCount(), 2);
    EXPECT_FALSE(m.sourcePlaying(2));
}

TEST(Mixer, PitchScalesTheFrequencyAndClipsOfAnyRatePlayAtTheirOwnSpeed) {
    struct Case {
        float pitch;
        int clipRate;
        float expectedHz;
    };
    // The expected frequency depends on the pitch, not on the clip's rate. At pitch 1.5 a 22050 Hz
    // clip advances 0.75 samples per output frame, and its 100 Hz tone comes out at 150 Hz.
    for (Case c : {Case{1, kRate, 100}, Case{2, kRate, 200}, Case{0.5f, kRate, 50},
                   Case{1, 22050, 100}, Case{1.5f, 22050, 150}}) {
        gw::Mixer m(kRate);
        // The pitch is set before the source has any voice, and must be kept for the one that
        // starts next.
        m.setPitch(7, c.pitch);
        m.play(7, sine(100, 1, 0.5f, c.clipRate), true, false);
        std::vector<float> out = run(m, kRate);
        // Two crossings a period over one second.
        EXPECT_NEAR(zeroCrossings(out) / 2.0, c.expectedHz, 2) << c.pitch << " " << c.clipRate;
    }
}

TEST(Mixer, GainChangesGlideAndTheMasterGainSilencesEverything) {
    gw::Mixer m(kRate);
    auto dc = std::make_shared<std::vector<float>>(kRate, 0.5f);
    m.play(1, {dc, kRate}, true, false);
    run(m, 1000);
    // The level goes from 0.5 to 0.5 * 0.2 = 0.1, and has to glide there rather than jump by 0.4.
    m.setGain(1, 0.2f);
    std::vector<float> lowered = run(m, 2000);
    EXPECT_LT(biggestStep(lowered), 0.01f);
    EXPECT_NEAR(lowered.back(), 0.1f, 1e-5f);
    m.setMasterGain(0);
    std::vector<float> silenced = run(m, 2000);
    EXPECT_LT(biggestStep(silenced), 0.01f);
    EXPECT_EQ(silenced.back(), 0.0f);
    // The looping voice lives on under a master gain of 0, so it is heard again at 0.1 without a
    // new play.
    m.setMasterGain(1);
    EXPECT_NEAR(run(m, 2000).back(), 0.1f, 1e-5f);
    // Nonsense from a caller is not a sound.
    m.setGain(1, NAN);
    // A NaN gain has to count as 0; let into the mix, it would turn the output itself into NaN.
    EXPECT_EQ(run(m, 2000).back(), 0.0f);
}

TEST(Mixer, LoudMixesAreClampedAndEmptyClipsPlayNothing) {
    gw::Mixer m(kRate);
    auto dc = std::make_shared<std::vector<float>>(kRate, 0.8f);
    m.play(1, {dc, kRate}, true, false);
    m.play(2, {dc, kRate}, true, false);
    m.play(3, {}, true, false);
    m.play(4, {std::make_shared<std::vector<float>>(), kRate}, false, true);
    std::vector<float> out = run(m, 1000);
    // The two voices sum to 1.6, which is cut to full scale. The clip with no samples pointer and
    // the one with an empty vector add no voice to the count.
    EXPECT_EQ(out.back(), 1.0f);
    EXPECT_EQ(m.voiceCount(), 2);
}

TEST(AudioDistance, WorldSoundsFallWithDistanceAndOthersDoNot) {
    gw::Engine e;
    auto& s = e.createObject("s").addComponent<gw::AudioSource>();
    s.minDistance = 5;
    s.maxDistance = 100;
    struct Case {
        float blend, distance, gain;
    };
    // Up to the minimum distance the gain is 1, beyond it minDistance / distance: 5 / 10 = 0.5 and
    // 5 / 50 = 0.1. At the maximum it drops to 0, not to 0.05. The blend mixes this with 1, so
    // half of each at distance 10 gives 0.75. An unknown (NaN) distance leaves the sound at full
    // gain.
    for (Case c :
         {Case{0, 50, 1}, Case{1, 2, 1}, Case{1, 5, 1}, Case{1, 10, 0.5f}, Case{1, 50, 0.1f},
          Case{1, 100, 0}, Case{1, 1000, 0}, Case{0.5f, 10, 0.75f}, Case{1, NAN, 1}}) {
        s.spatialBlend = c.blend;
        EXPECT_NEAR(gw::distanceGain(s, c.distance), c.gain, 1e-5f) << c.blend << " " << c.distance;
    }
}

TEST(AudioOutput, AWorldSoundIsQuieterFarFromTheListenerAndFollowsItsSourceVolume) {
    gw::Engine e;
    // With no device nothing pulls sound by itself; the test asks for it through mixInto. The
    // output refers to the engine, so it is declared after it and destroyed first.
    gw::AudioOutput out(e, {.withoutDevice = true});
    gw::Vec3 listener{0, 0, 0};
    out.setListener([&] { return std::optional<gw::Vec3>(listener); });
    gw::GameObject& o = e.createObject("horn");
    auto& s = o.addComponent<gw::AudioSource>();
    auto samples = std::make_shared<std::vector<float>>(44100, 0.5f);
    auto clip = std::make_shared<gw::AudioClip>();
    clip->name = "hum";
    clip->length = 1;
    clip->samples = samples;
    s.clip = clip;
    s.loop = true;
    s.spatialBlend = 1;
    s.minDistance = 5;
    e.runFrames(1);
    s.Play();
    // Runs one engine frame after a change to the source, then mixes 2000 stereo frames and reads
    // the last sample, by which time any glide or fade has settled.
    auto level = [&] {
        e.runFrames(1);
        std::vector<float> buf(4000);
        out.mixInto(buf.data(), 2000, 2);
        return buf.back();
    };
    EXPECT_NEAR(level(), 0.5f, 1e-4f);
    o.transform().setPosition({20, 0, 0});
    // At distance 20 the gain is 5 / 20 = 0.25, and 0.25 * 0.5 = 0.125; halving the volume below
    // then gives 0.0625.
    EXPECT_NEAR(level(), 0.125f, 1e-4f);
    s.volume = 0.5f;
    EXPECT_NEAR(level(), 0.0625f, 1e-4f);
    s.Stop();
    EXPECT_EQ(level(), 0.0f);
    s.Play();
    out.setSilenced(true);
    EXPECT_EQ(level(), 0.0f);
    out.setSilenced(false);
    // Silencing does not stop the source: it returns at its former level without another Play.
    EXPECT_NEAR(level(), 0.0625f, 1e-4f);
    // A destroyed source goes quiet too.
    e.destroy(o);
    EXPECT_EQ(level(), 0.0f);
}

}  // namespace
