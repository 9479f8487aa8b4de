#include "ads/AdShowInterstitial.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "tests/ads/AdsScene.h"

namespace {

using gw::AdFill;
using gw::AdFormat;

class AdShowInterstitialTest : public AdsScene {
protected:
    AdShowInterstitial& host() { return *AdShowInterstitial::instance; }
    gw::GameObject& panel() { return *host().adShowPanel; }
    bool mrecShown() { return viewShown(AdFormat::Mrec, ids().mrecAdUnitId); }

    // Runs frame by frame, noting on the real clock when the panel goes up and comes down.
    void watch(double seconds) {
        gwtest::runSeconds(engine, seconds, kDt, [this] {
            const bool up = panel().activeSelf();
            if (up != panelUp) (up ? raised : lowered).push_back(engine.time().unscaledTime);
            panelUp = up;
        });
    }
    // Asks for the ad break and notes whether the panel went up within the call.
    void request(bool mrec) {
        requestedAt = engine.time().unscaledTime;
        host().Show_Interstitial(mrec);
        panelUp = panel().activeSelf();
        if (panelUp) raised.push_back(requestedAt);
    }

    double requestedAt = 0;
    bool panelUp = false;
    std::vector<double> raised, lowered;
};

// ---- the two variants, with and without an interstitial, with "remove_ads", paused or not

struct BreakCase {
    const char* name;
    bool mrec;
    bool interstitialReady;
    int removeAds;
    float timeScale;  // set right after the request, as the pause and the level end do
    bool panel;
    bool interstitial;
    bool mrecAtOnce;
    bool mrecAfter;
};

void PrintTo(const BreakCase& c, std::ostream* out) {
    *out << c.name;
}

const BreakCase kBreaks[] = {
    // name, mrec, ready, remove_ads, time scale; then panel, interstitial, MREC at once, at end
    {"PlainPaused", false, true, 0, 0, true, true, false, false},
    {"PlainRunning", false, true, 0, 1, true, true, false, false},
    {"MrecPaused", true, true, 0, 0, true, true, false, true},
    {"MrecRunning", true, true, 0, 1, true, true, false, true},
    {"PlainNothingReady", false, false, 0, 0, false, false, false, false},
    {"MrecNothingReady", true, false, 0, 0, false, false, true, true},
    {"PlainAdsRemoved", false, true, 1, 0, true, false, false, false},
    {"MrecAdsRemoved", true, true, 1, 0, true, false, false, false},
    {"MrecNothingReadyAdsRemoved", true, false, 1, 0, false, false, false, false},
};

class AdShowInterstitialBreakTest : public AdShowInterstitialTest,
                                    public testing::WithParamInterface<BreakCase> {};

TEST_P(AdShowInterstitialBreakTest, ThePanelStaysUpForPointEightSecondsOfRealTime) {
    const BreakCase& c = GetParam();
    engine.store().setInt("remove_ads", c.removeAds);
    if (!c.interstitialReady)
        settings.standIn.fill[gw::adFormatIndex(AdFormat::Interstitial)] = AdFill::empty();
    launchAndLoad();
    ASSERT_EQ(ads().IsinterstialReady(), c.interstitialReady);

    request(c.mrec);
    engine.setTimeScale(c.timeScale);
    EXPECT_EQ(panelUp, c.panel);
    EXPECT_EQ(mrecShown(), c.mrecAtOnce) << "at once";
    watch(AdShowInterstitial::kPanelSeconds - 2 * kDt);
    EXPECT_EQ(panel().activeSelf(), c.panel);
    EXPECT_EQ(mrecShown(), c.mrecAtOnce) << "while the panel is up";
    EXPECT_EQ(linesEqual("interstial Showing"), 0) << "the ad waits for the panel";
    watch(2);

    if (c.panel) {
        ASSERT_EQ(raised.size(), 1u);
        ASSERT_EQ(lowered.size(), 1u);
        // Down in the first frame at or after 0.8 s of real time, whatever the time scale.
        EXPECT_GE(lowered[0] - requestedAt, AdShowInterstitial::kPanelSeconds - 1e-9);
        EXPECT_LT(lowered[0] - requestedAt, AdShowInterstitial::kPanelSeconds + kDt);
    } else {
        EXPECT_TRUE(raised.empty());
        EXPECT_TRUE(lowered.empty());
    }
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_EQ(linesEqual("interstial Showing"), c.interstitial ? 1 : 0);
    EXPECT_EQ(callTimes("show interstitial").size(), c.interstitial ? 1u : 0u);
    EXPECT_EQ(linesEqual("interstial Not Ready."), 0);
    EXPECT_EQ(mrecShown(), c.mrecAfter);
}

INSTANTIATE_TEST_SUITE_P(Variants, AdShowInterstitialBreakTest, testing::ValuesIn(kBreaks),
                         [](const testing::TestParamInfo<BreakCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST_F(AdShowInterstitialTest, AnInterstitialThatStopsBeingReadyDuringThePanelIsNotShown) {
    launchAndLoad();
    request(true);
    engine.setTimeScale(0);
    watch(0.4);
    // Someone else takes the ready interstitial while the panel is up; its reload takes 1 s.
    ads().ShowInterstitial();
    ASSERT_EQ(linesEqual("interstial Showing"), 1);
    ASSERT_FALSE(ads().IsinterstialReady());
    watch(0.5);
    ASSERT_EQ(lowered.size(), 1u);
    EXPECT_EQ(linesEqual("interstial Showing"), 1);
    EXPECT_EQ(linesEqual("interstial Not Ready."), 1);
    EXPECT_EQ(callTimes("show interstitial").size(), 1u);
    EXPECT_TRUE(mrecShown()) << "the MREC still follows the panel";
}

TEST_F(AdShowInterstitialTest, TwoRequestsSideBySideShowOneInterstitial) {
    launchAndLoad();
    request(false);
    watch(0.3);
    host().Show_Interstitial(false);
    watch(1.5);
    // The first to finish brings the panel down and shows the ad; the second finds none ready.
    ASSERT_FALSE(lowered.empty());
    EXPECT_LT(lowered[0] - requestedAt, AdShowInterstitial::kPanelSeconds + kDt);
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_EQ(linesEqual("interstial Showing"), 1);
    EXPECT_EQ(linesEqual("interstial Not Ready."), 1);
}

TEST_F(AdShowInterstitialTest, ThePanelAndTheAdRunOverASceneLoad) {
    launchAndLoad();
    request(true);
    engine.loadSceneNow(kLevelSelection);  // continue in the level selection loads a scene
    EXPECT_TRUE(panel().activeSelf());
    watch(1);
    ASSERT_EQ(lowered.size(), 1u);
    EXPECT_LT(lowered[0] - requestedAt, AdShowInterstitial::kPanelSeconds + kDt);
    EXPECT_EQ(linesEqual("interstial Showing"), 1);
    EXPECT_TRUE(mrecShown());
}

TEST_F(AdShowInterstitialTest, ASecondHostDestroysItselfAndTheFirstStays) {
    engine.scenes().add("SecondHost", [](gw::Engine& e) {
        auto& object = e.createObject("AdShowInterstitial");
        auto& panel = e.createObject("SecondPanel", &object);
        object.addComponent<AdShowInterstitial>().adShowPanel = &panel;
    });
    launchAndLoad();
    AdShowInterstitial* first = &host();
    engine.loadSceneNow(3);
    run(2 * kDt);
    EXPECT_EQ(AdShowInterstitial::instance.get(), first);
    EXPECT_EQ(engine.findIncludingInactive("SecondPanel"), nullptr);
    int hosts = 0;
    for (gw::Component* c : engine.allComponents())
        if (dynamic_cast<AdShowInterstitial*>(c)) ++hosts;
    EXPECT_EQ(hosts, 1);

    // The survivor still runs its ad break.
    request(false);
    watch(1);
    EXPECT_EQ(linesEqual("interstial Showing"), 1);
}

TEST_F(AdShowInterstitialTest, WithoutAManagerARequestDoesNothing) {
    launchAndLoad();
    AdsManager::instance.reset();
    request(true);
    watch(1);
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(mrecShown());
}

}  // namespace
