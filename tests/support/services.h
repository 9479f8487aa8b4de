// The stand-in ad and analytics services as the tests run them: settings with short delays, and
// whether an ad view of the game's ad manager is up.
#pragma once

#include <string>

#include "ads/AdsManager.h"
#include "services/ads_sdk.h"
#include "services/settings.h"

namespace gwtest {

// The built-in settings with the stand-in's start-up and load delays set (real seconds) and
// full-screen ads that close at once.
inline gw::Settings standInSettings(double initSeconds, double loadSeconds) {
    gw::Settings s = gw::Settings::defaults();
    s.standIn.adInitSeconds = initSeconds;
    s.standIn.adLoadSeconds = loadSeconds;
    s.standIn.adShowSecondsHeadless = 0;
    return s;
}

// Whether the view of `format` with unit `adUnitId` has been asked to show.
inline bool viewShown(const gw::StandInAdsSdk& ads, gw::AdFormat format,
                      const std::string& adUnitId) {
    auto v = ads.view(format, adUnitId);
    return v && v->shown;
}

// The same for the ad manager's own banner and MREC; false without a manager.
inline bool bannerShown(const gw::StandInAdsSdk& ads) {
    const AdsManager* m = AdsManager::instance.get();
    return m && viewShown(ads, gw::AdFormat::Banner, m->BannerAdUnitId);
}
inline bool mrecShown(const gw::StandInAdsSdk& ads) {
    const AdsManager* m = AdsManager::instance.get();
    return m && viewShown(ads, gw::AdFormat::Mrec, m->MRecAdUnitId);
}

}  // namespace gwtest
