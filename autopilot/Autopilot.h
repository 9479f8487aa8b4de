// Plays levels with the operator: one run is one level in one mode, started as a scenario
// script would start it, driven by the operator until the result dialog, optionally recorded
// as a script that `groundworks run` plays back to the same end.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/scenario_runner.h"
#include "platform/store.h"

namespace autopilot {

class Operator;

enum class Mode { Career, Rain };

struct Run {
    int level = 1;
    Mode mode = Mode::Career;
};

struct Outcome {
    bool won = false;
    double gameTime = 0;  // from the level's start to its result dialog, every attempt
    int attempts = 0;
    int stars = 0;  // lit on the result dialog
    double wallSeconds = 0;
    std::string why;  // why it was lost
    // Why the recording asked for was not written (a full disk, a folder that cannot be
    // written); empty when it was, or when none was asked for.
    std::string recordError;
    // The level's time as the result dialog shows it ("0:26.4"); empty when lost.
    std::string time;
};

// The run's line as `demo --autopilot` prints it: level, mode, won or lost, the game time, the
// attempts, the wall time, then the stars and the time of the result dialog when won, or why
// it was lost.
std::string resultLine(const Run& run, const Outcome& outcome);

// The game time a careful player needs at most for the level (the parking scene included), as
// the level data states it.
double budgetFor(int level);
// The level's par time for three stars, as the level data states it (0: none).
double parFor(int level);

const char* modeName(Mode mode);  // "career" / "rain"
// "career" or "rain"; false for anything else.
bool parseMode(const std::string& word, Mode& out);

// Script lines that leave the store, as it is now in `current`, as choosing the run's level and
// mode in the menus would.
std::string chosenLevelLines(const gw::Store& current, const Run& run);
// The same for a fresh game of its own that has got as far as the run's level (it is unlocked).
std::string freshGameLines(const Run& run);

// The script lines that set a run up: a fresh game's saved keys as the menus leave them for the
// level, the phone, and the gameplay scene.
std::string prelude(const Run& run);

struct Played {
    Outcome outcome;
    std::vector<std::string> transcript;  // the run's transcript
    std::string recording;                // the script that plays the run again
};

// Plays one run, a game of its own: nothing an earlier run left class-wide reaches it.
// `frameTimes`: the lengths of the frames in turn, over and over, as a window's real time gives
// them (empty: the runner's 1/60 s).
Played play(const Run& run, std::uint64_t seed = 1, const std::vector<double>& frameTimes = {});

// Plays one run as play() does and, with a path, writes the run's recording there.
Outcome playRecorded(const Run& run, const std::string& recordPath = {}, std::uint64_t seed = 1);

// Plays the runs, up to `jobs` at a time, each on a thread of its own with an engine of its
// own, and hands each outcome to `done` on the calling thread in the order of `runs`.
void playAll(const std::vector<Run>& runs, int jobs,
             const std::function<void(const Run&, const Outcome&)>& done);

// Gives each frame the next of the frame times (`frame-time` where it changes), then asks the
// driver it wraps.
class Paced : public gw::scenario::Driver {
public:
    Paced(gw::scenario::Driver& inner, std::vector<double> frameTimes)
        : inner_(inner), times_(std::move(frameTimes)) {}
    bool act(gw::Engine& e, std::vector<std::string>& lines) override;

private:
    gw::scenario::Driver& inner_;
    std::vector<double> times_;
    std::size_t next_ = 0;
    double last_ = -1;
};

// Writes down what the driver it wraps gives, with `frames N` for the frames between: a script
// that plays the same run again after the lines that set it up.
class Recorder : public gw::scenario::Driver {
public:
    Recorder(gw::scenario::Driver& inner, std::string& text) : inner_(inner), text_(text) {}
    bool act(gw::Engine& e, std::vector<std::string>& lines) override;
    // Writes down no more: the frames so far are in, what comes after is not.
    void stop() {
        flush();
        stopped_ = true;
    }
    bool stopped() const { return stopped_; }

private:
    void flush();

    gw::scenario::Driver& inner_;
    std::string& text_;
    long long pending_ = 0;
    bool stopped_ = false;
};

// What a let-go line of the operator's does ("release name:...", "axis ... 0", "touches 0"),
// done at once between two frames.
void letGoDirectly(gw::Engine& e, const std::string& line);
// Any line of the operator's done at once, as a script does it: "press name:W", "release
// name:W" and "click name:W" on a shown widget's button or event trigger, "axis NAME V",
// "touches N". Other lines, and widgets not on screen, are passed over.
void playDirectly(gw::Engine& e, const std::string& line);

// The operator as an attract mode: plays the level the game was started in and, unless told to
// play only that one, goes on level after level (through the result dialog's Next, from the
// last level back to the first). Each finished level is reported. It never ends the run by
// itself: once done or taken over it gives no more lines.
class Attract : public gw::scenario::Driver {
public:
    using Report = std::function<void(const Run&, const Outcome&)>;
    static constexpr double kResultSeconds = 3;  // the result shown before the next level

    Attract(const Run& first, bool oneLevel, Report done = {});
    ~Attract() override;
    bool act(gw::Engine& e, std::vector<std::string>& lines) override;

    // The player took the controls: before the next frame the operator lets go of everything
    // it holds, and it touches nothing after.
    void takeOver() { takeOverDue_ = state_ != State::TakenOver; }
    // The same at once, between two frames, before the player's touch reaches the game (so the
    // operator's letting go cannot undo it): its buttons are released, its sticks centred and
    // its finger lifted right here.
    void takeOverNow(gw::Engine& e);
    bool takenOver() const { return state_ == State::TakenOver || takeOverDue_; }
    // The level being played (or last played).
    const Run& current() const { return run_; }

private:
    enum class State { Idle, Playing, Result, Switching, Finished, TakenOver };
    void begin();

    Run run_;
    bool oneLevel_;
    Report done_;
    std::unique_ptr<Operator> op_;
    State state_ = State::Idle;
    bool takeOverDue_ = false;
    double since_ = 0;
    std::chrono::steady_clock::time_point began_;
};

}  // namespace autopilot
