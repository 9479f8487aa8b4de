// One operator run inside the scenario runner: the prelude starts the level as the menus would
// leave it, the operator plays, and a recorder writes down every line it gave with the frames
// between them.
#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "autopilot/Operator.h"
#include "content/SiteData.h"
#include "core/LevelTable.h"
#include "frontend/LevelShortcut.h"
#include "hooks/game_hooks.h"
#include "platform/engine.h"
#include "platform/escape.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace autopilot {

namespace sc = gw::scenario;

namespace {

// The budget when the level data names none (or cannot be read).
double fallbackBudget(int level) {
    // Drive jobs break out of the switch and are budgeted by the level's vehicle instead, 120 for
    // the excavator and 100 otherwise. The other three kinds have one figure each.
    switch (jobOf(level)) {
        case Job::Dig:
            return 45;
        case Job::Haul:
            return 110;
        case Job::Stone:
            return 90;
        case Job::Drive:
            break;
    }
    // The tracked excavator is slower than the trucks.
    bool tracked = levels::table().rulesFor(level).vehicle == levels::Vehicle::Excavator;
    return tracked ? 120 : 100;
}

}  // namespace

// Levels count from 1 and the data's entries from 0, so level 3 reads entry 2. Data that failed to
// load, a level outside the data, or an entry with no budget falls through to fallbackBudget.
double budgetFor(int level) {
    // The level data states each level's budget.
    const SiteDataResult& data = shippedSiteData();
    if (data.ok() && level >= 1 && static_cast<std::size_t>(level) <= data.data.levels.size())
        if (const auto& b = data.data.levels[static_cast<std::size_t>(level - 1)].budget) return *b;
    return fallbackBudget(level);
}

// Looked up as budgetFor does it, except that there is no fallback table: 0 means that no par is
// known.
double parFor(int level) {
    const SiteDataResult& data = shippedSiteData();
    if (data.ok() && level >= 1 && static_cast<std::size_t>(level) <= data.data.levels.size())
        if (const auto& p = data.data.levels[static_cast<std::size_t>(level - 1)].par) return *p;
    return 0;
}

const char* modeName(Mode mode) {
    return mode == Mode::Rain ? "rain" : "career";
}

// The numbers go through a fixed buffer, while the texts of unknown length (time and why) are
// appended to the string, so they are not cut at 512 bytes. Level 3 won in 12.5 s starts "level  3
// career won  game   12.50 s". Stars and time appear for a win alone.
std::string resultLine(const Run& run, const Outcome& o) {
    char line[512];
    std::snprintf(line, sizeof line, "level %2d %-6s %-4s game %7.2f s  attempts %d  wall %.2f s",
                  run.level, modeName(run.mode), o.won ? "won" : "lost", o.gameTime, o.attempts,
                  o.wallSeconds);
    std::string out = line;
    if (o.won) {
        out += "  stars " + std::to_string(o.stars);
        if (!o.time.empty()) out += "  time " + o.time;
    }
    if (!o.why.empty()) out += "  " + o.why;
    return out;
}

// On an unknown word `out` keeps the value it had, so a caller can set a default first.
bool parseMode(const std::string& word, Mode& out) {
    if (word == "career") {
        out = Mode::Career;
        return true;
    }
    if (word == "rain") {
        out = Mode::Rain;
        return true;
    }
    return false;
}

namespace {

// Reads through to the store it stands over; every write is kept and written down as the script
// line that makes it.
class ScriptLineStore final : public gw::Store {
public:
    // Holds a reference, so the store underneath must outlive this one. It is const here: writes
    // land in written_, and reads look there first so that code which writes a key and reads it
    // back sees its own value.
    explicit ScriptLineStore(const gw::Store& under) : under_(under) {}

