// The settings dialog's ghost row: it shows the settings file's choice until the player taps it,
// then the player's own, saved at once and shown again by a later run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hooks/game_hooks.h"
#include "tests/support/scripts.h"
#include "tests/support/settings_dialog.h"

namespace {

namespace sc = gw::scenario;
using gwtest::kToMenuAndSettings;
using gwtest::removeStore;

// Plays scripted runs of the whole game, where the runs of a case share one store file, so a later
// run starts from what an earlier one saved. Each run opens the settings dialog with the common
// script prefix, then checks which ghost object is active and what show_ghost holds. The order of
// the runs matters: the second expects the value the first one's tap wrote, 1 under "settings off"
// and 0 under "settings on". Both are the opposite of the settings' choice, so the later run can
// tell which of the two wins.
TEST(GhostToggle, TheSettingsChooseUntilThePlayerTapsTheRow) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string tag = std::to_string(::getpid());
    const std::string settingsOn = (dir / ("gw_ghost_toggle_" + tag + ".json")).string();
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // run reads it.
    std::ofstream(settingsOn) << R"({"controls": {"ghost": true}})";
    struct Run {
        const char* name;
        bool settingsSayOn;
        const char* script;
    };
    struct Case {
        const char* what;
        std::vector<Run> runs;  // on one store, in order
    };
    const Case cases[] = {
        {"settings off",
         {{"shown off, tapped on", false, R"(expect store show_ghost absent
expect active name:ghostOff yes
expect active name:ghostOn no
click name:GhostButton
expect store show_ghost 1
expect active name:ghostOn yes
expect active name:ghostOff no
)"},
          {"a later run keeps the player's on", false, R"(expect active name:ghostOn yes
click name:GhostButton
expect store show_ghost 0
expect active name:ghostOff yes
)"}}},
        {"settings on",
         {{"shown on, tapped off", true, R"(expect store show_ghost absent
expect active name:ghostOn yes
expect active name:ghostOff no
click name:GhostButton
expect store show_ghost 0
expect active name:ghostOff yes
)"},
          {"the player's off outlasts the settings' on", true, R"(expect active name:ghostOff yes
expect active name:ghostOn no
)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string store = (dir / ("gw_ghost_toggle_" + tag + ".db")).string();
        // The first script expects show_ghost to be absent, which a store file left under the same
        // name would spoil.
        removeStore(store);
        for (const Run& run : c.runs) {
            SCOPED_TRACE(run.name);
            sc::RunOptions options;
            options.storePath = store;
            if (run.settingsSayOn) options.settingsPath = settingsOn;
            const sc::RunResult r = gwtest::runScriptText(
                std::string(kToMenuAndSettings) + run.script, gameHooks(), options);
            EXPECT_EQ(r.failed, 0) << gwtest::transcriptText(r);
        }
        removeStore(store);
    }
    std::filesystem::remove(settingsOn);
}

}  // namespace
