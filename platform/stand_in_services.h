// The stand-in ad and analytics services set up on an engine as the game finds them
// (engine.service<AdsSdk>(), service<AnalyticsSdk>(), service<Settings>()), pumped every frame.
#pragma once

#include <string>

#include "platform/ads_sdk.h"
#include "platform/analytics_sdk.h"
#include "platform/engine.h"
#include "platform/settings.h"

namespace gw {

class StandInServices : public EngineModule {
public:
    // `analyticsFile` empty keeps the analytics records in memory.
    StandInServices(Engine& engine, Settings settings, bool headless, std::string analyticsFile);
    // Must outlive the engine: components still reach the services while the engine tears them
    // down, so the engine goes first and this destructor leaves it alone.
    ~StandInServices() override;
    StandInServices(const StandInServices&) = delete;
    StandInServices& operator=(const StandInServices&) = delete;

    void frameUpdate() override;

    Settings& settings() { return settings_; }
    StandInAdsSdk& ads() { return ads_; }
    StandInAnalyticsSdk& analytics() { return analytics_; }

private:
    Engine& engine_;
    Settings settings_;
    StandInAdsSdk ads_;
    StandInAnalyticsSdk analytics_;
};

}  // namespace gw
