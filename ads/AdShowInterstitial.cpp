#include "ads/AdShowInterstitial.h"

#include "ads/AdsManager.h"
#include "platform/engine.h"

void AdShowInterstitial::Start() {
    if (AdShowInterstitial* first = instance.get(); first && first != this) {
        engine().destroy(gameObject());
        return;
    }
    instance = this;
    engine().dontDestroyOnLoad(gameObject());
}

void AdShowInterstitial::Show_Interstitial(bool mrec) {
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) return;
    if (ads->IsinterstialReady()) {
        StartSequence(AdBreak(mrec));
    } else if (mrec) {
        ads->ShowMrecBanner();
    }
}

gw::Sequence AdShowInterstitial::AdBreak(bool mrec) {
    if (gw::GameObject* panel = adShowPanel.get()) panel->setActive(true);
    // Real time: the request often comes just before the game is paused or stopped.
    co_await gw::WaitRealSeconds(kPanelSeconds);
    if (gw::GameObject* panel = adShowPanel.get()) panel->setActive(false);
    // The manager is asked again: it may have gone, and the ad may no longer be ready.
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->ShowInterstitial();
        if (mrec) ads->ShowMrecBanner();
    }
}

void AdShowInterstitial::Describe(gw::ClassBuilder<AdShowInterstitial>& c) {
    GW_FIELD(c, adShowPanel);
    GW_FIELD(c, instance);
    c.op("Show_Interstitial", &AdShowInterstitial::Show_Interstitial);
}
