// The operator wins every level of both modes through the player's controls alone, each within
// the game time a careful player needs, and a recorded run plays back to the same transcript.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "harness/scenario_parser.h"
#include "harness/scenario_runner.h"
#include "hooks/game_hooks.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "tests/support/engine_test.h"

namespace {

using autopilot::Mode;

struct Case {
    int level;
    Mode mode;
};

// Held to the game seconds a careful player needs (the parking scene included), as the level
// data states them per level: the trucks' routes grow from 150 to 600 m, the tracked excavator
// crawls at under 2 m/s, digging is one load, hauling is the route plus tipping the bed and the
// 4 s until the level is done, the stone is dug out, lifted, swung over the dumper and lowered.
const Case kCases[] = {
    {1, Mode::Career},  {2, Mode::Career},  {3, Mode::Career},  {4, Mode::Career},
    {5, Mode::Career},  {6, Mode::Career},  {7, Mode::Career},  {8, Mode::Career},
    {9, Mode::Career},  {10, Mode::Career}, {11, Mode::Career}, {12, Mode::Career},
    {13, Mode::Career}, {14, Mode::Career}, {15, Mode::Career}, {1, Mode::Rain},
    {2, Mode::Rain},    {3, Mode::Rain},    {4, Mode::Rain},    {5, Mode::Rain},
    {6, Mode::Rain},    {7, Mode::Rain},    {8, Mode::Rain},    {9, Mode::Rain},
    {10, Mode::Rain},   {11, Mode::Rain},   {12, Mode::Rain},   {13, Mode::Rain},
    {14, Mode::Rain},   {15, Mode::Rain},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << "level " << c.level << " " << autopilot::modeName(c.mode) << ", budget "
        << autopilot::budgetFor(c.level) << " s";
}

// Each level starts from the class-wide values of a fresh run.
class OperatorWins : public ::testing::Test, public ::testing::WithParamInterface<Case> {};

TEST_P(OperatorWins, TheLevelThroughThePlayersControls) {
    const Case& c = GetParam();
    autopilot::Outcome o = autopilot::playRecorded({c.level, c.mode});
    EXPECT_TRUE(o.won) << o.why;
    EXPECT_LE(o.gameTime, autopilot::budgetFor(c.level));
    EXPECT_EQ(o.attempts, 1) << "a careful player wins at the first attempt";
    // Par is the operator's own time with a margin: it earns every star there is.
    EXPECT_LE(o.gameTime, autopilot::parFor(c.level));
    EXPECT_EQ(o.stars, 3) << "in " << o.gameTime << " s against a par of "
                          << autopilot::parFor(c.level) << " s";
    // The result dialog's time, as the demo prints it: within par, and no longer than the
    // whole run (its clock starts at the objective's OK).
    int minutes = -1;
    double seconds = -1;
    ASSERT_EQ(std::sscanf(o.time.c_str(), "%d:%lf", &minutes, &seconds), 2) << o.time;
    const double shown = minutes * 60 + seconds;
    EXPECT_LE(shown, autopilot::parFor(c.level)) << o.time;
    EXPECT_LE(shown, o.gameTime + 0.05) << o.time;
    EXPECT_GT(shown, 0) << o.time;
    RecordProperty("game_seconds", std::to_string(o.gameTime));
}

INSTANTIATE_TEST_SUITE_P(Levels, OperatorWins, ::testing::ValuesIn(kCases), [](const auto& tested) {
    return std::string(autopilot::modeName(tested.param.mode)) + "Level" +
           std::to_string(tested.param.level);
});

// --- replays

std::string scratch(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("gw_operator_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

void writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& l : lines) out << l << "\n";
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The transcript without what names the script or tells a check's result: the records of
// what the game did.
std::vector<std::string> gameRecords(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        std::istringstream words(l);
        std::string frame, seconds, kind;
        words >> frame >> seconds >> kind;
        if (kind != "script" && kind != "expect") out.push_back(l);
    }
    return out;
}

struct Replayed {
    int passed = 0;
    int failed = 0;
    std::vector<std::string> transcript;
};

// A recorded run played live and then from its recording, each a fresh game.
void recordAndReplay(const autopilot::Run& run, std::vector<std::string>& live,
                     std::vector<std::string>& replayed, int& failed, std::string& recording,
                     const std::vector<double>& frameTimes = {}) {
    const std::string tag = std::to_string(run.level) + autopilot::modeName(run.mode);
    const std::string livePath = scratch("live" + tag), recordPath = scratch("rec" + tag + ".scn"),
                      replayPath = scratch("replay" + tag), countPath = scratch("count" + tag);
    {
        autopilot::Played p = autopilot::play(run, 1, frameTimes);
        writeLines(livePath, p.transcript);
        std::ofstream(recordPath, std::ios::binary) << p.recording;
    }
    {
        std::vector<gw::scenario::ScriptError> errors;
        std::ifstream in(recordPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto hooks = gameHooks();
        gw::scenario::Script s =
            gw::scenario::loadScriptText(text.str(), recordPath, hooks, errors);
        std::vector<std::string> lines;
        int bad = static_cast<int>(errors.size());
        if (errors.empty()) {
            gw::scenario::RunResult r = gw::scenario::runScript(s, hooks, {});
            lines = r.lines;
            bad += r.failed;
        }
        writeLines(replayPath, lines);
        std::ofstream(countPath) << bad;
    }
    live = gameRecords(readLines(livePath));
    replayed = gameRecords(readLines(replayPath));
    std::ifstream(countPath) >> failed;
    std::ifstream in(recordPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    recording = text.str();
}

TEST(OperatorReplay, ARecordedDiggingRunPlaysBackToTheSameTranscript) {
    std::vector<std::string> live, replayed;
    int failed = -1;
    std::string recording;
    recordAndReplay({3, Mode::Career}, live, replayed, failed, recording);
    // The run digs: the bucket goes into the ground and the load reaches the dumper.
    EXPECT_NE(recording.find("axis Vertical1 1.000"), std::string::npos);
    EXPECT_TRUE(std::any_of(live.begin(), live.end(), [](const std::string& l) {
        return l.find("event fillUpDumperSandEvent") != std::string::npos;
    }));
    EXPECT_EQ(failed, 0);
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live, replayed);
}

TEST(OperatorReplay, ARecordedDrivingRunInTheRainPlaysBackToTheSameTranscript) {
    std::vector<std::string> live, replayed;
    int failed = -1;
    std::string recording;
    recordAndReplay({4, Mode::Rain}, live, replayed, failed, recording);
    EXPECT_NE(recording.find("press name:RaceButton"), std::string::npos);
    EXPECT_EQ(failed, 0);
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live, replayed);
}

TEST(OperatorReplay, ARecordedStoneLiftPlaysBackToTheSameTranscript) {
    std::vector<std::string> live, replayed;
    int failed = -1;
    std::string recording;
    recordAndReplay({12, Mode::Career}, live, replayed, failed, recording);
    // The stone is carried by the bucket's physics into the loading zone.
    EXPECT_TRUE(std::any_of(live.begin(), live.end(), [](const std::string& l) {
        return l.find("event SliderFill 3 3") != std::string::npos;
    }));
    EXPECT_EQ(failed, 0);
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live, replayed);
}

