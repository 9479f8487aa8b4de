// The lines that start a scripted level leave the store as the menus' own steps leave it.
#include "autopilot/Autopilot.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frontend/LevelShortcut.h"
#include "hooks/game_hooks.h"
#include "platform/store.h"
#include "tests/support/scripts.h"

namespace {

using autopilot::Mode;

// Only these keys are compared, so a difference under another key goes unnoticed. They are split
// by type because each list is read with its own getter, and string values are quoted in the
// script.
const char* const kIntKeys[] = {"levelno", "unlocklevelno", "traction", "sound", "music"};
const char* const kStringKeys[] = {"unlockvideo", "Mode_selection"};

// Checks, as script lines, that the run's store holds what `expected` holds.
std::string expectations(const gw::Store& expected) {
    std::string out;
    // A missing key becomes "absent" rather than 0, so a key written by one side alone fails the
    // check. With levelno at 5 the line reads: expect store levelno 5.
    for (const char* k : kIntKeys)
        out += std::string("expect store ") + k + " " +
               (expected.hasKey(k) ? std::to_string(expected.getInt(k)) : "absent") + "\n";
    // The value goes between the quotes unescaped, so it must not hold a quote itself.
    for (const char* k : kStringKeys)
        out += std::string("expect store ") + k + " " +
               (expected.hasKey(k) ? "\"" + expected.getString(k) + "\"" : "absent") + "\n";
    return out;
}

TEST(LevelLines, LeaveTheStoreAsTheShortcutDoes) {
    struct Case {
        const char* name;
        // An empty optional leaves the key out of the store altogether, which is not the same as
        // storing 0.
        std::optional<int> unlocked;
        std::optional<int> sound;
        const char* mode;  // saved before, or null
        autopilot::Run run;
    };
    const Case cases[] = {
        {"fresh game", std::nullopt, std::nullopt, nullptr, {1, Mode::Career}},
        {"after a lost level in the rain", 4, 1, "RainyMode", {5, Mode::Rain}},
        {"the mode changed", 9, std::nullopt, "RainyMode", {9, Mode::Career}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto current = gw::makeMemoryStore();
        std::string before;
        // Each preset goes both into the memory store and into the script text, so the two sides
        // start from the same state.
        if (c.unlocked) {
            current->setInt("unlocklevelno", *c.unlocked);
            before += "store-int unlocklevelno " + std::to_string(*c.unlocked) + "\n";
        }
        if (c.sound) {
            current->setInt("sound", *c.sound);
            before += "store-int sound " + std::to_string(*c.sound) + "\n";
        }
        if (c.mode) {
            current->setString("Mode_selection", c.mode);
            before += std::string("store-string Mode_selection \"") + c.mode + "\"\n";
        }
        // The lines must be asked for first: SaveAsChosen then changes this same store, which from
        // there on serves as the expected result.
        const std::string lines = autopilot::chosenLevelLines(*current, c.run);
        levelshortcut::SaveAsChosen(*current, c.run.level, c.run.mode == Mode::Rain);
        // The script sets up the old state, applies the lines under test and only then checks the
        // store.
        const auto r = gwtest::runScriptText(before + lines + expectations(*current), gameHooks());
        EXPECT_EQ(r.failed, 0) << lines << gwtest::transcriptText(r);
    }
}

TEST(LevelLines, AFreshGameHasGotAsFarAsTheLevel) {
    for (const autopilot::Run run :
         {autopilot::Run{1, Mode::Career}, autopilot::Run{8, Mode::Rain}}) {
        SCOPED_TRACE(run.level);
        auto expected = gw::makeMemoryStore();
        // Set before the shortcut runs, so the expected store is that of a player who has already
        // unlocked the level.
        expected->setInt("unlocklevelno", run.level);
        levelshortcut::SaveAsChosen(*expected, run.level, run.mode == Mode::Rain);
        const auto r = gwtest::runScriptText(
            autopilot::freshGameLines(run) + expectations(*expected), gameHooks());
        EXPECT_EQ(r.failed, 0) << gwtest::transcriptText(r);
        // Guards the expectation itself: had the shortcut moved this value, the script check could
        // still pass with both sides on the wrong level.
        EXPECT_EQ(expected->getInt("unlocklevelno"), run.level);
    }
}

// The demo's line per run: the fields it always printed, then the result dialog's stars and time
// for a won run, or why a run was lost.
TEST(ResultLine, WonRunsAddTheirStarsAndTime) {
    struct Case {
        autopilot::Run run;
        autopilot::Outcome outcome;
        const char* line;
    };
    auto won = [](int stars, const char* time) {
        autopilot::Outcome o;
        o.won = true;
        o.gameTime = 30.3;
        o.attempts = 1;
        o.wallSeconds = 0.06;
        o.stars = stars;
        o.time = time;
        return o;
    };
    // Stars and time keep their defaults here; the expected line ends with the reason instead.
    autopilot::Outcome lost;
    lost.gameTime = 41;
    lost.attempts = 3;
    lost.wallSeconds = 0.5;
    lost.why = "failed 3 times";
    const Case cases[] = {
        {{1, autopilot::Mode::Career},
         won(3, "0:26.4"),
         "level  1 career won  game   30.30 s  attempts 1  wall 0.06 s  stars 3  time 0:26.4"},
        {{12, autopilot::Mode::Rain},
         won(2, "1:02.0"),
         "level 12 rain   won  game   30.30 s  attempts 1  wall 0.06 s  stars 2  time 1:02.0"},
        {{5, autopilot::Mode::Career},
         lost,
         "level  5 career lost game   41.00 s  attempts 3  wall 0.50 s  failed 3 times"},
    };
    // The match is exact, padding included: level 1 takes two places like 12, and "rain" and "won"
    // are filled up to the width of "career" and "lost".
    for (const Case& c : cases) EXPECT_EQ(autopilot::resultLine(c.run, c.outcome), c.line);
}

}  // namespace
