// Plays levels with the operator: one run is one level in one mode, started as a scenario
// script would start it, driven by the operator until the result dialog, optionally recorded
// as a script that `groundworks run` plays back to the same end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "harness/scenario_runner.h"

namespace autopilot {

enum class Mode { Career, Rain };

struct Run {
    int level = 1;
    Mode mode = Mode::Career;
};

struct Outcome {
    bool won = false;
    double gameTime = 0;  // from the level's start to its result dialog, every attempt
    int attempts = 0;
    double wallSeconds = 0;
    std::string why;  // why it was lost
};

// The game time a careful player needs at most for the level (the parking scene included), as
// the level data states it.
double budgetFor(int level);

const char* modeName(Mode mode);  // "career" / "rain"
// "career" or "rain"; false for anything else.
bool parseMode(const std::string& word, Mode& out);

// The hooks of the real game, as `groundworks run` uses them.
gw::scenario::GameHooks gameHooks();

// The script lines that set a run up: the saved keys the level selection leaves, the phone,
// and the gameplay scene.
std::string prelude(const Run& run);

struct Played {
    Outcome outcome;
    std::vector<std::string> transcript;  // the run's transcript
    std::string recording;                // the script that plays the run again
};

// Plays one run in this process (the game's class-wide values carry over from earlier runs
// here, as they would in one session of play).
Played play(const Run& run, std::uint64_t seed = 1);

// Plays one run in a child process of its own, so no class-wide value of one run reaches the
// next; with a path, writes the run's recording there.
Outcome playIsolated(const Run& run, const std::string& recordPath = {}, std::uint64_t seed = 1);

// The same in two halves, so several runs can be under way at once.
struct Child {
    int pid = -1;
    int fd = -1;
    std::string failure;  // why no child could be started
};
Child startIsolated(const Run& run, const std::string& recordPath = {}, std::uint64_t seed = 1);
Outcome finishIsolated(Child& child);

// Plays the runs, up to `jobs` at a time, each in its own child process, and hands each
// outcome to `done` in the order of `runs`.
void playAll(const std::vector<Run>& runs, int jobs,
             const std::function<void(const Run&, const Outcome&)>& done);

}  // namespace autopilot
