// Launch scene: the analytics start, the held background load of the main menu, the tap that
// releases it with the app-open ad (or the ad break) on top, and later visits of the scene.
#include "frontend/SplashLoader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "FrontendWorld.h"
#include "harness/stand_in_controls.h"

namespace {

class SplashLoaderTest : public ::testing::Test {
protected:
    fe::FrontendWorld world;

    SplashLoaderTest() {
        world.launchExtra = [](gw::Engine& e) {
            auto& root = e.createObject("Splash");
            auto& text = fe::child(e, "loadingTxt", &root, false);
            auto& button = fe::child(e, "tapToContinueBtn", &root, true);
            auto& s = root.addComponent<SplashLoader>();
            s.loadingTxt = &text;
            s.tapToContinueBtn = &button;
        };
        world.menu = [](gw::Engine& e) { e.createObject("Menu"); };
        world.levels = [](gw::Engine& e) { e.createObject("Levels"); };
    }

    SplashLoader* splash() { return world.engine.findComponent<SplashLoader>(); }
    bool buttonShown() {
        auto* b = world.engine.findIncludingInactive("tapToContinueBtn");
        return b && b->activeSelf();
    }
    bool textShown() {
        auto* t = world.engine.findIncludingInactive("loadingTxt");
        return t && t->activeSelf();
    }
    double now() const { return world.engine.time().unscaledTime; }

