// The services' door for the scenario harness and the tests: the stand-ins' behaviour changed
// while they run. The game never includes this header (scripts/check_layers.sh checks).
#pragma once

namespace gw {

class StandInAdsSdk;
class StandInAnalyticsSdk;
struct StandInAdsConfig;
struct StandInAnalyticsConfig;

namespace testhooks {

// The stand-in services' behaviour, changed while they run (the harness's controls steer them
// through these): ad loads asked from now on see the new fill, shows the new failure; the
// analytics' remote values and readiness are read at each ask.
StandInAdsConfig& standInConfig(StandInAdsSdk& ads);
StandInAnalyticsConfig& standInConfig(StandInAnalyticsSdk& analytics);

}  // namespace testhooks
}  // namespace gw