    bool hasKey(std::string_view key) const override {
        return written_->hasKey(key) || under_.hasKey(key);
    }
    std::int32_t getInt(std::string_view key) const override {
        return written_->hasKey(key) ? written_->getInt(key) : under_.getInt(key);
    }
    std::string getString(std::string_view key) const override {
        return written_->hasKey(key) ? written_->getString(key) : under_.getString(key);
    }
    bool setInt(std::string_view key, std::int32_t value) override {
        lines_ += "store-int " + std::string(key) + " " + std::to_string(value) + "\n";
        return written_->setInt(key, value);
    }
    // Quotes and backslashes get a backslash in front, because the script line puts the value
    // between quotes: a"b is written as "a\"b". The memory store receives the value unescaped.
    bool setString(std::string_view key, std::string_view value) override {
        std::string quoted;
        for (char c : value) {
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        lines_ += "store-string " + std::string(key) + " \"" + quoted + "\"\n";
        return written_->setString(key, value);
    }
    const std::string& lines() const { return lines_; }

private:
    const gw::Store& under_;
    std::unique_ptr<gw::Store> written_ = gw::makeMemoryStore();
    std::string lines_;
};

}  // namespace

// Runs the level selection's own save against the overlay and keeps the lines it would take.
// `current` is read but not changed; the change happens when the lines are played.
std::string chosenLevelLines(const gw::Store& current, const Run& run) {
    ScriptLineStore lines(current);
    levelshortcut::SaveAsChosen(lines, run.level, run.mode == Mode::Rain);
    return lines.lines();
}

std::string freshGameLines(const Run& run) {
    // An empty store underneath keeps the player's own progress out of the lines. It is declared
    // before `lines`, which refers to it, and so is destroyed after it.
    const auto empty = gw::makeMemoryStore();
    ScriptLineStore lines(*empty);
    // A fresh game of its own that has got as far as the level.
    lines.setInt("unlocklevelno", run.level);
    levelshortcut::SaveAsChosen(lines, run.level, run.mode == Mode::Rain);
    return lines.lines();
}

// The store lines come before "scene 4", so the scene loads with the level and mode already
// chosen. Every part ends in a newline, which lets play() append the operator's lines straight
// after it.
std::string prelude(const Run& run) {
    return "# The operator plays level " + std::to_string(run.level) + " in the " +
           modeName(run.mode) + " mode.\n" + freshGameLines(run) +
           "platform android\n"
           "scene 4\n";
}

// Gives the frames their lengths by going round times_, writing a line just when the length
// changes: for 0.016, 0.016, 0.033 the second frame adds none and the third does. The line goes in
// ahead of the inner player's, and an empty list leaves the frame time alone.
bool Paced::act(gw::Engine& e, std::vector<std::string>& lines) {
    if (!times_.empty()) {
        const double t = times_[next_++ % times_.size()];
        if (t != last_) {
            char buf[40];
            // Seventeen significant digits bring back exactly the same double when the text is
            // read, so a replay steps by the same times.
            std::snprintf(buf, sizeof buf, "frame-time %.17g", t);
            lines.push_back(buf);
            last_ = t;
        }
    }
    return inner_.act(e, lines);
}

// Writes down what the inner player added in this call, found by the size of `lines` beforehand.
// Frames are counted in pending_ and written out before the next line. Lines on frames 1 and 4
// give the first line, "frames 3", then the second line; the frame count left at the end is
// flushed when the inner player returns false.
bool Recorder::act(gw::Engine& e, std::vector<std::string>& lines) {
    std::size_t before = lines.size();
    if (!inner_.act(e, lines)) {
        flush();
        return false;
    }
    // After a stop the inner player still acts and its lines still reach the game, but neither
    // they nor their frames are recorded.
    if (stopped_) return true;
    if (lines.size() > before) {
        flush();
        for (std::size_t i = before; i < lines.size(); ++i) text_ += lines[i] + "\n";
    }
    ++pending_;
    return true;
}

// With nothing pending no line is written, so two lines given on neighbouring frames have "frames
// 1" between them and the first line has no "frames 0" before it.
void Recorder::flush() {
    if (pending_ > 0) text_ += "frames " + std::to_string(pending_) + "\n";
    pending_ = 0;
}

Attract::Attract(const Run& first, bool oneLevel, Report done)
    : run_(first), oneLevel_(oneLevel), done_(std::move(done)) {}

Attract::~Attract() = default;

// Takes the level from run_, so run_.level must be set before the call. The operator is new for
// each level, which starts its attempts and result afresh.
void Attract::begin() {
    op_ = std::make_unique<Operator>(run_.level, budgetFor(run_.level));
    state_ = State::Playing;
    began_ = std::chrono::steady_clock::now();
}

// What a let-go line does, done directly: a button released, a stick centred, the finger up.
void letGoDirectly(gw::Engine& e, const std::string& line) {
    const std::string release = "release name:", axis = "axis ";
    // rfind with position 0 matches at the start of the line and nowhere else, so this is a prefix
    // test.
    if (line.rfind(release, 0) == 0) {
        gw::GameObject* o = e.find(line.substr(release.size()));
        if (!o) return;
        if (auto* b = o->getComponent<gw::Button>(); b && b->isActiveAndEnabled()) b->release();
        if (auto* t = o->getComponent<gw::EventTrigger>(); t && t->isActiveAndEnabled()) {
            auto* rt = o->getComponent<gw::RectTransform>();
            t->firePointerUp(rt ? rt->screenRect().center() : e.input().pointerPosition());
        }
    } else if (line.rfind(axis, 0) == 0) {
        const std::size_t space = line.find(' ', axis.size());
        // The name is what stands between "axis " and the next space: "axis Lift 0" centres Lift.
        // The value in the line is not read, since letting go means 0.
        e.input().setAxis(line.substr(axis.size(), space - axis.size()), 0, "script");
    } else if (line == "touches 0") {
        e.input().setTouchCount(0);
    }
}

// Carries out a script line at once on the engine instead of handing it to the runner. An unknown
// word, a target not given as "name:", or an object that is absent or inactive does nothing.
void playDirectly(gw::Engine& e, const std::string& line) {
    const std::size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "press" || word == "release" || word == "click") {
        const std::string prefix = "name:";
        if (rest.rfind(prefix, 0) != 0) return;
        gw::GameObject* o = e.find(rest.substr(prefix.size()));
        if (!o || !o->activeInHierarchy()) return;
        auto* button = o->getComponent<gw::Button>();
        auto* trigger = o->getComponent<gw::EventTrigger>();
        // A button that is switched off or not interactable is treated as absent, so it gets no
        // press, release or click. The trigger on the same object is judged separately and may
        // still fire.
        if (button && (!button->isActiveAndEnabled() || !button->interactable)) button = nullptr;
        if (trigger && !trigger->isActiveAndEnabled()) trigger = nullptr;
        auto* rt = o->getComponent<gw::RectTransform>();
        const gw::Vec2 at = rt ? rt->screenRect().center() : e.input().pointerPosition();
        // The two tests overlap on purpose: "press" does the first block, "release" the second,
        // and "click" both, followed by the button's own click once it has been released.
        if (word != "release") {
            if (button) button->press();
            if (trigger) trigger->firePointerDown(at);
        }
        if (word != "press") {
            if (button) button->release();
            if (trigger) trigger->firePointerUp(at);
        }
        if (word == "click" && button) button->click();
    } else if (word == "axis") {
        const std::size_t gap = rest.find(' ');
        if (gap == std::string::npos) return;
        const float value = std::strtof(rest.c_str() + gap + 1, nullptr);
        e.input().setAxis(rest.substr(0, gap), std::clamp(value, -1.0f, 1.0f), "script");
    } else if (word == "touches") {
        // atoi gives 0 for text that is not a number, which lifts all touches; counts are held to
        // 0 to 10.
        e.input().setTouchCount(std::clamp(std::atoi(rest.c_str()), 0, 10));
    }
}