    // Launches and runs until the tap button is up; the time it came up, or -1.
    double launchUntilReady() {
        world.engine.loadSceneNow(0);
        world.engine.frame(fe::kFrame);
        if (!world.runUntil([&] { return buttonShown(); }, 30)) return -1;
        return now();
    }
    void tap() { ASSERT_TRUE(world.call(*splash(), "TabToContinue")); }
};

TEST_F(SplashLoaderTest, LaunchTimeline) {
    world.engine.loadSceneNow(0);
    // The scene's own state of the two objects is overridden at once.
    world.engine.frame(fe::kFrame);
    EXPECT_TRUE(textShown());
    EXPECT_FALSE(buttonShown());

    std::optional<double> analyticsAt, loadAt, buttonAt;
    while (now() < 20) {
        world.engine.frame(fe::kFrame);
        if (!analyticsAt && world.analytics().isInitialized()) analyticsAt = now();
        if (!loadAt && splash()->asyncOperation) loadAt = now();
        if (!buttonAt && buttonShown()) {
            buttonAt = now();
            EXPECT_FALSE(textShown());
        }
    }
    ASSERT_TRUE(analyticsAt && loadAt && buttonAt);
    EXPECT_GE(*analyticsAt, 3.0 - 1e-9);
    EXPECT_LT(*analyticsAt, 3.0 + 2 * fe::kFrame);
    EXPECT_GE(*loadAt, 12.5 - 1e-9) << "12 s of game time, then 0.5 s of real time";
    EXPECT_GE(*buttonAt, 12.5 - 1e-9);
    EXPECT_LT(*buttonAt, 13.0);
    // The progress is written once, when the load starts.
    EXPECT_EQ(std::count(world.logs.lines.begin(), world.logs.lines.end(), "0"), 1);

    // Held: nothing but the tap lets the menu in.
    world.runSeconds(60);
    EXPECT_EQ(world.engine.activeSceneIndex(), 0);
    EXPECT_LT(splash()->asyncOperation->progress, 1.0f);
    EXPECT_FALSE(splash()->asyncOperation->isDone);
    EXPECT_TRUE(buttonShown());
    EXPECT_EQ(world.indexOf("scene load 1 MainMenu"), -1);
}

TEST_F(SplashLoaderTest, WaitsRunOnGameTimeExceptTheHalfSecond) {
    struct Case {
        const char* name;
        double stopAt;  // when the clock is stopped (time scale 0)
        bool analytics;
        bool button;
    };
    const Case cases[] = {
        {"stopped from the start", 0, false, false},
        {"stopped after the analytics start", 5, true, false},
        // The real-time wait and the load go on without the game clock.
        {"stopped during the real-time wait", 12.1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fe::FrontendWorld w;
        w.launchExtra = world.launchExtra;
        w.menu = world.menu;
        w.engine.loadSceneNow(0);
        w.runSeconds(c.stopAt);
        w.engine.setTimeScale(0);
        w.runSeconds(30);
        EXPECT_EQ(w.analytics().isInitialized(), c.analytics);
        auto* b = w.engine.findIncludingInactive("tapToContinueBtn");
        EXPECT_EQ(b->activeSelf(), c.button);
        EXPECT_EQ(w.engine.activeSceneIndex(), 0);
    }
}

TEST_F(SplashLoaderTest, AnalyticsReportsAdRevenueOnlyOnceStarted) {
    world.engine.loadSceneNow(0);
    world.runSeconds(2);
    ASSERT_TRUE(world.ads().isInterstitialReady(AdsManager::instance->InterstitialAdUnitId));
    AdsManager::instance->ShowInterstitial();
    world.runSeconds(0.2);
    EXPECT_EQ(world.countStartingWith("ad revenue-paid interstitial"), 1) << "an impression";
    EXPECT_EQ(world.countStartingWith("analytics impression"), 0) << "not subscribed yet";

    world.runSeconds(2);  // past 3 s, and the interstitial has loaded again
    ASSERT_TRUE(world.analytics().isInitialized());
    ASSERT_TRUE(world.ads().isInterstitialReady(AdsManager::instance->InterstitialAdUnitId));
    AdsManager::instance->ShowInterstitial();
    world.runSeconds(0.2);
    EXPECT_EQ(world.countStartingWith("ad revenue-paid interstitial"), 2);
    EXPECT_EQ(world.countStartingWith("analytics impression interstitial"), 1);
}

TEST_F(SplashLoaderTest, TapReleasesTheMenuWithTheAdOnTop) {
    struct Case {
        const char* name;
        bool appOpen;
        bool interstitial;
        const char* shown;  // the full-screen ad that comes up, or null
    };
    const Case cases[] = {
        {"app-open ad ready", true, true, "ad show appopen"},
        {"ad break fallback", false, true, "ad show interstitial"},
        {"nothing ready", false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fe::FrontendWorld w;
        w.launchExtra = world.launchExtra;
        w.menu = world.menu;
        if (!c.appOpen) gw::setAdFill(w.ads(), gw::AdFormat::AppOpen, gw::AdFill::empty());
        if (!c.interstitial)
            gw::setAdFill(w.ads(), gw::AdFormat::Interstitial, gw::AdFill::empty());
        w.engine.loadSceneNow(0);
        w.engine.frame(fe::kFrame);
        ASSERT_TRUE(w.runUntil(
            [&] { return w.engine.findIncludingInactive("tapToContinueBtn")->activeSelf(); }, 30));
        ASSERT_TRUE(w.call(*w.engine.findComponent<SplashLoader>(), "TabToContinue"));
        // The ad break panel goes up in the tap itself, only when it is the fallback.
        EXPECT_EQ(w.adPanel->activeSelf(), !c.appOpen && c.interstitial);
        w.engine.frame(fe::kFrame);
        EXPECT_EQ(w.engine.activeSceneIndex(), 1);
        w.runSeconds(1.5);
        const int menuAt = w.indexOf("scene load 1 MainMenu");
        ASSERT_GE(menuAt, 0);
        EXPECT_FALSE(w.adPanel->activeSelf());
        for (const char* format : {"ad show appopen", "ad show interstitial"}) {
            const bool expected = c.shown && std::string(format) == c.shown;
            EXPECT_EQ(w.count(format), expected ? 1 : 0) << format;
        }
        if (c.shown && std::string(c.shown) == "ad show interstitial") {
            EXPECT_GT(w.indexOf(c.shown), menuAt) << "over the main menu";
        }
    }
}

TEST_F(SplashLoaderTest, ControlsMayLoadAnotherSceneAndUnknownNamesLoadNothing) {
    world.engine.loadSceneNow(0);
    world.engine.frame(fe::kFrame);
    ASSERT_TRUE(world.call(*splash(), "LoadScene", std::string("Nowhere")));
    world.runSeconds(1);
    EXPECT_EQ(std::count(world.logs.lines.begin(), world.logs.lines.end(),
                         "Scene \"Nowhere\" is not in the scene table"),
              1);
    EXPECT_EQ(splash()->asyncOperation, nullptr);
    EXPECT_FALSE(buttonShown());
    tap();  // nothing held: nothing released
    world.engine.frame(fe::kFrame);
    EXPECT_EQ(world.engine.activeSceneIndex(), 0);

    ASSERT_TRUE(world.call(*splash(), "LoadScene", std::string("LevelSelection")));
    ASSERT_TRUE(world.runUntil([&] { return buttonShown(); }, 5));
    tap();
    world.engine.frame(fe::kFrame);
    EXPECT_EQ(world.engine.activeSceneIndex(), 3);
}

TEST_F(SplashLoaderTest, ALaterVisitRunsTheLaunchAgainWithTheSameAdObjects) {
    ASSERT_GT(launchUntilReady(), 0);
    tap();
    world.runSeconds(1);
    ASSERT_EQ(world.engine.activeSceneIndex(), 1);
    AdsManager* ads = AdsManager::instance.get();
    AdShowInterstitial* adBreak = AdShowInterstitial::instance.get();
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(adBreak, nullptr);

    // Back to the launch scene, as the in-level pause panel does.
    world.engine.loadScene(0);
    const double back = now() + fe::kFrame;
    world.runSeconds(0.5);
    EXPECT_EQ(world.engine.activeSceneIndex(), 0);
    EXPECT_EQ(world.live<AdsManager>(), 1);
    EXPECT_EQ(world.live<AdShowInterstitial>(), 1);
    EXPECT_EQ(AdsManager::instance.get(), ads);
    EXPECT_EQ(AdShowInterstitial::instance.get(), adBreak);
    EXPECT_EQ(world.engine.findIncludingInactive("adShowPanel"), world.adPanel.get());

    ASSERT_TRUE(world.runUntil([&] { return buttonShown(); }, 30));
    EXPECT_GE(now() - back, 12.5 - 1e-9);
    const std::size_t before = world.records.lines.size();
    tap();
    world.runSeconds(1.5);
    EXPECT_EQ(world.engine.activeSceneIndex(), 1);
    // The app-open ad was reloaded under its own reload unit, so this tap may get the ad break
    // instead; either way one full-screen ad comes up.
    int shows = 0, paid = 0, reported = 0;
    for (std::size_t i = before; i < world.records.lines.size(); ++i) {
        const std::string& r = world.records.lines[i];
        shows += r == "ad show appopen" || r == "ad show interstitial";
        paid += r.starts_with("ad revenue-paid");
        reported += r.starts_with("analytics impression");
    }
    EXPECT_EQ(shows, 1);
    // Subscribed again on this visit, yet every impression is reported once.
    EXPECT_EQ(reported, paid);
    EXPECT_GE(paid, 1);
}

TEST_F(SplashLoaderTest, ButtonOperationsAreRegistered) {
    const std::pair<const char*, gw::ArgKind> ops[] = {
        {"SplashLoader.GaInitialize", gw::ArgKind::None},
        {"SplashLoader.GameStart", gw::ArgKind::None},
        {"SplashLoader.LoadScene", gw::ArgKind::String},
        {"SplashLoader.TabToContinue", gw::ArgKind::None},
    };
    world.engine.loadSceneNow(0);
    for (const auto& [name, kind] : ops) {
        SCOPED_TRACE(name);
        const gw::Operation* op = world.engine.registry().findOperation(name);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->arg, kind);
    }
    // The scene to load is the component's own business, not the scene author's.
    EXPECT_EQ(world.engine.registry().findField("SplashLoader.sceneName"), nullptr);
}

}  // namespace
