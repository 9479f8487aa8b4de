// Wiring of the stand-in services into the frame loop.
#include "services/game_services.h"

#include "platform/device.h"

namespace gw {

GameServices::GameServices(Engine& engine, Settings settings, GameServicesOptions options)
    : engine_(engine), settings_(std::move(settings)) {
    ads_ = std::make_unique<StandInAdsSdk>(
        engine.log(), engine.trace(), StandInAdsConfig::fromSettings(settings_, options.headless));
    analytics_ = std::make_unique<StandInAnalyticsSdk>(
        engine.log(), engine.trace(),
        StandInAnalyticsConfig::fromSettings(settings_, options.analyticsFile));
    // Loads fail with NoNetwork while the device is offline, as a real service's would.
    ads_->setNetworkCheck([&engine] { return engine.device().internetReachable(); });
    engine.setService<AdsSdk>(ads_.get());
    engine.setService<AdScreen>(ads_.get());
    engine.setService<AnalyticsSdk>(analytics_.get());
    engine.setService<Settings>(&settings_);
    engine.addModule(this);
}

GameServices::~GameServices() {
    engine_.removeModule(this);
    engine_.setService<AdsSdk>(nullptr);
    engine_.setService<AdScreen>(nullptr);
    engine_.setService<AnalyticsSdk>(nullptr);
    engine_.setService<Settings>(nullptr);
}

void GameServices::frameUpdate() {
    double now = engine_.time().unscaledTime;
    ads_->update(now);
    analytics_->update(now);
}

}  // namespace gw
