// The settings dialog's ads toggle: off writes "remove_ads" = 1 for every later run, and a run
// after a restart plays a level without a banner, a medium rectangle or an interstitial, while
// the rewarded unlock is still offered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "hooks/game_hooks.h"
#include "tests/support/scripts.h"
#include "tests/support/settings_dialog.h"

namespace {

namespace sc = gw::scenario;
using gwtest::kToMenuAndSettings;
using gwtest::removeStore;

// The first run: ads on by default, the toggle turns them off (on and off again on the way),
// and off takes the dialog's medium rectangle and the banner off the screen at once.
const char* const kTurnAdsOff = R"(expect store remove_ads absent
expect active name:adsOn yes
expect active name:adsOff no
click name:AdsButton
expect store remove_ads 1
expect active name:adsOff yes
expect active name:adsOn no
click name:AdsButton
expect store remove_ads 0
expect active name:adsOn yes
mark
click name:AdsButton
expect store remove_ads 1
expect record ad hide mrec
expect record ad hide banner
)";

// After the restart: the toggle shows off; the menus, a locked level's video unlock, level 1,
// its completion and the ad break after it.
const char* const kPlayWithAdsOff = R"(expect active name:adsOff yes
expect active name:adsOn no
click name:CloseButton
wait 3
press name:PlayButton
release name:PlayButton
until scene 2 within 5
frames 2
click name:CareerButton
click name:PlayButton
until scene LevelSelection within 6
wait 3
click path:LevelSelection/levelsLock/Lock2/Video
until record ad show rewarded within 3
ad-close
wait 1
click name:Level1
until active name:Continuebutton yes within 15
click name:Continuebutton
until scene 4 within 3
frames 3
click name:ObjectiveOk
frames 3
raise GameCompleteEvent
wait 6
expect scene 4
)";

// The formats shown ("ad show FORMAT") in the transcript, in order.
std::vector<std::string> shownAds(const sc::RunResult& r) {
    std::vector<std::string> shown;
    for (const std::string& line : r.lines) {
        std::istringstream words(line);
        std::string frame, seconds, kind, verb, format;
        words >> frame >> seconds >> kind >> verb >> format;
        if (kind == "ad" && verb == "show") shown.push_back(format);
    }
    return shown;
}

TEST(AdsToggle, AdsTurnedOffStayOffAfterARestartButTheRewardedVideo) {
    const std::string store = (std::filesystem::temp_directory_path() /
                               ("gw_ads_toggle_" + std::to_string(::getpid()) + ".db"))
                                  .string();
    removeStore(store);
    sc::RunOptions options;
    options.storePath = store;

    const sc::RunResult first =
        gwtest::runScriptText(std::string(kToMenuAndSettings) + kTurnAdsOff, gameHooks(), options);
    EXPECT_EQ(first.failed, 0) << gwtest::transcriptText(first);

    const sc::RunResult second = gwtest::runScriptText(
        std::string(kToMenuAndSettings) + kPlayWithAdsOff, gameHooks(), options);
    EXPECT_EQ(second.failed, 0) << gwtest::transcriptText(second);
    EXPECT_TRUE(gwtest::hasPart(second, "analytics Complete Level_Complete"))
        << gwtest::transcriptText(second);
    // The app-open ad at launch is not one the switch removes; the rewarded video is the
    // player's own choice.
    EXPECT_EQ(shownAds(second), (std::vector<std::string>{"appopen", "rewarded"}))
        << gwtest::transcriptText(second);

    // The same road with ads on shows the others: the check above can see them.
    removeStore(store);
    const sc::RunResult adsOn = gwtest::runScriptText(
        std::string(kToMenuAndSettings) +
            "click name:AdsButton\nclick name:AdsButton\nexpect store remove_ads 0\n" +
            std::string(kPlayWithAdsOff)
                .substr(std::string(kPlayWithAdsOff).find("click name:CloseButton")),
        gameHooks(), options);
    const std::vector<std::string> shown = shownAds(adsOn);
    for (const char* format : {"banner", "mrec", "interstitial"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), format), shown.end())
            << format << "\n"
            << gwtest::transcriptText(adsOn);
    removeStore(store);
}

}  // namespace
