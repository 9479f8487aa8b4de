// Wiring of the stand-in services onto an engine.
#include "platform/stand_in_services.h"

#include "platform/device.h"

namespace gw {

// Builds the ad and analytics services from one settings object and registers them with the
// engine, which then drives them through frameUpdate. Both configurations read the settings_
// member, which is declared before the services and so already filled; the settings parameter has
// been moved from by then.
StandInServices::StandInServices(Engine& engine, Settings settings, bool headless,
                                 std::string analyticsFile)
    : engine_(engine),
      settings_(std::move(settings)),
      ads_(engine.log(), engine.trace(), StandInAdsConfig::fromSettings(settings_, headless)),
      analytics_(engine.log(), engine.trace(),
                 StandInAnalyticsConfig::fromSettings(settings_, std::move(analyticsFile))) {
    Device& device = engine.device();
    // The callback keeps a reference to the engine's device, so it may run only while that device
    // exists.
    ads_.setNetworkCheck([&device] { return device.internetReachable(); });
    engine.setService<Settings>(&settings_);
    engine.setService<AdsSdk>(&ads_);
    // The same object again under its concrete type, so either lookup reaches one shared state.
    engine.setService<StandInAdsSdk>(&ads_);
    engine.setService<AnalyticsSdk>(&analytics_);
    engine.setService<StandInAnalyticsSdk>(&analytics_);
    engine.addModule(this);
}

StandInServices::~StandInServices() = default;

void StandInServices::frameUpdate() {
    // Read once, so both services see the same time within a frame.
    double now = engine_.time().unscaledTime;
    ads_.update(now);
    analytics_.update(now);
}

}  // namespace gw