// The immediate counterpart of the takeOverDue_ branch in act(): there is no frame's line list to
// fill here, so the let-go lines are carried out directly. The operator lets go just in the
// Playing state, because before it there is no operator and after it act() has already let go. A
// second call does nothing.
void Attract::takeOverNow(gw::Engine& e) {
    if (state_ == State::TakenOver) return;
    std::vector<std::string> lines;
    if (op_ && state_ == State::Playing) op_->letGo(e, lines);
    for (const std::string& line : lines) letGoDirectly(e, line);
    takeOverDue_ = false;
    state_ = State::TakenOver;
}

// One step per frame of a loop: Idle starts a level, Playing ends in Result, Result moves to
// Switching, and Switching starts the next level. With oneLevel_ it ends in Finished instead.
// Every path returns true, so the end of a level does not end the host's run.
bool Attract::act(gw::Engine& e, std::vector<std::string>& lines) {
    // Unscaled time keeps the wait on the result independent of the game's time scale.
    const double now = e.time().unscaledTime;
    if (takeOverDue_) {
        takeOverDue_ = false;
        // The operator's fingers leave the screen; the machines stay as they are.
        if (op_ && state_ == State::Playing) op_->letGo(e, lines);
        state_ = State::TakenOver;
    }
    switch (state_) {
        case State::Idle:
            begin();
            [[fallthrough]];
        case State::Playing: {
            // True means the operator is still playing. Once it is done, its outcome is read here,
            // before begin() replaces it for the next level.
            if (op_->act(e, lines)) return true;
            Outcome o;
            o.won = op_->won();
            o.gameTime = op_->gameTime();
            o.attempts = op_->attempts();
            o.stars = op_->stars();
            o.time = op_->resultTime();
            o.why = op_->why();
            o.wallSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
            op_->letGo(e, lines);
            if (done_) done_(run_, o);
            state_ = oneLevel_ ? State::Finished : State::Result;
            since_ = now;
            return true;
        }
        case State::Result: {
            // The result stays on screen for a moment, as a player would look at it.
            if (now - since_ < kResultSeconds) return true;
            // Wraps round after the last level: with 10 levels, 3 gives 4 and 10 gives 1. A
            // wrapped number is not above run_.level, so the test below then takes the scene path
            // even if a NextLevel button is showing.
            const int next = run_.level % levels::table().count() + 1;
            gw::GameObject* nextButton = e.find("NextLevel");
            if (next > run_.level && nextButton && nextButton->activeInHierarchy()) {
                lines.push_back("click name:NextLevel");
            } else {
                // After the last level, or after a lost one: the next level as the level
                // selection starts it.
                const std::string chosen = chosenLevelLines(e.store(), {next, run_.mode});
                // Splits the text at its newlines, as `lines` takes one script line per entry.
                // Each line of `chosen` ends in a newline, so the last one is not lost.
                for (std::size_t at = 0, end; (end = chosen.find('\n', at)) != std::string::npos;
                     at = end + 1)
                    lines.push_back(chosen.substr(at, end - at));
                lines.push_back("scene 4");
            }
            // Advanced after done_ has reported the finished level, and before Switching calls
            // begin(), which reads it.
            run_.level = next;
            state_ = State::Switching;
            since_ = now;
            return true;
        }
        case State::Switching: {
            // The old level's result dialog goes with its scene; the new level starts after.
            gw::GameObject* shown = e.find("GameCompleteDialoge");
            gw::GameObject* failed = e.find("GameFailDialoge");
            if ((shown && shown->activeInHierarchy()) || (failed && failed->activeInHierarchy()))
                return true;
            begin();
            return true;
        }
        case State::Finished:
        case State::TakenOver:
            return true;
    }
    return true;
}

