// The engine's own cost per frame, and of the waits it services.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/objects.h"

namespace {

class Counter : public gw::Component {
    GW_COMPONENT(Counter)
public:
    int n = 0;
    void Update() override { ++n; }
};

void BM_FrameWith1000UpdatingComponents(benchmark::State& state) {
    gw::Engine engine;
    engine.scenes().add("Bench", [](gw::Engine& e) {
        for (int i = 0; i < 1000; ++i) e.createObject("o").addComponent<Counter>();
    });
    engine.loadSceneNow(0);
    // One untimed frame first, so that work done only on a new scene's first frame stays out of
    // the figure.
    engine.frame(1.0 / 60);
    for (auto _ : state) engine.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000UpdatingComponents);

class Sleeper : public gw::Component {
    GW_COMPONENT(Sleeper)
public:
    gw::Sequence Loop() {
        // The wait of 0.01 s is shorter than the 1/60 s frame (about 0.0167 s), so it has run out
        // by the next frame. The loop never ends, which keeps all 1000 sequences alive throughout.
        for (;;) co_await gw::WaitSeconds(0.01);
    }
};

void BM_FrameWith1000RunningSequences(benchmark::State& state) {
    gw::Engine engine;
    engine.scenes().add("Bench", [](gw::Engine& e) {
        for (int i = 0; i < 1000; ++i) e.createObject("o").addComponent<Sleeper>();
    });
    engine.loadSceneNow(0);
    for (auto* c : engine.allComponents()) {
        // The cast is unchecked and relies on the scene above adding no component type but
        // Sleeper.
        auto* s = static_cast<Sleeper*>(c);
        s->StartSequence(s->Loop());
    }
    for (auto _ : state) engine.frame(1.0 / 60);
}
BENCHMARK(BM_FrameWith1000RunningSequences);

}  // namespace
