// The operator wins every level of both modes through the player's controls alone, each within
// the game time a careful player needs, and a recorded run plays back to the same transcript.
#include <gtest/gtest.h>

#include <sys/wait.h>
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
    {10, Mode::Rain},   {11, Mode::Rain},   {13, Mode::Rain},   {14, Mode::Rain},
    {15, Mode::Rain},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << "level " << c.level << " " << autopilot::modeName(c.mode) << ", budget "
        << autopilot::budgetFor(c.level) << " s";
}

// Each level starts from the class-wide values of a fresh run.
class OperatorWins : public gwtest::FreshValuesTest, public ::testing::WithParamInterface<Case> {};

TEST_P(OperatorWins, TheLevelThroughThePlayersControls) {
    const Case& c = GetParam();
    autopilot::Outcome o = autopilot::playIsolated({c.level, c.mode});
    EXPECT_TRUE(o.won) << o.why;
    EXPECT_LE(o.gameTime, autopilot::budgetFor(c.level));
    EXPECT_EQ(o.attempts, 1) << "a careful player wins at the first attempt";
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

// Runs `body` in a child process, so no class-wide value of one run reaches the other.
void inChild(const std::function<void()>& body) {
    std::fflush(stdout);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

struct Replayed {
    int passed = 0;
    int failed = 0;
    std::vector<std::string> transcript;
};

// A recorded run played live and then from its recording, each in a fresh process.
void recordAndReplay(const autopilot::Run& run, std::vector<std::string>& live,
                     std::vector<std::string>& replayed, int& failed, std::string& recording) {
    const std::string tag = std::to_string(run.level) + autopilot::modeName(run.mode);
    const std::string livePath = scratch("live" + tag), recordPath = scratch("rec" + tag + ".scn"),
                      replayPath = scratch("replay" + tag), countPath = scratch("count" + tag);
    inChild([&] {
        autopilot::Played p = autopilot::play(run);
        writeLines(livePath, p.transcript);
        std::ofstream(recordPath, std::ios::binary) << p.recording;
    });
    inChild([&] {
        std::vector<gw::scenario::ScriptError> errors;
        std::ifstream in(recordPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto hooks = autopilot::gameHooks();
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
    });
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

}  // namespace
