#include "ads/AdsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness/stand_in_controls.h"
#include "tests/ads/AdsScene.h"

namespace {

using gw::AdErrorCode;
using gw::AdFill;
using gw::AdFormat;
using testing::Contains;
using testing::ElementsAre;
using testing::IsSubsetOf;
using testing::Not;

class AdsManagerTest : public AdsScene {};

TEST_F(AdsManagerTest, InitialisesOnceWithTheKeyFromTheSettingsWithoutLoggingIt) {
    launch();
    EXPECT_EQ(ads().AdSdkKey, settings.ads.sdkKey);
    EXPECT_EQ(ads().InterstitialAdUnitId, ids().interstitialAdUnitId);
    EXPECT_EQ(ads().AppOpenReloadAdUnitId, ids().appOpenReloadAdUnitId);
    // The identifiers above are already there after the launch frame, but initialisation and the
    // first loads need simulated time to pass.
    run(2);
    const std::vector<std::string> start = {"Ad SDK initialized", "Load Rewarded Ad",
                                            "Banner ad loaded", "MRec Banner loaded"};
    // A subset check ignores order and lets other lines come between, so this proves that the four
    // lines appear, not when.
    EXPECT_THAT(start, IsSubsetOf(logs.lines));
    EXPECT_EQ(callTimes("initialize").size(), 1u);
    auto mrec = sdk().view(AdFormat::Mrec, ids().mrecAdUnitId);
    ASSERT_TRUE(mrec);
    EXPECT_EQ(mrec->position, gw::AdPosition::CenterLeft);
    EXPECT_FALSE(mrec->shown);
    // The revealed key is searched for inside each line and each recorded call, so it is found
    // even as part of a longer text.
    for (const std::string& line : logs.lines)
        EXPECT_EQ(line.find(settings.ads.sdkKey.reveal()), std::string::npos) << line;
    for (const auto& call : adCalls)
        EXPECT_EQ(call.details.find(settings.ads.sdkKey.reveal()), std::string::npos);
    // A field listed in the registry could be looked up by name, so the key must not be registered
    // there.
    EXPECT_EQ(engine.registry().findField("AdsManager.AdSdkKey"), nullptr);
}

TEST_F(AdsManagerTest, ASecondManagerDestroysItselfWithoutInitialising) {
    launchAndLoad();
    AdsManager* first = &ads();
    AdShowInterstitial* host = AdShowInterstitial::instance.get();
    engine.loadSceneNow(kMenu);
    engine.loadSceneNow(kLaunch);  // a later visit to the launch scene
    run(2);
    // Two runs of the scene builder prove that a second manager and a second panel host really
    // were created; without this the checks below could pass with nothing having been destroyed.
    EXPECT_EQ(launches, 2);
    EXPECT_EQ(AdsManager::instance.get(), first);
    EXPECT_EQ(AdShowInterstitial::instance.get(), host);
    int managers = 0;
    for (gw::Component* c : engine.allComponents())
        if (dynamic_cast<AdsManager*>(c)) ++managers;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(callTimes("initialize").size(), 1u);
    EXPECT_EQ(linesEqual("Ad SDK initialized"), 1);

    // Only one set of handlers: a closed interstitial is reloaded and logged once.
    ads().ShowInterstitial();
    run(2);
    EXPECT_EQ(linesEqual("Interstitial dismissed"), 1);
    // One line comes from the load at launch and one from the reload after closing. A second set
    // of handlers would log the dismissal twice and push this count past two.
    EXPECT_EQ(linesEqual("Interstitial loaded"), 2);
}

TEST_F(AdsManagerTest, TheManagerSurvivesSceneLoads) {
    launchAndLoad();
    engine.loadSceneNow(kMenu);
    engine.loadSceneNow(kLevelSelection);
    ASSERT_TRUE(AdsManager::instance);
    // The ad loaded in the launch scene is still ready two scenes later, so the loaded state is
    // kept along with the object.
    EXPECT_TRUE(ads().IsinterstialReady());
}

// ---- "remove_ads"

struct GateCase {
    const char* name;
    std::function<void(AdsManager&)> request;
    // Whether the request reached the screen.
    std::function<bool(AdsScene&, gw::StandInAdsSdk&, const gw::AdSettings&)> shown;
    // True when "remove_ads" set to 1 must keep this request off the screen; false for the formats
    // that are shown regardless.
    bool gated;
};

bool onScreen(gw::StandInAdsSdk& sdk, AdFormat format) {
    // The SDK gives an optional format. An empty one compares unequal to any format, so no ad on
    // the screen yields false.
    return sdk.adOnScreen() == format;
}

const GateCase kGates[] = {
    {"Interstitial", [](AdsManager& a) { a.ShowInterstitial(); },
     [](AdsScene&, gw::StandInAdsSdk& s, const gw::AdSettings&) {
         return onScreen(s, AdFormat::Interstitial);
     },
     true},
    {"BannerBottom", [](AdsManager& a) { a.ShowBannerBottom(); },
     [](AdsScene&, gw::StandInAdsSdk& s, const gw::AdSettings& ids) {
         auto v = s.view(AdFormat::Banner, ids.bannerAdUnitId);
         return v && v->shown;
     },
     true},
    {"BannerTop", [](AdsManager& a) { a.ShowBannerTop(); },
     [](AdsScene&, gw::StandInAdsSdk& s, const gw::AdSettings& ids) {
         auto v = s.view(AdFormat::Banner, ids.bannerAdUnitId);
         return v && v->shown;
     },
     true},
    {"Mrec", [](AdsManager& a) { a.ShowMrecBanner(); },
     [](AdsScene&, gw::StandInAdsSdk& s, const gw::AdSettings& ids) {
         auto v = s.view(AdFormat::Mrec, ids.mrecAdUnitId);
         return v && v->shown;
     },
     true},
    {"ToggleBanner",
     [](AdsManager& a) {
         // Showing and then hiding first makes the toggle start from a hidden banner, so the
         // request ends with it shown. The MREC case needs no such step, because that view is
         // created hidden at the start.
         a.ShowBannerBottom();
         a.HideBanner();
         a.ToggleBannerVisibility();
     },
     [](AdsScene&, gw::StandInAdsSdk& s, const gw::AdSettings& ids) {
         auto v = s.view(AdFormat::Banner, ids.bannerAdUnitId);
         // The toggle cases check the manager's flag as well as the view, so a flag that drifts
         // from the screen fails here.
         return v && v->shown && AdsManager::instance->isBannerShowing;
     },
     true},
    {"ToggleMrec", [](AdsManager& a) { a.ToggleMRecVisibility(); },
     [](AdsScene&, gw::StandInAdsSdk& s, const gw::AdSettings& ids) {
         auto v = s.view(AdFormat::Mrec, ids.mrecAdUnitId);
         return v && v->shown && AdsManager::instance->isMRecShowing;
     },
     true},
    {"AppOpen", [](AdsManager& a) { a.ShowAdIfReady(); },
     [](AdsScene&, gw::StandInAdsSdk& s, const gw::AdSettings&) {
         return onScreen(s, AdFormat::AppOpen);
     },
     false},
    {"Rewarded", [](AdsManager& a) { a.ShowRewardedAd(); },
     [](AdsScene&, gw::StandInAdsSdk& s, const gw::AdSettings&) {
         return onScreen(s, AdFormat::Rewarded);
     },
     false},
};

// The parameter pairs a gate with a value of "remove_ads". Eight gates and two values give sixteen
// tests.
class AdsManagerGateTest : public AdsScene,
                           public testing::WithParamInterface<std::tuple<GateCase, int>> {};

TEST_P(AdsManagerGateTest, RemoveAdsSuppressesInterstitialsBannersAndMrecsOnly) {
    const auto& [gate, removeAds] = GetParam();
    engine.store().setInt("remove_ads", removeAds);
    launchAndLoad();
    gate.request(ads());
    // Both conditions are needed to suppress a request: Interstitial with 1 gives false,
    // Interstitial with 0 gives true, and Rewarded with 1 gives true because it is not gated.
    const bool expectShown = !(gate.gated && removeAds == 1);
    EXPECT_EQ(gate.shown(*this, sdk(), ids()), expectShown);
    // A suppressed interstitial must leave quietly. It was loaded, so reporting it as not ready
    // would be misleading.
    EXPECT_EQ(linesEqual("interstial Not Ready."), 0);
}

// The name joins the gate and the stored value, for example "Interstitial_remove_ads_1", which
// keeps the sixteen names distinct.
INSTANTIATE_TEST_SUITE_P(Gates, AdsManagerGateTest,
                         testing::Combine(testing::ValuesIn(kGates), testing::Values(0, 1)),
                         [](const testing::TestParamInfo<std::tuple<GateCase, int>>& tested) {
                             return std::string(std::get<0>(tested.param).name) + "_remove_ads_" +
                                    std::to_string(std::get<1>(tested.param));
                         });

TEST_F(AdsManagerTest, BothBannerCallsCreateTheBannerAtTheBottomCentreEveryTime) {
    launchAndLoad();
    // The top call runs first, after the bottom call and last, so neither the order nor an
    // existing banner may move the position.
    for (auto show :
         {&AdsManager::ShowBannerTop, &AdsManager::ShowBannerBottom, &AdsManager::ShowBannerTop}) {
        (ads().*show)();
        auto v = sdk().view(AdFormat::Banner, ids().bannerAdUnitId);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->position, gw::AdPosition::BottomCenter);
        EXPECT_EQ(v->background, (gw::AdColor{0, 0, 0, 1}));
    }
    // Three calls leave three creation records, so a repeated request creates the banner again
    // instead of reusing the one already there.
    EXPECT_EQ(callTimes("create banner bottom-center").size(), 3u);
}