// Plays the scripts at `paths` one after the other in this process, each in a fresh game
// as `groundworks run` gives it, and reads back the game records of each.
std::vector<std::vector<std::string>> replayInOneProcess(const std::vector<std::string>& paths) {
    std::vector<std::string> outs;
    for (std::size_t i = 0; i < paths.size(); ++i)
        outs.push_back(scratch("inone" + std::to_string(i)));
    {
        auto hooks = gameHooks();
        for (std::size_t i = 0; i < paths.size(); ++i) {
            std::vector<gw::scenario::ScriptError> errors;
            auto scripts = gw::scenario::loadScripts({paths[i]}, hooks, errors);
            std::vector<std::string> lines;
            if (errors.empty()) lines = gw::scenario::runScript(scripts.front(), hooks, {}).lines;
            writeLines(outs[i], lines);
        }
    }
    std::vector<std::vector<std::string>> records;
    for (const auto& o : outs) records.push_back(gameRecords(readLines(o)));
    return records;
}

TEST(OperatorReplay, ARecordingPlaysBackTheSameAfterOtherRunsInTheSameProcess) {
    const std::string drive = scratch("drive1.scn"), dig = scratch("dig3.scn"),
                      lift = scratch("lift12.scn"), liveOut = scratch("drive1.live");
    {
        autopilot::Played p = autopilot::play({1, Mode::Career});
        writeLines(liveOut, p.transcript);
        std::ofstream(drive, std::ios::binary) << p.recording;
    }
    const std::vector<std::string> live = gameRecords(readLines(liveOut));
    ASSERT_EQ(autopilot::playRecorded({3, Mode::Career}, dig).won, true);
    ASSERT_EQ(autopilot::playRecorded({12, Mode::Career}, lift).won, true);
    // The drive first, after a digging run, and again after a stone lifted by the bucket.
    const auto runs = replayInOneProcess({drive, dig, drive, lift, drive});
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(runs[0], live);
    EXPECT_EQ(runs[2], live) << "after the digging run";
    EXPECT_EQ(runs[4], live) << "after the stone lift";
}

