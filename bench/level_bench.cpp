// One frame of each of the fifteen levels while it is being played: the operator drives the
// level's machine (and digs in the digging levels), and once the machine moves (or the bucket is
// in the ground) the frames that follow are timed, without the operator's own thinking. Reported
// as the time of one frame and as times real time; the goal is 1,000x (a 1/60 s frame in under
// 17 us). Also: the time from asking for the gameplay scene to the end of its first frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "autopilot/Operator.h"
#include "hooks/game_hooks.h"
#include "platform/engine.h"
#include "platform/objects.h"
#include "sitework/ExcavatorDigging.h"

namespace {

namespace sc = gw::scenario;

constexpr int kTimedFrames = 300;     // 5 s of game time
constexpr double kMaxWarmUp = 40;     // game seconds to reach the driving state
constexpr double kFrame = 1.0 / 60;   // the runner's frame
constexpr float kMovedEnough = 1.0f;  // metres from where the machine stood

// This thread's processor time: the machine is shared, so wall time says little.
double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

gw::GameObject* playerMachine(gw::Engine& e) {
    if (gw::GameObject* v = e.findWithTag("NewPlayer")) return v;
    for (const char* name : {"NewDumper", "Mixer"})
        if (gw::GameObject* v = e.find(name); v && v->activeInHierarchy()) return v;
    return nullptr;
}

// Lets the operator play, and times the frames between its turns once the level is in its
// driving (or digging) state.
class FrameTimer : public sc::Driver {
public:
    explicit FrameTimer(int level)
        : op_(level, autopilot::budgetFor(level)),
          dig_(autopilot::jobOf(level) == autopilot::Job::Dig),
          stone_(autopilot::jobOf(level) == autopilot::Job::Stone) {}

    bool act(gw::Engine& e, std::vector<std::string>& lines) override {
        const double began = cpuNow();
        if (timing_) {
            spent_ += began - lastEnd_;
            if (++timed_ == kTimedFrames) return false;
        } else if (driving(e)) {
            timing_ = true;
        } else if (e.time().time > kMaxWarmUp) {
            return false;
        }
        const bool more = stone_ ? drive(e, lines) : op_.act(e, lines);
        lastEnd_ = cpuNow();
        return more;
    }

    bool complete() const { return timed_ == kTimedFrames; }
    double perFrame() const { return spent_ / kTimedFrames; }

private:
    // The operator does not lift stones yet: here the player just drives the excavator ahead.
    bool drive(gw::Engine& e, std::vector<std::string>& lines) {
        if (!pressed_ && e.find("RaceButton")) {
            lines.push_back("press name:RaceButton");
            pressed_ = true;
        }
        return true;
    }

    // Driving: the machine has moved from where it stood; digging: the bucket has.
    bool driving(gw::Engine& e) {
        gw::GameObject* m = dig_ ? e.find(ExcavatorDigging::kProbeName) : playerMachine(e);
        if (!m) return false;
        const gw::Vec3 p = m->transform().position();
        if (!placed_) {
            placed_ = true;
            from_ = p;
            return false;
        }
        const gw::Vec3 d{p.x - from_.x, p.y - from_.y, p.z - from_.z};
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > kMovedEnough;
    }

    autopilot::Operator op_;
    bool dig_, stone_;
    bool timing_ = false, placed_ = false, pressed_ = false;
    gw::Vec3 from_{};
    int timed_ = 0;
    double spent_ = 0, lastEnd_ = 0;
};

void LevelFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const sc::GameHooks hooks = gameHooks();
    std::vector<sc::ScriptError> errors;
    const sc::Script script = sc::loadScriptText(
        autopilot::prelude({level, autopilot::Mode::Career}), "bench", hooks, errors);
    if (!errors.empty()) {
        state.SkipWithError(errors.front().text().c_str());
        return;
    }
    double perFrame = 0;
    for (auto _ : state) {
        FrameTimer timer(level);
        sc::runScript(script, hooks, {}, {}, &timer);
        if (!timer.complete()) {
            state.SkipWithError("the level never reached its driving state");
            return;
        }
        perFrame = timer.perFrame();
        state.SetIterationTime(perFrame);
    }
    state.counters["x_realtime"] = perFrame > 0 ? kFrame / perFrame : 0;
}
BENCHMARK(LevelFrame)
    ->DenseRange(1, 15)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Asks for the gameplay scene from the first scene, as the menus do, and times until the end of
// the gameplay scene's first frame (everything built, every Start run).
class ReadyTimer : public sc::Driver {
public:
    bool act(gw::Engine&, std::vector<std::string>& lines) override {
        const double now = cpuNow();
        if (turn_++ == 0) {
            lines.push_back("scene 4");
            asked_ = cpuNow();
            return true;
        }
        ready_ = now - asked_;
        return false;
    }
    double ready() const { return ready_; }

private:
    int turn_ = 0;
    double asked_ = 0, ready_ = 0;
};

void GameplaySceneReady(benchmark::State& state) {
    const sc::GameHooks hooks = gameHooks();
    std::string prelude = autopilot::prelude({1, autopilot::Mode::Career});
    prelude.erase(prelude.find("scene 4"));
    std::vector<sc::ScriptError> errors;
    const sc::Script script = sc::loadScriptText(prelude, "bench", hooks, errors);
    if (!errors.empty()) {
        state.SkipWithError(errors.front().text().c_str());
        return;
    }
    for (auto _ : state) {
        ReadyTimer timer;
        sc::runScript(script, hooks, {}, {}, &timer);
        state.SetIterationTime(timer.ready());
    }
}
BENCHMARK(GameplaySceneReady)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
