// The launch scene's two ad objects over the stand-in services, plus a menu and a level
// selection to move between, for the ad tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdShowInterstitial.h"
#include "ads/AdsManager.h"
#include "frontend/LevelSelectionScript.h"
#include "platform/store.h"
#include "services/game_services.h"
#include "tests/support/engine_test.h"
#include "tests/support/recording.h"
#include "tests/support/services.h"

// A power of two, so the clocks add up exactly.
inline constexpr double kDt = 1.0 / 64.0;

class AdsScene : public gwtest::EngineTest {
protected:
    enum Scene { kLaunch = 0, kMenu = 1, kLevelSelection = 2 };

    // Tests tune the stand-in before the scene starts through these.
    gw::Settings settings = gwtest::standInSettings(0.5, 1.0);

    void SetUp() override {
        EngineTest::SetUp();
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

    void run(double seconds) { gwtest::runSeconds(engine, seconds, kDt); }
    // Runs until `done` or `limit` seconds have passed; false on the limit.
    bool runUntil(const std::function<bool()>& done, double limit) {
        return gwtest::runUntil(engine, done, limit, kDt);
    }

    gw::StandInAdsSdk& sdk() { return services->ads(); }
    AdsManager& ads() { return *AdsManager::instance; }
    const gw::AdSettings& ids() const { return settings.ads; }

    bool viewShown(gw::AdFormat format, const std::string& id) {
        return gwtest::viewShown(sdk(), format, id);
    }
    int linesEqual(std::string_view text) const { return static_cast<int>(logs.count(text)); }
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

    gwtest::LogLines logs{engine};
    // After the engine, so the services go first and the engine's teardown finds none.
    std::optional<gw::GameServices> services;
    std::vector<AdCall> adCalls;
    std::vector<std::string> toasts;
    int launches = 0;
};