// --- frames of real time

// Frame lengths as a window's real time gives them, each with the fixed 0.02 s physics steps
// falling on some frames and not on others: a steady 144 Hz screen, a slow 20 Hz one, and
// frames that wander between 4 ms and 60 ms (a loaded machine).
std::vector<double> paceOf(const std::string& name) {
    if (name == "Hz144") return {1.0 / 144};
    if (name == "Hz20") return {0.05};
    std::vector<double> out;
    std::uint32_t x = 12345;
    for (int i = 0; i < 97; ++i) {
        x = x * 1664525u + 1013904223u;
        out.push_back(0.004 + 0.056 * static_cast<double>(x >> 8) / static_cast<double>(1u << 24));
    }
    return out;
}

struct PacedCase {
    int level;
    const char* pace;
};

void PrintTo(const PacedCase& c, std::ostream* os) {
    *os << "level " << c.level << " at " << c.pace;
}

// Each run starts from the class-wide values of a fresh run.
class OperatorInRealTime : public ::testing::Test,
                           public ::testing::WithParamInterface<PacedCase> {};

TEST_P(OperatorInRealTime, WinsWithTheFramesAWindowGives) {
    const PacedCase& c = GetParam();
    const double budget = autopilot::budgetFor(c.level);
    const std::string result = scratch("paced" + std::to_string(c.level) + c.pace);
    {
        autopilot::Played p = autopilot::play({c.level, Mode::Career}, 1, paceOf(c.pace));
        std::ofstream(result) << p.outcome.won << " " << p.outcome.gameTime << " "
                              << p.outcome.attempts << "\n"
                              << p.outcome.why;
    }
    int won = 0, attempts = 0;
    double gameTime = 0;
    std::string why;
    std::ifstream in(result);
    in >> won >> gameTime >> attempts;
    std::getline(in >> std::ws, why);
    EXPECT_TRUE(won) << why;
    EXPECT_LE(gameTime, budget);
    EXPECT_EQ(attempts, 1);
}

// The truck, the digging, the haul with the tipping and the stone lifted by the bucket.
const PacedCase kPaced[] = {
    {1, "Hz144"},     {1, "Hz20"},       {1, "Wandering"}, {3, "Hz144"},     {3, "Hz20"},
    {3, "Wandering"}, {4, "Hz144"},      {4, "Hz20"},      {4, "Wandering"}, {12, "Hz144"},
    {12, "Hz20"},     {12, "Wandering"}, {9, "Hz144"},     {9, "Hz20"},      {9, "Wandering"},
};

INSTANTIATE_TEST_SUITE_P(Paces, OperatorInRealTime, ::testing::ValuesIn(kPaced),
                         [](const auto& tested) {
                             return std::string(tested.param.pace) + "Level" +
                                    std::to_string(tested.param.level);
                         });

TEST(OperatorReplay, ADiggingRunInFramesOfWanderingLengthPlaysBackToTheSameTranscript) {
    std::vector<std::string> live, replayed;
    int failed = -1;
    std::string recording;
    recordAndReplay({3, Mode::Career}, live, replayed, failed, recording, paceOf("Wandering"));
    EXPECT_NE(recording.find("frame-time 0.0"), std::string::npos);
    EXPECT_EQ(failed, 0);
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live, replayed);
}

// --- the attract mode

// Plays the attract mode headless for a while; with `takeOver`, a player takes over on the
// frame after the operator first pressed a button. Keeps every line given after that.
struct AttractRun {
    std::vector<std::pair<autopilot::Run, autopilot::Outcome>> reported;
    std::vector<std::string> afterTakeOver;
};

class Bounded : public gw::scenario::Driver {
public:
    Bounded(autopilot::Attract& a, double until, bool takeOver, AttractRun& out)
        : a_(a), until_(until), takeOver_(takeOver), out_(out) {}
    bool act(gw::Engine& e, std::vector<std::string>& lines) override {
        if (e.time().time > until_) return false;
        const bool taken = a_.takenOver();
        if (!taken && takeOver_ && pressed_) a_.takeOver();
        const std::size_t before = lines.size();
        a_.act(e, lines);
        for (std::size_t i = before; i < lines.size(); ++i)
            if (lines[i].rfind("press ", 0) == 0) pressed_ = true;
        if (taken || a_.takenOver())
            out_.afterTakeOver.insert(out_.afterTakeOver.end(), lines.begin() + before,
                                      lines.end());
        return true;
    }

private:
    autopilot::Attract& a_;
    double until_;
    bool takeOver_;
    bool pressed_ = false;
    AttractRun& out_;
};

