// The stand-ins' controls, through the engine's testing door onto their running configuration.
#include "harness/stand_in_controls.h"

#include <string>

#include "services/ads_sdk.h"
#include "services/analytics_sdk.h"
#include "services/testing.h"

namespace gw {

void setAdFill(StandInAdsSdk& ads, AdFormat format, AdFill fill) {
    testhooks::standInConfig(ads).fill[adFormatIndex(format)] = fill;
}

void setAdShowFailure(StandInAdsSdk& ads, AdFormat format, std::optional<AdErrorCode> code) {
    testhooks::standInConfig(ads).showFailure[adFormatIndex(format)] = code;
}

void setRemoteValue(StandInAnalyticsSdk& analytics, std::string_view key, std::string_view value) {
    // Key and value are copied into strings, so the caller's buffers need not outlive the call.
    testhooks::standInConfig(analytics).remoteValues[std::string(key)] = std::string(value);
}

void setRemoteReadyOverride(StandInAnalyticsSdk& analytics, std::optional<bool> ready) {
    testhooks::standInConfig(analytics).remoteReady = ready;
}

}  // namespace gw
