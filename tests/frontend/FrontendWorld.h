// A five-scene game in miniature for the front-end tests: the launch scene with the persistent
// ad objects, and the menus each test fills in, on an engine with the stand-in services.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdShowInterstitial.h"
#include "ads/AdsManager.h"
#include "core/EventManager.h"
#include "frontend/LevelSelectionScript.h"
#include "frontend/MainMenuScript.h"
#include "harness/traced_store.h"
#include "platform/store.h"
#include "platform/toast.h"
#include "services/game_services.h"
#include "tests/support/frames.h"
#include "tests/support/recording.h"
#include "tests/support/services.h"

namespace fe {

constexpr double kFrame = 1.0 / 60.0;

class FrontendWorld {
public:
    using Builder = std::function<void(gw::Engine&)>;

    // The scene builders, numbered as the game numbers them. Scene 0 always carries the ad
    // objects; `launchExtra` adds to it (the splash).
    Builder launchExtra;
    Builder menu;
    Builder modes;
    Builder levels;
    Builder gameplay;

    gw::Engine engine;
    std::unique_ptr<gw::GameServices> services;
    std::unique_ptr<gw::ToastDisplay> toasts;
    // "kind details" of every trace record, and the bus raises as "event NAME", in order, with
    // the unscaled time of each.
    gwtest::Recording records;
    gwtest::LogLines logs{engine};
    gw::Ref<gw::GameObject> adPanel;

    FrontendWorld() {
        engine.setStore(gw::makeTracedStore(gw::makeMemoryStore(), engine.trace()));
        gwtest::Recording::Sources heard;
        heard.busPayload = false;
        heard.log = false;
        records.attach(engine, heard);
        services = std::make_unique<gw::GameServices>(engine, gw::Settings::defaults());
        toasts = std::make_unique<gw::ToastDisplay>(engine);

        auto run = [](const Builder& b) {
            return [&b](gw::Engine& e) {
                if (b) b(e);
            };
        };
        engine.scenes().add("Launch", [this](gw::Engine& e) {
            auto& ads = e.createObject("AdsManager");
            ads.addComponent<AdsManager>();
            auto& host = e.createObject("AdBreak");
            auto& panel = e.createObject("adShowPanel", &host);
            panel.setActive(false);
            host.addComponent<AdShowInterstitial>().adShowPanel = &panel;
            if (!adPanel) adPanel = &panel;
            if (launchExtra) launchExtra(e);
        });
        engine.scenes().add("MainMenu", run(menu));
        engine.scenes().add("ModeScene", run(modes));
        engine.scenes().add("LevelSelection", run(levels));
        engine.scenes().add("Gameplay", run(gameplay));
    }

    ~FrontendWorld() {
        // Components go while the services they hold are still there.
        engine.quit();
        toasts.reset();
        services.reset();
    }

    // Launch scene, a second for the ad service to come up and load, then scene `index`.
    void bootInto(int index) {
        engine.loadSceneNow(0);
        runSeconds(2.5);
        records.clear();
        logs.clear();
        engine.loadSceneNow(index);
    }

    void runSeconds(double s) { engine.runFrames(gwtest::framesFor(s, kFrame), kFrame); }

    // Runs frame by frame until `done` holds; false when it never did within `limit` seconds.
    bool runUntil(const std::function<bool()>& done, double limit) {
        return gwtest::runUntil(engine, done, limit, kFrame);
    }

    gw::StandInAdsSdk& ads() { return services->ads(); }
    gw::StandInAnalyticsSdk& analytics() { return services->analytics(); }
    gw::Store& store() { return engine.store(); }

    int count(std::string_view record) const { return static_cast<int>(records.count(record)); }
    int countStartingWith(std::string_view prefix) const {
        return static_cast<int>(records.countStarting(prefix));
    }
    // Position of the first record equal to `record`, or -1.
    int indexOf(std::string_view record) const { return records.indexOf(record); }
    // Unscaled time of the first record equal to `record`, or -1.
    double timeOf(std::string_view record) const { return records.timeOf(record); }
    int clicks() const { return count("event ClickSoundEvent"); }

    bool analyticsSent(std::string_view name) const {
        for (const auto& r : services->analytics().records())
            if (r.find("\"" + std::string(name) + "\"") != std::string::npos) return true;
        return false;
    }

    // Calls `op` by name, as a widget bound to it would.
    bool call(gw::Component& target, std::string_view op, const gw::Arg& arg = {}) {
        return engine.registry().call(target, op, arg, engine.log());
    }

    // Live components of class T (a copy waiting for its deferred destroy does not count).
    template <class T>
    int live() const {
        int n = 0;
        for (auto* c : engine.allComponents())
            if (dynamic_cast<T*>(c) && !c->gameObject().destroyPending()) ++n;
        return n;
    }

    bool bannerShown() { return gwtest::bannerShown(ads()); }
    bool mrecShown() { return gwtest::mrecShown(ads()); }
};

inline gw::GameObject& child(gw::Engine& e, const char* name, gw::GameObject* parent = nullptr,
                             bool active = true) {
    auto& o = e.createObject(name, parent);
    o.setActive(active);
    return o;
}

}  // namespace fe