AttractRun attract(const autopilot::Run& first, double until, bool takeOver = false) {
    AttractRun out;
    auto hooks = gameHooks();
    std::vector<gw::scenario::ScriptError> errors;
    auto script = gw::scenario::loadScriptText(autopilot::prelude(first), "attract", hooks, errors);
    autopilot::Attract a(first, false, [&](const autopilot::Run& r, const autopilot::Outcome& o) {
        out.reported.push_back({r, o});
    });
    Bounded bounded(a, until, takeOver, out);
    gw::scenario::runScript(script, hooks, {}, {}, &bounded);
    return out;
}

TEST(OperatorAttract, GoesOnFromTheLastLevelToTheFirstAndWinsThatToo) {
    const std::string path = scratch("attract");
    {
        AttractRun got = attract({15, Mode::Rain}, 150);
        // Level 15, then level 1 after it (the two take under 110 s of game time).
        std::ofstream(path) << got.reported.size() << " "
                            << (got.reported.size() > 0 && got.reported[0].second.won) << " "
                            << (got.reported.size() > 1 ? got.reported[1].first.level : 0) << " "
                            << (got.reported.size() > 1 && got.reported[1].second.won);
    }
    std::size_t reports = 0;
    int firstWon = 0, secondLevel = 0, secondWon = 0;
    std::ifstream(path) >> reports >> firstWon >> secondLevel >> secondWon;
    ASSERT_GE(reports, 2u);
    EXPECT_TRUE(firstWon);
    EXPECT_EQ(secondLevel, 1);
    EXPECT_TRUE(secondWon);
}

TEST(OperatorAttract, ATakeOverLetsGoOfEverythingAndTouchesNothingAfter) {
    const std::string path = scratch("takeover");
    {
        AttractRun got = attract({1, Mode::Career}, 20, true);
        std::ofstream out(path, std::ios::binary);
        for (const auto& l : got.afterTakeOver) out << l << "\n";
    }
    std::vector<std::string> after = readLines(path);
    // The truck's pedal, held since the frame before, goes first.
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), "release name:RaceButton");
    for (const auto& l : after)
        EXPECT_TRUE(l.rfind("release ", 0) == 0 || l.rfind("axis ", 0) == 0 || l == "touches 0")
            << "after the take-over: " << l;
}

// Takes over at once (as the window does, between two frames) once the operator holds the big
// arm's stick down with a finger on the screen, and looks at the controls a frame later.
class TakesOverAtOnce : public gw::scenario::Driver {
public:
    explicit TakesOverAtOnce(autopilot::Attract& a) : a_(a) {}
    bool act(gw::Engine& e, std::vector<std::string>& lines) override {
        if (e.time().time > 20) return false;
        if (looked) return false;
        if (taken) {
            axis = e.input().axis("Vertical1");
            touches = e.input().touchCount();
            const std::size_t before = lines.size();
            a_.act(e, lines);
            linesAfter = lines.size() - before;
            looked = true;
            return true;
        }
        if (holding) {
            a_.takeOverNow(e);
            taken = true;
            return true;
        }
        const std::size_t before = lines.size();
        a_.act(e, lines);
        for (std::size_t i = before; i < lines.size(); ++i)
            if (lines[i] == "axis Vertical1 1.000") holding = true;
        return true;
    }
    bool holding = false, taken = false, looked = false;
    float axis = -2;
    int touches = -1;
    std::size_t linesAfter = 99;

private:
    autopilot::Attract& a_;
};

TEST(OperatorAttract, ATakeOverAtOnceCentresTheSticksAndLiftsTheFingerBeforeTheNextFrame) {
    const std::string path = scratch("takeovernow");
    {
        auto hooks = gameHooks();
        std::vector<gw::scenario::ScriptError> errors;
        const autopilot::Run run{3, Mode::Career};
        auto script = gw::scenario::loadScriptText(autopilot::prelude(run), "t", hooks, errors);
        autopilot::Attract a(run, true);
        TakesOverAtOnce driver(a);
        gw::scenario::runScript(script, hooks, {}, {}, &driver);
        std::ofstream(path) << driver.looked << " " << driver.axis << " " << driver.touches << " "
                            << driver.linesAfter;
    }
    int looked = 0, touches = -1;
    float axis = -2;
    std::size_t linesAfter = 99;
    std::ifstream(path) >> looked >> axis >> touches >> linesAfter;
    ASSERT_TRUE(looked) << "the operator never held the big arm's stick";
    EXPECT_EQ(axis, 0.0f);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(linesAfter, 0u) << "the operator touched something after the take-over";
}

}  // namespace
