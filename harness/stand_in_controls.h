// What scripts and tests use to steer the stand-in services while they run: how loads of an ad
// format come back, whether its shows fail, and the analytics' remote values and readiness.
#pragma once

#include <optional>
#include <string_view>

#include "services/ad_types.h"

namespace gw {

class StandInAdsSdk;
class StandInAnalyticsSdk;

// Loads of `format` requested from now on come back this way.
void setAdFill(StandInAdsSdk& ads, AdFormat format, AdFill fill);
// Shows of `format` from now on fail to display with `code` (nullopt: they display).
void setAdShowFailure(StandInAdsSdk& ads, AdFormat format, std::optional<AdErrorCode> code);

void setRemoteValue(StandInAnalyticsSdk& analytics, std::string_view key, std::string_view value);
// Forces the ready flag either way; nullopt goes back to the timed behaviour.
void setRemoteReadyOverride(StandInAnalyticsSdk& analytics, std::optional<bool> ready);

}  // namespace gw
