// The launch scene's two ad objects over the stand-in services, plus a menu and a level
// selection to move between, for the ad tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdShowInterstitial.h"
#include "ads/AdsManager.h"
#include "frontend/LevelSelectionScript.h"
#include "platform/game_services.h"
#include "platform/store.h"

// A power of two, so the clocks add up exactly.
inline constexpr double kDt = 1.0 / 64.0;

class AdsScene : public testing::Test {
protected:
    enum Scene { kLaunch = 0, kMenu = 1, kLevelSelection = 2 };

    // Tests tune the stand-in before the scene starts through these.
    gw::Settings settings = [] {
        gw::Settings s = gw::Settings::defaults();
        s.standIn.adInitSeconds = 0.5;
        s.standIn.adLoadSeconds = 1.0;
        s.standIn.adShowSecondsHeadless = 0.0;
        return s;
    }();

    void SetUp() override {
        // Class-wide handles outlive a test's engine; start each test from an empty run.
        AdsManager::instance.reset();
        AdsManager::rewardonce = false;
        AdShowInterstitial::instance.reset();
        LevelSelectionScript::instance.reset();
        engine.log().setSink([this](std::string_view line) { lines.emplace_back(line); });
        engine.trace().setListener([this](std::string_view kind, std::string_view details) {
            if (kind == "ad") adCalls.push_back({engine.time().time, std::string(details)});
            if (kind == "toast") toasts.emplace_back(details);
        });
        engine.scenes().add("Launch", [this](gw::Engine& e) {
            auto& ads = e.createObject("Ads");
            auto& panel = e.createObject("AdBreakPanel", &ads);
            panel.setActive(false);
            ads.addComponent<AdsManager>();
            ads.addComponent<AdShowInterstitial>().adShowPanel = &panel;
            ++launches;
        });
        engine.scenes().add("MainMenu", [](gw::Engine& e) { e.createObject("Menu"); });
        engine.scenes().add("LevelSelection", [](gw::Engine& e) {
            auto& root = e.createObject("LevelSelection");
            auto& locks = e.createObject("Locks", &root);
            for (int i = 0; i < 4; ++i) e.createObject("Lock" + std::to_string(i), &locks);
            root.addComponent<LevelSelectionScript>().levelsLock = &locks;
        });
    }

    // Starts the services with the settings as they stand, then the launch scene.
    void launch() {
        services.emplace(engine, settings);
        engine.loadSceneNow(kLaunch);
        engine.frame(kDt);
    }
    // Launches and waits until the SDK has initialised and the first loads are in.
    void launchAndLoad() {
        launch();
        run(2);
    }

    void run(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) engine.frame(kDt);
    }
    // Runs until `done` or `limit` seconds have passed; false on the limit.
    template <class F>
    bool runUntil(F done, double limit) {
        for (double t = 0; t < limit; t += kDt) {
            if (done()) return true;
            engine.frame(kDt);
        }
        return done();
    }

    gw::StandInAdsSdk& sdk() { return services->ads(); }
    AdsManager& ads() { return *AdsManager::instance; }
    const gw::AdSettings& ids() const { return settings.ads; }

    bool viewShown(gw::AdFormat format, const std::string& id) {
        auto v = sdk().view(format, id);
        return v && v->shown;
    }
    int linesEqual(std::string_view text) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
    // Game times of the ad calls whose record is exactly `details`.
    std::vector<double> callTimes(std::string_view details) const {
        std::vector<double> out;
        for (const auto& c : adCalls)
            if (c.details == details) out.push_back(c.time);
        return out;
    }
    std::vector<double> callTimesStarting(std::string_view prefix) const {
        std::vector<double> out;
        for (const auto& c : adCalls)
            if (c.details.rfind(prefix, 0) == 0) out.push_back(c.time);
        return out;
    }

    struct AdCall {
        double time;
        std::string details;
    };

    gw::Engine engine;
    // After the engine, so the services go first and the engine's teardown finds none.
    std::optional<gw::GameServices> services;
    std::vector<std::string> lines;
    std::vector<AdCall> adCalls;
    std::vector<std::string> toasts;
    int launches = 0;
};