TEST_F(AdsManagerTest, TogglesFlipBetweenShownAndHidden) {
    launchAndLoad();
    ads().ShowBannerBottom();
    ads().HideBanner();
    // Both views start hidden here: the banner through the show and hide above, the MREC because
    // it has not been shown since launch. The same expected value therefore holds for both after
    // each toggle.
    for (bool expected : {true, false, true}) {
        ads().ToggleBannerVisibility();
        ads().ToggleMRecVisibility();
        EXPECT_EQ(viewShown(AdFormat::Banner, ids().bannerAdUnitId), expected);
        EXPECT_EQ(viewShown(AdFormat::Mrec, ids().mrecAdUnitId), expected);
        EXPECT_EQ(ads().isBannerShowing, expected);
        EXPECT_EQ(ads().isMRecShowing, expected);
    }
}

// The flags say what is on the screen: with no ad service to show or hide anything, or with
// the ads removed, a toggle changes nothing, the flag included.
TEST_F(AdsManagerTest, WithoutAnAdServiceTheTogglesLeaveTheirFlags) {
    // The scene is loaded directly because launch() would create the services, and this test needs
    // the manager to run with none.
    engine.loadSceneNow(kLaunch);
    engine.frame(kDt);
    for (int i = 0; i < 3; ++i) {
        ads().ToggleBannerVisibility();
        ads().ToggleMRecVisibility();
        EXPECT_FALSE(ads().isBannerShowing);
        EXPECT_FALSE(ads().isMRecShowing);
    }
}