// Plays one run from start to end: the prelude is loaded as a script, then the runner asks the
// recorder, which asks Paced, which asks the operator. A prelude that does not load returns early
// with the reason in `why` and no recording.
Played play(const Run& run, std::uint64_t seed, const std::vector<double>& frameTimes) {
    Played out;
    sc::GameHooks hooks = ::gameHooks();
    std::vector<sc::ScriptError> errors;
    const std::string name =
        "autopilot:level" + std::to_string(run.level) + ":" + modeName(run.mode);
    std::string start = prelude(run);
    sc::Script script = sc::loadScriptText(start, name, hooks, errors);
    if (!errors.empty()) {
        out.outcome.why = errors.front().text();
        return out;
    }
    Operator op(run.level, budgetFor(run.level));
    out.recording = start;
    Paced paced(op, frameTimes);
    // The recorder is outermost so that it also sees the frame-time lines Paced adds. It appends
    // to the prelude already in out.recording, which makes the result a complete script.
    Recorder recorder(paced, out.recording);
    sc::RunOptions options;
    options.seed = seed;
    auto began = std::chrono::steady_clock::now();
    sc::RunResult r = sc::runScript(script, hooks, options, {}, &recorder);
    out.outcome.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // A win needs both the operator's word and a script run without failures.
    out.outcome.won = op.won() && r.failed == 0;
    out.outcome.gameTime = op.gameTime();
    out.outcome.attempts = op.attempts();
    out.outcome.stars = op.stars();
    out.outcome.time = op.resultTime();
    out.outcome.why = op.why();
    if (r.failed > 0 && out.outcome.why.empty())
        out.outcome.why = "a touch of the operator's could not be made";
    out.transcript = std::move(r.lines);
    // The replay checks that it ends as the run did.
    out.recording += std::string("expect active name:GameCompleteDialoge ") +
                     (out.outcome.won ? "yes" : "no") + "\n";
    return out;
}

