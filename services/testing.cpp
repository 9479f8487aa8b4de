// The services' testing door: the stand-ins' running configuration.
#include "services/testing.h"

#include "services/ads_sdk.h"
#include "services/analytics_sdk.h"

namespace gw::testhooks {

StandInAdsConfig& standInConfig(StandInAdsSdk& ads) {
    return ads.config_;
}

StandInAnalyticsConfig& standInConfig(StandInAnalyticsSdk& analytics) {
    return analytics.config_;
}

}  // namespace gw::testhooks