TEST_F(AdsManagerTest, WithTheAdsRemovedTheTogglesLeaveTheirFlags) {
    engine.store().setInt("remove_ads", 1);
    launchAndLoad();
    // The flags are checked after each toggle; checking after the last alone would miss one that
    // flips and flips back.
    for (int i = 0; i < 3; ++i) {
        ads().ToggleBannerVisibility();
        ads().ToggleMRecVisibility();
        EXPECT_FALSE(ads().isBannerShowing);
        EXPECT_FALSE(ads().isMRecShowing);
        EXPECT_FALSE(viewShown(AdFormat::Banner, ids().bannerAdUnitId));
        EXPECT_FALSE(viewShown(AdFormat::Mrec, ids().mrecAdUnitId));
    }
}

// ---- back-off

struct BackoffCase {
    const char* name;
    AdFormat format;
    const char* loadCall;
    // Matched as a prefix, unlike loadCall, which must equal the whole record, so a failure record
    // may carry further text after the format.
    const char* failCall;
    // The counter and the show method are member pointers, so one test body serves both formats;
    // they are applied to the live manager with .* at the point of use.
    int AdsManager::*attempts;
    void (AdsManager::*show)();
};

const BackoffCase kBackoffs[] = {
    {"Interstitial", AdFormat::Interstitial, "load interstitial", "load-failed interstitial",
     &AdsManager::interstitialRetryAttempt, &AdsManager::ShowInterstitial},
    {"Rewarded", AdFormat::Rewarded, "load rewarded", "load-failed rewarded",
     &AdsManager::rewardedRetryAttempt, &AdsManager::ShowRewardedAd},
};

