/*
 * Shows the MREC on enable and hides it on disable, doing nothing while no ads manager exists.
 */
#include "ads/MrecEnabled.h"

#include "ads/AdsManager.h"

void MrecEnabled::OnEnable() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowMrecBanner();
}

void MrecEnabled::OnDisable() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->HideMrecBanner();
}

void MrecEnabled::Describe(gw::ClassBuilder<MrecEnabled>&) {}
