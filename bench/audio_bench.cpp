// The sound mixer's cost: one device buffer (512 frames, 11.6 ms at 44.1 kHz) with the voices a
// busy level plays at once, and the per-frame sync from the engine's sources.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "backends/audio/audio_output.h"
#include "backends/audio/mixer.h"
#include "platform/audio.h"
#include "platform/engine.h"

namespace {

// One second of a sine at 22050 samples per second, peaking at 0.2. Sample i lies hz * i / 22050
// turns into the wave.
gw::MixClip tone(float hz) {
    auto s = std::make_shared<std::vector<float>>(22050);
    for (std::size_t i = 0; i < s->size(); ++i)
        (*s)[i] = 0.2f * std::sin(6.2831853f * hz * static_cast<float>(i) / 22050.0f);
    return {s, 22050};
}

void BM_MixOneDeviceBuffer(benchmark::State& state) {
    gw::Mixer m(44100);
    const int voices = static_cast<int>(state.range(0));
    for (int v = 0; v < voices; ++v) {
        // Each voice gets its own pitch and tone: with 32 voices the pitch runs from 0.8 to 2.35
        // and the tone from 100 to 1650 Hz. All clips are built here, outside the timed loop.
        m.setPitch(static_cast<gw::Mixer::SourceId>(v), 0.8f + 0.05f * static_cast<float>(v));
        m.play(static_cast<gw::Mixer::SourceId>(v), tone(100.0f + 50.0f * static_cast<float>(v)),
               true, false);
    }
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        m.mix(out.data(), 512, 2);
        benchmark::DoNotOptimize(out.data());
    }
    // Items are sample frames, not floats, so items per second divided by 44100 gives the speed
    // relative to real time.
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixOneDeviceBuffer)->Arg(1)->Arg(8)->Arg(32);

void BM_SyncSourcesPerFrame(benchmark::State& state) {
    gw::Engine e;
    gw::AudioOutput out(e, {.withoutDevice = true});
    auto clip = std::make_shared<gw::AudioClip>();
    clip->name = "hum";
    clip->length = 1;
    clip->samples = std::make_shared<std::vector<float>>(22050, 0.1f);
    // The 32 sources share one clip, so its samples exist once in memory.
    for (int i = 0; i < 32; ++i) {
        auto& s = e.createObject("s").addComponent<gw::AudioSource>();
        s.clip = clip;
        s.loop = true;
        s.spatialBlend = 1;
    }
    e.runFrames(1);
    for (auto* c : e.allComponents())
        if (auto* s = dynamic_cast<gw::AudioSource*>(c)) s->Play();
    // No engine frame runs inside the loop, so the figure holds the sync alone.
    for (auto _ : state) out.frameUpdate();
}
BENCHMARK(BM_SyncSourcesPerFrame);

}  // namespace
