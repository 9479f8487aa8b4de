// The services' testing door: the stand-ins' running configuration.
#include "platform/services_testing.h"

#include "platform/ads_sdk.h"
#include "platform/analytics_sdk.h"

namespace gw::testhooks {

StandInAdsConfig& standInConfig(StandInAdsSdk& ads) {
    return ads.config_;
}

StandInAnalyticsConfig& standInConfig(StandInAnalyticsSdk& analytics) {
    return analytics.config_;
}

}  // namespace gw::testhooks