class AdsManagerBackoffTest : public AdsScene, public testing::WithParamInterface<BackoffCase> {};

TEST_P(AdsManagerBackoffTest, FailedLoadsRetryAfterDoublingDelaysUpTo64sAndASuccessResets) {
    const BackoffCase& c = GetParam();
    // Set in the settings before launch so that the very first load already fails and the count
    // starts from there.
    settings.standIn.fill[gw::adFormatIndex(c.format)] = AdFill::fail(AdErrorCode::NetworkError);
    launch();
    // The six waits before the seventh failure add up to 2 + 4 + 8 + 16 + 32 + 64 = 126 s, plus
    // the time the loads take, so 400 s leaves ample room.
    ASSERT_TRUE(runUntil([&] { return callTimesStarting(c.failCall).size() >= 7; }, 400));
    EXPECT_EQ(ads().*c.attempts, 7);
    const auto loads = callTimes(c.loadCall);
    const auto fails = callTimesStarting(c.failCall);
    ASSERT_GE(loads.size(), 7u);
    const double expected[] = {2, 4, 8, 16, 32, 64};
    // Load k leads to failure k, and load k + 1 is its retry. For k = 0 the gap is 2 s and for k =
    // 5 it is 64 s. The tolerance is one frame, because a retry can start only on a frame.
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(loads[k + 1] - fails[k], expected[k], kDt) << "after failure " << k + 1;

    // The seventh failure waits 64 s too; let that load succeed.
    gw::setAdFill(sdk(), c.format, AdFill::fill());
    // The limit covers the 64 s wait plus the load itself. The counter going back to zero is the
    // sign that the load succeeded.
    ASSERT_TRUE(runUntil([&] { return ads().*c.attempts == 0; }, 70));
    EXPECT_NEAR(callTimes(c.loadCall).back() - fails[6], 64, kDt);

    // A closed ad reloads at once and its failure starts the sequence over at 2 s.
    gw::setAdFill(sdk(), c.format, AdFill::fail(AdErrorCode::NoFill));
    (ads().*c.show)();
    ASSERT_TRUE(runUntil([&] { return ads().*c.attempts == 1; }, 5));
    const double failedAt = callTimesStarting(c.failCall).back();
    const std::size_t loadsBefore = callTimes(c.loadCall).size();
    // Long enough for the 2 s retry and too short for another, which would come at least 4 s after
    // the next failure. Exactly one more load is therefore expected.
    run(2.5);
    const auto after = callTimes(c.loadCall);
    ASSERT_EQ(after.size(), loadsBefore + 1);
    EXPECT_NEAR(after.back() - failedAt, 2, kDt);
}

