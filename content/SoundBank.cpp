// Small synthesisers: tones with envelopes, filtered noise for rain and thunder.
#include "content/SoundBank.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Builds each clip as a buffer of mono samples computed from formulas, then wraps it with its name
// and length. Pitched sounds come from decaying or steady sine sums, rain and thunder from
// pseudo-random noise smoothed by a running average. Nothing depends on a clock or an outside
// seed, so a given rate yields the same buffers each time.
constexpr float kTwoPi = 6.28318530718f;

// A 32-bit linear congruential generator whose unsigned arithmetic wraps by design. The top 24
// bits divided by 2^23 give 0 up to just under 2, so results lie from -1 up to but not including
// 1.
struct Noise {
    std::uint32_t s = 12345;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
};

// The length must be taken before the samples are moved out below; 44100 samples at 22050 give 2
// seconds. The rate must not be zero.
gw::ClipRef clip(const char* name, std::vector<float> samples, int rate) {
    auto c = std::make_shared<gw::AudioClip>();
    c->name = name;
    c->length = static_cast<float>(samples.size()) / static_cast<float>(rate);
    c->samples = std::make_shared<const std::vector<float>>(std::move(samples));
    return c;
}

std::vector<float> tone(int rate, float seconds, std::initializer_list<float> freqs, float decay) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float v = 0;
        int k = 0;
        // The k-th frequency is weighted 1/k, so three of them sum to at most 1.84, and the 0.4
        // gain keeps the peak below 0.74.
        for (float f : freqs) v += std::sin(kTwoPi * f * t) / static_cast<float>(++k);
        out[i] = 0.4f * v * std::exp(-decay * t);
    }
    return out;
}

}  // namespace

SoundBank makeSoundBank(int rate) {
    SoundBank b;
    b.click = clip("click", tone(rate, 0.06f, {1800.0f}, 60.0f), rate);
    b.checkpoint = clip("checkpoint", tone(rate, 0.6f, {880.0f, 1320.0f, 1760.0f}, 6.0f), rate);
    {
        Noise n;
        std::vector<float> rain(static_cast<std::size_t>(2.0f * rate));
        float lp = 0;
        for (auto& s : rain) {
            // One-pole low-pass: the value moves 35% of the way to each noise sample, so it never
            // leaves the noise's own range.
            lp += 0.35f * (n.next() - lp);
            s = 0.25f * lp;
        }
        b.rain = clip("rain", std::move(rain), rate);
    }
    {
        Noise n;
        std::vector<float> th(static_cast<std::size_t>(2.5f * rate));
        float lp = 0;
        for (std::size_t i = 0; i < th.size(); ++i) {
            float t = static_cast<float>(i) / rate;
            // A 2% step removes far more of the high frequencies than the rain's filter and leaves
            // a weak signal, hence the gain of 6 below.
            lp += 0.02f * (n.next() - lp);
            th[i] = 6.0f * lp * std::exp(-1.6f * t);
        }
        b.thunder = clip("thunder", std::move(th), rate);
    }
    {
        // Eight bars of a slow arpeggio, seamless at the loop point.
        const float notes[] = {220.0f,  277.18f, 329.63f, 440.0f,
                               329.63f, 277.18f, 246.94f, 293.66f};
        std::vector<float> m;
        for (float f : notes) {
            // Each note lasts half a second with its octave at half weight, and has faded to about
            // 22% (e^-1.5) when the next begins.
            auto bar = tone(rate, 0.5f, {f, f * 2}, 3.0f);
            m.insert(m.end(), bar.begin(), bar.end());
        }
        b.music = clip("music", std::move(m), rate);
    }
    {
        std::vector<float> e(static_cast<std::size_t>(1.0f * rate));
        for (std::size_t i = 0; i < e.size(); ++i) {
            float t = static_cast<float>(i) / rate;
            // 40 and 80 Hz both complete whole cycles in one second, so the end meets the start
            // without a jump when looped.
            e[i] = 0.2f * (std::sin(kTwoPi * 40 * t) + 0.5f * std::sin(kTwoPi * 80 * t));
        }
        b.engine = clip("engine", std::move(e), rate);
    }
    return b;
}
