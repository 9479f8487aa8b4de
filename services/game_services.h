// The game's outside services on one engine: settings, the ad-mediation and analytics stand-ins,
// pumped once per frame on the main thread and reachable by type through Engine::service<>().
#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"
#include "services/ads_sdk.h"
#include "services/analytics_sdk.h"
#include "services/settings.h"

namespace gw {

struct GameServicesOptions {
    bool headless = true;
    // Empty keeps analytics records in memory.
    std::string analyticsFile;
};

// Installs itself on construction (engine.service<AdsSdk>(), <AdScreen>(), <AnalyticsSdk>(),
// <Settings>()) and
// removes itself on destruction; it must outlive every component that uses the services.
class GameServices : public EngineModule {
public:
    GameServices(Engine& engine, Settings settings, GameServicesOptions options = {});
    ~GameServices() override;
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    Settings& settings() { return settings_; }
    StandInAdsSdk& ads() { return *ads_; }
    StandInAnalyticsSdk& analytics() { return *analytics_; }

    void frameUpdate() override;

private:
    Engine& engine_;
    Settings settings_;
    std::unique_ptr<StandInAdsSdk> ads_;
    std::unique_ptr<StandInAnalyticsSdk> analytics_;
};

}  // namespace gw