INSTANTIATE_TEST_SUITE_P(Formats, AdsManagerBackoffTest, testing::ValuesIn(kBackoffs),
                         [](const testing::TestParamInfo<BackoffCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST(AdsManagerRetryDelayTest, DoublesFromTwoAndStopsAt64) {
    // The delay is two to the power of the attempt, held at 64: attempt 5 gives 32, and 6 and 7
    // both give 64. INT_MAX checks that the limit holds for a count whose power would not fit any
    // number type.
    const std::pair<int, float> cases[] = {{1, 2},  {2, 4},  {3, 8},  {4, 16},      {5, 32},
                                           {6, 64}, {7, 64}, {8, 64}, {INT_MAX, 64}};
    for (auto [attempt, delay] : cases) EXPECT_EQ(AdsManager::RetryDelay(attempt), delay);
}

TEST_F(AdsManagerTest, ADisplayFailureReloadsAtOnceWithoutCounting) {
    launchAndLoad();
    gw::setAdShowFailure(sdk(), AdFormat::Interstitial, AdErrorCode::AdDisplayFailed);
    const std::size_t loads = callTimes("load interstitial").size();
    ads().ShowInterstitial();
    // Two frames last 1/32 s, far less than the shortest back-off of 2 s, so a load seen by then
    // can only be the immediate one.
    run(2 * kDt);
    EXPECT_EQ(callTimes("load interstitial").size(), loads + 1);
    EXPECT_EQ(ads().interstitialRetryAttempt, 0);
}

// ---- app-open ad

TEST_F(AdsManagerTest, AppOpenIsPolledEveryHalfSecondUntilReady) {
    settings.standIn.fill[gw::adFormatIndex(AdFormat::AppOpen)] = AdFill::empty();
    launch();
    run(5);
    const auto polls = callTimes("load appopen");
    // Polling each half second would give about ten loads in 5 s; asking for eight leaves room for
    // the initialisation before the first.
    ASSERT_GE(polls.size(), 8u);
    for (std::size_t i = 1; i < polls.size(); ++i) EXPECT_NEAR(polls[i] - polls[i - 1], 0.5, kDt);

    gw::setAdFill(sdk(), AdFormat::AppOpen, AdFill::fill());
    ASSERT_TRUE(runUntil([&] { return sdk().isAppOpenAdReady(ids().appOpenAdUnitId); }, 5));
    run(0.5 + kDt);  // the poll after the ad came in finds it ready
    const std::size_t settled = callTimes("load appopen").size();
    run(10);
    // Ten more seconds would hold about twenty polls, so an unchanged count shows that polling
    // ended once the ad was ready.
    EXPECT_EQ(callTimes("load appopen").size(), settled);
}

TEST_F(AdsManagerTest, ADismissedAppOpenAdReloadsThroughTheReloadIdentifier) {
    launchAndLoad();
    ads().ShowAdIfReady();
    EXPECT_EQ(sdk().adOnScreen(), AdFormat::AppOpen);
    run(1.5);
    // The first ad was used up by showing it. The replacement is ready under the reload identifier
    // while the original one stays empty, which shows which of the two was requested.
    EXPECT_TRUE(sdk().isAppOpenAdReady(ids().appOpenReloadAdUnitId));
    EXPECT_FALSE(sdk().isAppOpenAdReady(ids().appOpenAdUnitId));
}

TEST_F(AdsManagerTest, WithoutAnAppOpenAdTheInterstitialComesBehindThePanel) {
    // With no app-open ad to be had, ShowAdIfReady falls back to the ad break of
    // AdShowInterstitial, which puts up its panel first and shows the interstitial when the panel
    // comes down after 0.8 s.
    settings.standIn.fill[gw::adFormatIndex(AdFormat::AppOpen)] = AdFill::empty();
    launchAndLoad();
    ads().ShowAdIfReady();
    gw::GameObject* panel = AdShowInterstitial::instance->adShowPanel.get();
    EXPECT_TRUE(panel->activeSelf());
    run(1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(linesEqual("interstial Showing"), 1);
}

TEST_F(AdsManagerTest, BeforeInitialisationNothingIsReady) {
    // launch() runs a single frame of 1/64 s, so the requests below arrive before the SDK has
    // initialised.
    launch();
    ads().ShowAdIfReady();
    // The panel stays down too: with no interstitial ready, the fallback must not cover the screen
    // for an ad that cannot follow.
    EXPECT_FALSE(AdShowInterstitial::instance->adShowPanel->activeSelf());
    ads().ShowRewardedAd();
    // The inner quotation marks belong to the recorded toast text. ElementsAre also demands that
    // this is the sole toast, so the app-open request raised none.
    EXPECT_THAT(toasts, ElementsAre("\"Video Ad not Available\""));
    EXPECT_EQ(linesEqual("Rewarded Ad Not Ready"), 1);
    EXPECT_EQ(sdk().adOnScreen(), std::nullopt);
}

// ---- callbacks and their log lines

struct LogCase {
    const char* name;
    std::function<void(AdsScene&, gw::StandInAdsSdk&)> before;  // before the launch
    std::function<void(AdsManager&, gw::StandInAdsSdk&)> act;   // once everything is loaded
    std::vector<std::string> expected;                          // in this order
};

// Each list holds the complete output of the act step, so a callback that is meant to stay silent
// is tested by its line being absent.
const LogCase kLogs[] = {
    {"InterstitialShownAndClosed",
     nullptr,
     [](AdsManager& a, gw::StandInAdsSdk&) { a.ShowInterstitial(); },
     {"interstial Showing", "Interstitial revenue paid", "Interstitial dismissed",
      "Interstitial loaded"}},
    {"RewardedShownAndClosed",
     nullptr,
     [](AdsManager& a, gw::StandInAdsSdk&) { a.ShowRewardedAd(); },
     {"Load Rewarded Ad", "Rewarded ad displayed", "Rewarded ad revenue paid",
      "Rewarded ad received reward", "Rewarded ad dismissed", "Load Rewarded Ad",
      "Rewarded ad loaded"}},
    {"RewardedDisplayFailure",
     nullptr,
     [](AdsManager& a, gw::StandInAdsSdk& s) {
         gw::setAdShowFailure(s, AdFormat::Rewarded, AdErrorCode::AdDisplayFailed);
         a.ShowRewardedAd();
     },
     {"Load Rewarded Ad", "Rewarded ad failed to display with error code: AdDisplayFailed",
      "Load Rewarded Ad", "Rewarded ad loaded"}},
    {"BannerLoadedShownClicked",
     nullptr,
     [](AdsManager& a, gw::StandInAdsSdk& s) {
         a.ShowBannerBottom();
         s.update(1e9);  // the banner's load comes in
         s.click(AdFormat::Banner);
     },
     {"Banner ad loaded", "Banner ad revenue paid", "Banner ad clicked"}},
    {"BannerLoadFailure",
     nullptr,
     [](AdsManager& a, gw::StandInAdsSdk& s) {
         // The fill changes once the start-up loads are done, so the failure reported is that of
         // the banner requested on the next line.
         gw::setAdFill(s, AdFormat::Banner, AdFill::fail(AdErrorCode::NetworkTimeout));
         a.ShowBannerBottom();
     },
     {"Banner ad failed to load with error code: NetworkTimeout"}},
    {"MrecShownClicked",
     nullptr,
     [](AdsManager& a, gw::StandInAdsSdk& s) {
         a.ShowMrecBanner();
         s.update(1e9);
         s.click(AdFormat::Mrec);
     },
     {"MRec ad revenue paid", "MRec ad clicked"}},
    {"InterstitialDisplayFailureReloadsSilently",
     nullptr,
     [](AdsManager& a, gw::StandInAdsSdk& s) {
         gw::setAdShowFailure(s, AdFormat::Interstitial, AdErrorCode::AdDisplayFailed);
         a.ShowInterstitial();
     },
     {"interstial Showing", "Interstitial loaded"}},
    {"InterstitialLoadFailureIsNotLogged",
     nullptr,
     [](AdsManager& a, gw::StandInAdsSdk& s) {
         // The interstitial loaded at launch is still shown and closed normally; the new fill
         // affects its reload, whose failure leaves no line after the dismissal.
         gw::setAdFill(s, AdFormat::Interstitial, AdFill::fail(AdErrorCode::NoFill));
         a.ShowInterstitial();
     },
     {"interstial Showing", "Interstitial revenue paid", "Interstitial dismissed"}},
    {"RewardedLoadFailureOnlyLogsTheLoad",
     nullptr,
     [](AdsManager& a, gw::StandInAdsSdk& s) {
         // The last expected line is the reload's request, with no result after it. Its first
         // retry waits 2 s from the failure, past the two seconds recorded, so no further request
         // line appears.
         gw::setAdFill(s, AdFormat::Rewarded, AdFill::fail(AdErrorCode::NoFill));
         a.ShowRewardedAd();
     },
     {"Load Rewarded Ad", "Rewarded ad displayed", "Rewarded ad revenue paid",
      "Rewarded ad received reward", "Rewarded ad dismissed", "Load Rewarded Ad"}},
    {"InterstitialNotReady",
     [](AdsScene&, gw::StandInAdsSdk& s) {
         gw::setAdFill(s, AdFormat::Interstitial, AdFill::empty());
     },
     [](AdsManager& a, gw::StandInAdsSdk&) { a.ShowInterstitial(); },
     {"interstial Not Ready."}},
};

class AdsManagerLogTest : public AdsScene, public testing::WithParamInterface<LogCase> {};

TEST_P(AdsManagerLogTest, CallbacksWriteTheirExactLines) {
    const LogCase& c = GetParam();
    launch();
    // This runs after launch(), which creates the SDK it needs, but before the two seconds in
    // which the first loads come in. A fill set here therefore still decides those loads.
    if (c.before) c.before(*this, sdk());
    run(2);
    // Remembering the length leaves the start-up lines out, so the comparison covers just what the
    // act step caused.
    const std::size_t from = logs.lines.size();
    c.act(ads(), sdk());
    run(2);
    std::vector<std::string> got(logs.lines.begin() + static_cast<std::ptrdiff_t>(from),
                                 logs.lines.end());
    // Only the game's own lines, in order; the stand-in's may come between.
    std::vector<std::string> mine;
    for (const auto& l : got)
        if (l.rfind("ads: ", 0) != 0) mine.push_back(l);
    // Whole lists are compared, so a missing, extra or reordered line fails.
    EXPECT_EQ(mine, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, AdsManagerLogTest, testing::ValuesIn(kLogs),
                         [](const testing::TestParamInfo<LogCase>& tested) {
                             return std::string(tested.param.name);
                         });

// GoogleTest finds these overloads through the argument's type and prints the case name in failure
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const LogCase& c, std::ostream* out) {
    *out << c.name;
}
void PrintTo(const GateCase& c, std::ostream* out) {
    *out << c.name;
}
void PrintTo(const BackoffCase& c, std::ostream* out) {
    *out << c.name;
}

// Both texts are compared with whole log lines, not searched for inside them.
struct MrecStartCase {
    AdFill fill;
    const char* line;
    const char* never;
};

void PrintTo(const MrecStartCase& c, std::ostream* out) {
    *out << gw::adFillText(c.fill);
}

class AdsManagerMrecStartTest : public AdsScene,
                                public testing::WithParamInterface<MrecStartCase> {};

TEST_P(AdsManagerMrecStartTest, TheMrecCreatedAtStartReportsItsLoad) {
    // The MREC is created during the start, so its fill has to be in the settings before the
    // launch.
    settings.standIn.fill[gw::adFormatIndex(AdFormat::Mrec)] = GetParam().fill;
    launchAndLoad();
    EXPECT_THAT(logs.lines, Contains(GetParam().line));
    EXPECT_THAT(logs.lines, Not(Contains(GetParam().never)));
}

INSTANTIATE_TEST_SUITE_P(
    Fills, AdsManagerMrecStartTest,
    testing::Values(
        MrecStartCase{AdFill::fill(), "MRec ad loaded", "MRec ad failed to load with error code: "},
        MrecStartCase{AdFill::empty(), "MRec ad failed to load with error code: NoFill",
                      "MRec ad loaded"},
        MrecStartCase{AdFill::fail(AdErrorCode::NoNetwork),
                      "MRec ad failed to load with error code: NoNetwork", "MRec ad loaded"}));

// ---- reward delivery

class AdsManagerRewardTest : public AdsScene {
protected:
    void SetUp() override {
        AdsScene::SetUp();
        // This is the mark that a level unlock was asked for; a reward that arrives without it
        // opens nothing.
        engine.store().setInt("rewardValue", 1);
        launchAndLoad();
        engine.loadSceneNow(kLevelSelection);
        engine.frame(kDt);
        selection = LevelSelectionScript::instance.get();
        // A fatal failure during SetUp makes GoogleTest skip the test body, so the tests can use
        // both pointers without checking them again.
        ASSERT_NE(selection, nullptr);
        selection->Level_Number = 2;
        // The level number is used directly as the zero-based child index, so level 2 is the third
        // of the scene's four locks.
        lock = selection->levelsLock->child(2);
        ASSERT_TRUE(lock->activeSelf());
    }
    // Shows the video and lets the player watch it to the end; the time the reward came.
    double watch() {
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a double.
        EXPECT_TRUE(runUntil([&] { return sdk().isRewardedAdReady(ids().rewardedAdUnitId); }, 3));
        ads().ShowRewardedAd();
        // Earlier grants stay in the record, so the wait below is for the count to grow, not
        // merely for a grant to exist.
        const std::size_t rewards = callTimesStarting("reward-granted rewarded").size();
        EXPECT_TRUE(runUntil(
            [&] { return callTimesStarting("reward-granted rewarded").size() > rewards; }, 1));
        return callTimesStarting("reward-granted rewarded").back();
    }

    // Both point into the level selection scene and must not be used once another scene has
    // replaced it.
    LevelSelectionScript* selection = nullptr;
    gw::GameObject* lock = nullptr;
};

TEST_F(AdsManagerRewardTest, TwoRewardsWithinFiveSecondsUnlockOnceALaterOneAgain) {
    const double first = watch();
    EXPECT_FALSE(lock->activeSelf());
    EXPECT_TRUE(AdsManager::rewardonce);
    EXPECT_EQ(linesEqual("HERE"), 1);

    // The lock is put back by hand so that a second unlock would be visible.
    lock->setActive(true);
    const double second = watch();
    ASSERT_LT(second - first, 5);
    EXPECT_TRUE(lock->activeSelf()) << "a second reward within 5 s is ignored";
    // The ignored reward is not logged either, so the guard acts before the handler writes its
    // line.
    EXPECT_EQ(linesEqual("Rewarded ad received reward"), 1);

    // Runs to one frame past five seconds after the first reward, when the guard must have been
    // cleared. With the first at 3 s and the clock at 4.5 s, that is 3.5 s plus a frame.
    run(first + 5 - engine.time().time + kDt);
    EXPECT_FALSE(AdsManager::rewardonce);
    const double third = watch();
    ASSERT_GE(third - first, 5);
    EXPECT_FALSE(lock->activeSelf());
    EXPECT_EQ(linesEqual("Rewarded ad received reward"), 2);
    EXPECT_EQ(linesEqual("HERE"), 2);
}

TEST_F(AdsManagerRewardTest, ARewardExactlyFiveSecondsAfterTheFirstIsHandled) {
    // The grant may come in the very frame the guard's delayed clearing is due, before it runs.
    ASSERT_TRUE(runUntil([&] { return sdk().isRewardedAdReady(ids().rewardedAdUnitId); }, 3));
    // Taken once the ad is ready, so that the lag below measures the time from showing to reward
    // without any loading time.
    const double askedAt = engine.time().time;
    const double first = watch();
    const double lag = first - askedAt;
    lock->setActive(true);
    ASSERT_TRUE(runUntil([&] { return sdk().isRewardedAdReady(ids().rewardedAdUnitId); }, 3));
    // Stops the lag short of the target so that the reward lands on it. Asked at 3 s and granted
    // at 3.25 s, the lag is 0.25 s; asking again at 8 s gives a grant at 8.25 s, five seconds
    // after the first.
    run(first + 5 - lag - engine.time().time);
    const double second = watch();
    // The exact comparison works because the frame length is a power of two, so the clock adds up
    // without rounding. Being a frame off would test a different case.
    ASSERT_DOUBLE_EQ(second - first, 5);
    EXPECT_FALSE(lock->activeSelf());
    EXPECT_EQ(linesEqual("Rewarded ad received reward"), 2);
}

TEST_F(AdsManagerRewardTest, WithoutTheRequestMarkTheRewardOpensNothing) {
    // Overrides the mark made in SetUp. The reward is still received and logged, but the unlocking
    // step, which writes "HERE", is not reached.
    engine.store().setInt("rewardValue", 0);
    watch();
    EXPECT_TRUE(lock->activeSelf());
    EXPECT_EQ(linesEqual("Rewarded ad received reward"), 1);
    EXPECT_EQ(linesEqual("HERE"), 0);
}

TEST_F(AdsManagerRewardTest, AnUnloadedLevelSelectionReadsAsMissing) {
    ASSERT_TRUE(runUntil([&] { return sdk().isRewardedAdReady(ids().rewardedAdUnitId); }, 3));
    ads().ShowRewardedAd();
    engine.loadSceneNow(kMenu);  // the player left before the reward came
    EXPECT_FALSE(LevelSelectionScript::instance);
    run(1);
    // The line shows that the unlocking step was entered although its level selection was gone, so
    // that step has to cope with an empty instance.
    EXPECT_EQ(linesEqual("HERE"), 1);
}

}  // namespace
