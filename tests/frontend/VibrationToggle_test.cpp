// The settings dialog's vibration row: on until first tapped, each tap saved at once, and the
// choice shown again by the dialog of a later run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "hooks/game_hooks.h"
#include "tests/support/scripts.h"
#include "tests/support/settings_dialog.h"

namespace {

namespace sc = gw::scenario;
using gwtest::kToMenuAndSettings;
using gwtest::removeStore;

TEST(VibrationToggle, TheRowSavesEachTapAndALaterRunShowsTheChoice) {
    const std::string store = (std::filesystem::temp_directory_path() /
                               ("gw_vibration_toggle_" + std::to_string(::getpid()) + ".db"))
                                  .string();
    removeStore(store);
    sc::RunOptions options;
    options.storePath = store;
    // Each run goes to the settings dialog of a fresh start on the same store.
    const struct {
        const char* name;
        const char* script;
    } runs[] = {
        {"first run: on by default, off, on, off",
         R"(expect store vibration absent
expect active name:vibrationOn yes
expect active name:vibrationOff no
click name:VibrationButton
expect store vibration 1
expect active name:vibrationOff yes
expect active name:vibrationOn no
click name:VibrationButton
expect store vibration 0
expect active name:vibrationOn yes
expect active name:vibrationOff no
click name:VibrationButton
expect store vibration 1
)"},
        {"second run: shown off, turned back on",
         R"(expect active name:vibrationOff yes
expect active name:vibrationOn no
click name:VibrationButton
expect store vibration 0
)"},
        {"third run: shown on", R"(expect active name:vibrationOn yes
expect active name:vibrationOff no
expect store vibration 0
)"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        const sc::RunResult r = gwtest::runScriptText(std::string(kToMenuAndSettings) + run.script,
                                                      gameHooks(), options);
        EXPECT_EQ(r.failed, 0) << gwtest::transcriptText(r);
    }
    removeStore(store);
}

}  // namespace
