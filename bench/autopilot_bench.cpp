// The operator's thirty runs as `demo --autopilot --all` plays them (each level and mode in a
// process of its own): the wall time of the whole and the ratio of game time to wall time. The
// goal is the thirty levels in under a minute, at 500 times real time or more.
#include <benchmark/benchmark.h>

#include <chrono>

#include "autopilot/Autopilot.h"

namespace {

void AllLevelsBothModes(benchmark::State& state) {
    double game = 0, play = 0;
    int won = 0;
    for (auto _ : state) {
        game = play = 0;
        won = 0;
        for (autopilot::Mode m : {autopilot::Mode::Career, autopilot::Mode::Rain})
            for (int level = 1; level <= 15; ++level) {
                autopilot::Outcome o = autopilot::playIsolated({level, m});
                game += o.gameTime;
                play += o.wallSeconds;
                won += o.won ? 1 : 0;
            }
    }
    state.counters["won"] = won;
    state.counters["game_s"] = game;
    state.counters["play_s"] = play;
    state.counters["game_per_play"] = play > 0 ? game / play : 0;
}
BENCHMARK(AllLevelsBothModes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// One level's frames in this process, without the child process around it.
void OneLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    double game = 0;
    for (auto _ : state) game = autopilot::play({level, autopilot::Mode::Career}).outcome.gameTime;
    state.counters["game_s"] = game;
    state.counters["game_per_wall"] =
        benchmark::Counter(game, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(OneLevel)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