namespace {

// Writes the recording; why not, when it could not be written.
std::string writeRecording(const std::string& path, const std::string& text) {
    // Cleared first, so that an error left by some earlier call is not reported as the reason for
    // this one.
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closed before the check: a full disk shows only when the last bytes are flushed.
    file.close();
    if (file) return {};
    const int error = errno;
    return "cannot write the recording to " + gw::escapeControlBytes(path) +
           (error ? " (" + std::string(std::strerror(error)) + ")" : "");
}

// A run that stopped with an exception is lost with its reason, not the whole batch.
Outcome playSafely(const Run& run, const std::string& recordPath, std::uint64_t seed) {
    // In playAll this runs on a worker thread, where an exception that escaped would terminate the
    // whole program.
    try {
        return playRecorded(run, recordPath, seed);
    } catch (const std::exception& e) {
        Outcome o;
        o.why = std::string("the run stopped: ") + e.what();
        return o;
    }
}

}  // namespace

// An empty path records nothing. A failed write is reported in recordError and leaves the outcome
// of the run itself as it was.
Outcome playRecorded(const Run& run, const std::string& recordPath, std::uint64_t seed) {
    Played p = play(run, seed);
    if (!recordPath.empty()) p.outcome.recordError = writeRecording(recordPath, p.recording);
    return p.outcome;
}

void playAll(const std::vector<Run>& runs, int jobs,
             const std::function<void(const Run&, const Outcome&)>& done) {
    // At least one thread and no more than there are runs: 3 runs with 8 jobs use 3, 5 runs with 0
    // jobs use 1, and no runs use none.
    const std::size_t threads = std::min(runs.size(), static_cast<std::size_t>(std::max(1, jobs)));
    std::vector<std::optional<Outcome>> outcomes(runs.size());
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t next = 0;  // the next run a worker takes
    auto work = [&] {
        for (;;) {
            std::size_t i;
            {
                // The lock covers taking the index, so no two workers get the same run. The run
                // itself is played outside it, which is what lets runs overlap.
                std::lock_guard<std::mutex> lock(mutex);
                if (next == runs.size()) return;
                i = next++;
            }
            Outcome o = playSafely(runs[i], {}, 1);
            {
                std::lock_guard<std::mutex> lock(mutex);
                outcomes[i] = std::move(o);
            }
            finished.notify_all();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) workers.emplace_back(work);
    // Reported here, in the order of the runs, as each one's turn comes and it is done.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        Outcome o;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The condition is tested before sleeping, so a run that finished before its turn came
            // is picked up without a further notification.
            finished.wait(lock, [&] { return outcomes[i].has_value(); });
            o = std::move(*outcomes[i]);
        }
        // Called on the caller's thread with the mutex released, so `done` needs no locking of its
        // own and a slow report does not hold up the workers.
        done(runs[i], o);
    }
    // The workers use this function's locals by reference, so they must have ended before it
    // returns.
    for (auto& w : workers) w.join();
}

}  // namespace autopilot
