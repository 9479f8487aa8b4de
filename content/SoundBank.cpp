// Small synthesisers: tones with envelopes, filtered noise for rain and thunder.
#include "content/SoundBank.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

namespace {

// Builds seven short clips from sine tones and filtered noise. makeSoundBank only records each
// clip's name, length and a recipe; the recipe runs later, when the samples are first asked for,
// and clip trims or pads its result to the length already announced. The length and the recipe are
// given separately, so both have to use the same duration and rate. Noise starts from a fixed seed
// in each synthesiser, which keeps the output repeatable.
constexpr float kTwoPi = 6.28318530718f;

// The state wraps at 32 bits, which unsigned arithmetic defines. The top 24 bits, divided by 2^23
// and lowered by 1, give values from -1 up to just under 1.
struct Noise {
    std::uint32_t s = 12345;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
};

// Truncates, so part of a sample is dropped. Lengths and synthesisers both count through here,
// which keeps them equal.
std::size_t sampleCount(float seconds, int rate) {
    return static_cast<std::size_t>(seconds * static_cast<float>(rate));
}

// A clip of `count` samples at `rate`, synthesised by `make` when a sound output first plays it.
gw::ClipRef clip(const char* name, std::size_t count, int rate,
                 std::function<std::vector<float>()> make) {
    auto c = std::make_shared<gw::AudioClip>();
    c->name = name;
    c->length = static_cast<float>(count) / static_cast<float>(rate);
    // The recipe runs after makeSoundBank has returned, so count and make are held by value.
    c->deferred = std::make_shared<gw::DeferredSamples>([count, make = std::move(make)] {
        std::vector<float> samples = make();
        samples.resize(count);  // the length above is the clip's; the synthesiser agrees with it
        return samples;
    });
    return c;
}

// Sums the frequencies at weights 1, 1/2, 1/3 and so on, then fades them exponentially. Three
// frequencies peak at no more than 0.4 * (1 + 0.5 + 0.33), about 0.73, so the sum stays inside the
// -1 to 1 range.
std::vector<float> tone(int rate, float seconds, std::initializer_list<float> freqs, float decay) {
    std::vector<float> out(sampleCount(seconds, rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float v = 0;
        int k = 0;
        for (float f : freqs) v += std::sin(kTwoPi * f * t) / static_cast<float>(++k);
        out[i] = 0.4f * v * std::exp(-decay * t);
    }
    return out;
}

std::vector<float> rainNoise(int rate) {
    Noise n;
    std::vector<float> rain(sampleCount(2.0f, rate));
    float lp = 0;
    for (auto& s : rain) {
        // A one-pole low-pass: each sample moves 35% of the way to the new noise value, which
        // softens the hiss. A smaller factor sounds duller.
        lp += 0.35f * (n.next() - lp);
        s = 0.25f * lp;
    }
    return rain;
}

std::vector<float> thunderRumble(int rate) {
    Noise n;
    std::vector<float> th(sampleCount(2.5f, rate));
    float lp = 0;
    for (std::size_t i = 0; i < th.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        // At 2% per sample only the lowest rumble passes and the level drops sharply, hence the
        // gain of 6 on the next line.
        lp += 0.02f * (n.next() - lp);
        th[i] = 6.0f * lp * std::exp(-1.6f * t);
    }
    return th;
}

// Eight bars of a slow arpeggio, seamless at the loop point.
constexpr float kMusicNotes[] = {220.0f,  277.18f, 329.63f, 440.0f,
                                 329.63f, 277.18f, 246.94f, 293.66f};
constexpr float kMusicBarSeconds = 0.5f;

std::vector<float> music(int rate) {
    std::vector<float> m;
    for (float f : kMusicNotes) {
        // Each note sounds with its octave at half strength, and its decay starts again with each
        // bar.
        auto bar = tone(rate, kMusicBarSeconds, {f, f * 2}, 3.0f);
        m.insert(m.end(), bar.begin(), bar.end());
    }
    return m;
}

// 40 Hz and 80 Hz both complete whole cycles in one second, so the end of the clip meets its start
// without a jump.
std::vector<float> engineHum(int rate) {
    std::vector<float> e(sampleCount(1.0f, rate));
    for (std::size_t i = 0; i < e.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        e[i] = 0.2f * (std::sin(kTwoPi * 40 * t) + 0.5f * std::sin(kTwoPi * 80 * t));
    }
    return e;
}

// A heavy, dull knock: a falling low tone under a burst of muffled noise.
std::vector<float> thudKnock(int rate) {
    Noise n;
    std::vector<float> th(sampleCount(0.35f, rate));
    float lp = 0;
    for (std::size_t i = 0; i < th.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        lp += 0.05f * (n.next() - lp);
        // The pitch is the rate of change of (70 - 40t)t, which is 70 - 80t: it falls from 70 Hz
        // to 42 Hz over the 0.35 seconds.
        const float tone = std::sin(kTwoPi * (70 - 40 * t) * t);
        th[i] = (0.7f * tone + 2.0f * lp) * std::exp(-12.0f * t);
    }
    return th;
}

}  // namespace

SoundBank makeSoundBank(int rate) {
    SoundBank b;
    b.click = clip("click", sampleCount(0.06f, rate), rate,
                   [rate] { return tone(rate, 0.06f, {1800.0f}, 60.0f); });
    b.checkpoint = clip("checkpoint", sampleCount(0.6f, rate), rate, [rate] {
        return tone(rate, 0.6f, {880.0f, 1320.0f, 1760.0f}, 6.0f);
    });
    b.rain = clip("rain", sampleCount(2.0f, rate), rate, [rate] { return rainNoise(rate); });
    b.thunder =
        clip("thunder", sampleCount(2.5f, rate), rate, [rate] { return thunderRumble(rate); });
    // Counted per bar and then multiplied, as music() joins bars that were each truncated. At a
    // rate of 11025 a bar has 5512 samples and the clip 44096, where counting four seconds at once
    // would give 44100.
    b.music = clip("music", std::size(kMusicNotes) * sampleCount(kMusicBarSeconds, rate), rate,
                   [rate] { return music(rate); });
    b.engine = clip("engine", sampleCount(1.0f, rate), rate, [rate] { return engineHum(rate); });
    b.thud = clip("thud", sampleCount(0.35f, rate), rate, [rate] { return thudKnock(rate); });
    return b;
}
