// Time: frames, waits in unscaled and in game time, the frame time.
#include <cmath>

#include "harness/commands/checks.h"
#include "harness/commands/command_table.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/run_context.h"
#include "platform/engine.h"

namespace gw::scenario {

namespace {

// How long `wait-game` waits in unscaled time for the game clock.
constexpr double kWaitGameLimit = 600;

bool parseFrames(LineParser& p, CommandArgs& out) {
    long long n = 0;
    // Zero is allowed and steps no frame.
    if (!p.integer(1, 0, 10000000, n, "N")) return false;
    out = FramesArgs{n};
    return true;
}

// Serves both `frames` and `wait`: framesOf turns either into a frame count before the first step,
// so a change of frame time during the wait does not alter that count.
void runSteps(RunContext& r, const Command& c) {
    const long long n = framesOf(r, c).value_or(0);
    // The end of the run is tested before each step, so a run that is over is not stepped further;
    // the command then simply stops, without failing.
    for (long long i = 0; i < n && !r.over(); ++i) r.step();
}

bool parseWait(LineParser& p, CommandArgs& out) {
    double s = 0;
    if (!p.number(1, s, "S", 0, kMaxWaitSeconds)) return false;
    out = WaitArgs{s};
    return true;
}

// Reads the same range as `wait` but stores its own type, because framesOf must not give a count
// for it: how many frames it takes depends on the time scale.
bool parseWaitGame(LineParser& p, CommandArgs& out) {
    double s = 0;
    if (!p.number(1, s, "S", 0, kMaxWaitSeconds)) return false;
    out = WaitGameArgs{s};
    return true;
}

void runWaitGame(RunContext& r, const Command& c) {
    const double seconds = std::get<WaitGameArgs>(c.args).seconds;
    Engine& e = r.engine();
    // The goal is on the game clock and the limit on the unscaled one. At time scale 0.5,
    // "wait-game 3" takes about 6 unscaled seconds; at 0 the game clock stands still and only the
    // limit ends the loop.
    double target = e.time().time + seconds;
    double began = e.time().unscaledTime;
    // The small margin forgives rounding in the summed frame times, which could otherwise cost one
    // extra frame.
    while (e.time().time < target - 1e-9) {
        // Unlike runSteps, a run that ends here is a failure, since the awaited time was not
        // reached.
        if (r.over()) return r.fail(c, r.whyOver());
        if (e.time().unscaledTime - began >= kWaitGameLimit)
            return r.fail(c, "the game clock advanced only " +
                                 messageNumber(e.time().time - (target - seconds)) +
                                 " s in 600 s (time scale " + messageNumber(e.timeScale()) + ")");
        r.step();
    }
}

bool parseFps(LineParser& p, CommandArgs& out) {
    long long n = 0;
    if (!p.integer(1, 1, 10000, n, "N")) return false;
    out = FpsArgs{static_cast<int>(n)};
    return true;
}

void runFps(RunContext& r, const Command& c) {
    r.setFps(std::get<FpsArgs>(c.args).perSecond);
}

// What a window's frame lasted: a recording of real-time play gives one per frame.
bool parseFrameTime(LineParser& p, CommandArgs& out) {
    double s = 0;
    // The lower bound keeps the frame time above zero, which framesOf relies on to tell a set
    // frame time from none.
    if (!p.number(1, s, "S", 0.001, 1)) return false;
    out = FrameTimeArgs{s};
    return true;
}

void runFrameTime(RunContext& r, const Command& c) {
    r.setFrameSeconds(std::get<FrameTimeArgs>(c.args).seconds);
}

constexpr CommandSpec kCommands[] = {
    {.word = "frames",
     .usage = "frames N",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseFrames,
     .run = runSteps},
    {.word = "wait",
     .usage = "wait S",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseWait,
     .run = runSteps},
    {.word = "wait-game",
     .usage = "wait-game S",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseWaitGame,
     .run = runWaitGame},
    {.word = "fps",
     .usage = "fps N",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseFps,
     .run = runFps,
     .setsTheStage = alwaysSetsTheStage},
    {.word = "frame-time",
     .usage = "frame-time S",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseFrameTime,
     .run = runFrameTime,
     .setsTheStage = alwaysSetsTheStage},
};

}  // namespace

// A frame time above zero takes precedence over the fps. A wait rounds up to whole frames: 0.51 s
// at 60 fps is 30.6, so 31. Taking off 1e-6 first keeps a product that lands a hair above a whole
// number from adding a frame, so 0.5 s stays at 30. Commands of other kinds give nullopt.
std::optional<long long> framesOf(const RunContext& r, const Command& c) {
    if (const auto* frames = std::get_if<FramesArgs>(&c.args)) return frames->count;
    if (const auto* wait = std::get_if<WaitArgs>(&c.args))
        return static_cast<long long>(std::ceil(r.frameSeconds() > 0
                                                    ? wait->seconds / r.frameSeconds() - 1e-6
                                                    : wait->seconds * r.fps() - 1e-6));
    return std::nullopt;
}

std::span<const CommandSpec> timeCommands() {
    return kCommands;
}

}  // namespace gw::scenario
