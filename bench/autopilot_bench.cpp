// The operator's thirty runs as `demo --autopilot --all` plays them (each level and mode a game
// of its own, on a thread of its own), one at a time and eight at a time: the wall time of the
// whole and the ratio of game time to wall time. The goal is the thirty levels in under a minute,
// at 500 times real time or more.
#include <benchmark/benchmark.h>

#include <vector>

#include "autopilot/Autopilot.h"

namespace {

// The argument: how many runs at a time (demo --autopilot --all --jobs N).
void AllLevelsBothModes(benchmark::State& state) {
    std::vector<autopilot::Run> runs;
    for (autopilot::Mode m : {autopilot::Mode::Career, autopilot::Mode::Rain})
        for (int level = 1; level <= 15; ++level) runs.push_back({level, m});
    double game = 0;
    int won = 0;
    for (auto _ : state) {
        game = 0;
        won = 0;
        autopilot::playAll(runs, static_cast<int>(state.range(0)),
                           [&](const autopilot::Run&, const autopilot::Outcome& o) {
                               game += o.gameTime;
                               won += o.won ? 1 : 0;
                           });
    }
    state.counters["won"] = won;
    state.counters["game_s"] = game;
    state.counters["game_per_wall"] =
        benchmark::Counter(game, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(AllLevelsBothModes)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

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
