/*
 * Connects the game to the ad service, from start-up settings to the callbacks of each ad format.
 * Awake fills in the key and unit ids, Start claims the shared instance and initialises the
 * service, and the service's initialised callback then subscribes the handlers and requests the
 * first ads. After that, events drive the interstitial and rewarded formats: a load failure
 * schedules a delayed retry, while a dismissal or failed display loads again at once. The app-open
 * ad is polled by a timer until it is ready. Public show methods check the service when called,
 * and OnDestroy drops the subscriptions because their callbacks hold a pointer to this component.
 */
#include "ads/AdsManager.h"

#include <algorithm>
#include <climits>

#include "ads/AdShowInterstitial.h"
#include "platform/store.h"
#include "platform/toast.h"

namespace {

constexpr float kRewardGuardSeconds = 5;
constexpr float kAppOpenPollSeconds = 0.5f;

// A callback without an error code is logged as Unspecified, so the handlers can pass it on
// without checking.
std::string withCode(const char* line, const gw::AdCallback& c) {
    std::string out = line;
    out += gw::adErrorCodeName(c.error.value_or(gw::AdErrorCode::Unspecified));
    return out;
}

// A value already set on the component wins over the settings service.
void fillIfEmpty(std::string& field, const std::string& setting) {
    if (field.empty()) field = setting;
}

}  // namespace

// Looked up on every call rather than cached, and null when the engine has no ad service. Callers
// must test the result before using it.
gw::AdsSdk* AdsManager::sdk() const {
    return engine().service<gw::AdsSdk>();
}

// Read from the store each time, so a change to remove_ads applies from the next call. Only the
// value 1 counts as removed.
bool AdsManager::adsRemoved() const {
    return engine().store().getInt("remove_ads") == 1;
}

// Doubles the wait with each failure by shifting 1 left. The clamp comes first, so the shift stays
// between 0 and 6 however large the count grows: attempt 1 gives 2 s, attempt 3 gives 8 s, and
// attempts 6 and 7 both give 64 s. Zero or a negative attempt gives 1 s, but the failure handlers
// count up before asking, so their first wait is 2 s.
float AdsManager::RetryDelay(int attempt) {
    const int exponent = std::clamp(attempt, 0, 6);
    return static_cast<float>(1 << exponent);
}

// Must run before Start, which hands the key to the service, and before any load, which needs the
// unit ids.
void AdsManager::Awake() {
    const gw::Settings* service = engine().service<gw::Settings>();
    const gw::Settings settings = service ? *service : gw::Settings::defaults();
    if (AdSdkKey.reveal().empty()) AdSdkKey = settings.ads.sdkKey;
    fillIfEmpty(InterstitialAdUnitId, settings.ads.interstitialAdUnitId);
    fillIfEmpty(RewardedAdUnitId, settings.ads.rewardedAdUnitId);
    fillIfEmpty(BannerAdUnitId, settings.ads.bannerAdUnitId);
    fillIfEmpty(MRecAdUnitId, settings.ads.mrecAdUnitId);
    fillIfEmpty(AppOpenAdUnitId, settings.ads.appOpenAdUnitId);
    fillIfEmpty(AppOpenReloadAdUnitId, settings.ads.appOpenReloadAdUnitId);
}

void AdsManager::Start() {
    if (AdsManager* first = instance.get(); first && first != this) {
        // A later visit to the launch scene: the first manager keeps the service.
        engine().destroy(gameObject());
        // Leaving here keeps the duplicate from subscribing anything, so its OnDestroy has nothing
        // to undo.
        return;
    }
    // Claimed before the service is looked up, so other components find a manager even in a run
    // without ads.
    instance = this;
    engine().dontDestroyOnLoad(gameObject());
    gw::AdsSdk* ads = sdk();
    if (!ads) return;
    ads->setSdkKey(AdSdkKey.reveal());
    ads->initialize();
    // Set before the callback is registered, because subscribe() ignores every request while this
    // is null.
    subscribedSdk_ = ads;
    subscriptions_.push_back(
        ads->onInitialized([this](const gw::AdSdkConfiguration&) { OnSdkInitialized(); }));
}

// The callbacks capture this component's address, so they must be removed before it goes away.
void AdsManager::OnDestroy() {
    // Only unsubscribe from a service that is still the engine's; a torn-down one is gone.
    if (subscribedSdk_ && subscribedSdk_ == sdk())
        for (gw::AdSubscription s : subscriptions_) subscribedSdk_->unsubscribe(s);
    subscriptions_.clear();
    subscribedSdk_ = nullptr;
}

// Binds a member function to this component and keeps the subscription for OnDestroy. Handlers
// added directly on the service would miss that clean-up.
void AdsManager::subscribe(gw::AdFormat format, gw::AdEvent event,
                           void (AdsManager::*handler)(const gw::AdCallback&)) {
    if (!subscribedSdk_) return;
    subscriptions_.push_back(subscribedSdk_->subscribe(
        format, event, [this, handler](const gw::AdCallback& c) { (this->*handler)(c); }));
}

// The formats are set up only once the service reports that it is ready. The app-open ad has just
// a Hidden handler, since LoadAdIfReady finds out by polling whether it has loaded.
void AdsManager::OnSdkInitialized() {
    engine().log("Ad SDK initialized");
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
    InitializeMRecAds();
    subscribe(gw::AdFormat::AppOpen, gw::AdEvent::Hidden, &AdsManager::OnAppOpenHidden);
    LoadAdIfReady();
}

// ---- interstitial

void AdsManager::InitializeInterstitialAds() {
    using gw::AdEvent;
    constexpr gw::AdFormat f = gw::AdFormat::Interstitial;
    subscribe(f, AdEvent::Loaded, &AdsManager::OnInterstitialLoaded);
    subscribe(f, AdEvent::LoadFailed, &AdsManager::OnInterstitialLoadFailed);
    subscribe(f, AdEvent::DisplayFailed, &AdsManager::OnInterstitialDisplayFailed);
    subscribe(f, AdEvent::Hidden, &AdsManager::OnInterstitialHidden);
    subscribe(f, AdEvent::RevenuePaid, &AdsManager::OnInterstitialRevenuePaid);
    // Requested after the handlers are in place, so that the outcome of this first load reaches
    // them.
    LoadInterstitial();
}

void AdsManager::LoadInterstitial() {
    if (gw::AdsSdk* ads = sdk()) ads->loadInterstitial(InterstitialAdUnitId);
}

bool AdsManager::IsinterstialReady() const {
    gw::AdsSdk* ads = sdk();
    return ads && ads->isInterstitialReady(InterstitialAdUnitId);
}

// Readiness is checked here even if the caller has done so, because AdBreak waits between its own
// check and this call.
void AdsManager::ShowInterstitial() {
    if (adsRemoved()) return;
    if (!IsinterstialReady()) {
        engine().log("interstial Not Ready.");
        return;
    }
    engine().log("interstial Showing");
    // sdk() can be used without a null test here because IsinterstialReady() returns false when
    // there is no service.
    sdk()->showInterstitial(InterstitialAdUnitId);
}

void AdsManager::OnInterstitialLoaded(const gw::AdCallback&) {
    engine().log("Interstitial loaded");
    // A success ends the run of failures, so the next one starts again from the 2 s wait.
    interstitialRetryAttempt = 0;
}

// Each failure schedules one more load, and that load's own failure comes back here, so retries go
// on until one succeeds. The INT_MAX test keeps the counter from overflowing, which is undefined
// for a signed int.
void AdsManager::OnInterstitialLoadFailed(const gw::AdCallback&) {
    if (interstitialRetryAttempt < INT_MAX) ++interstitialRetryAttempt;
    Invoke("LoadInterstitial", RetryDelay(interstitialRetryAttempt));
}

void AdsManager::OnInterstitialDisplayFailed(const gw::AdCallback&) {
    LoadInterstitial();
}

void AdsManager::OnInterstitialHidden(const gw::AdCallback&) {
    engine().log("Interstitial dismissed");
    // Loads the next ad as soon as this one closes, so that it can be ready by the next ad break.
    LoadInterstitial();
}

void AdsManager::OnInterstitialRevenuePaid(const gw::AdCallback&) {
    engine().log("Interstitial revenue paid");
    if (gw::AdsSdk* ads = sdk()) (void)ads->configuration();
}

// ---- rewarded video

void AdsManager::InitializeRewardedAds() {
    using gw::AdEvent;
    constexpr gw::AdFormat f = gw::AdFormat::Rewarded;
    subscribe(f, AdEvent::Loaded, &AdsManager::OnRewardedAdLoaded);
    subscribe(f, AdEvent::LoadFailed, &AdsManager::OnRewardedAdLoadFailed);
    subscribe(f, AdEvent::DisplayFailed, &AdsManager::OnRewardedAdDisplayFailed);
    subscribe(f, AdEvent::Displayed, &AdsManager::OnRewardedAdDisplayed);
    subscribe(f, AdEvent::Clicked, &AdsManager::OnRewardedAdClicked);
    subscribe(f, AdEvent::Hidden, &AdsManager::OnRewardedAdHidden);
    subscribe(f, AdEvent::RewardGranted, &AdsManager::OnRewardedAdReceivedReward);
    subscribe(f, AdEvent::RevenuePaid, &AdsManager::OnRewardedAdRevenuePaid);
    LoadRewardedAd();
}

void AdsManager::LoadRewardedAd() {
    engine().log("Load Rewarded Ad");
    if (gw::AdsSdk* ads = sdk()) ads->loadRewardedAd(RewardedAdUnitId);
}

// remove_ads is not consulted, so rewarded videos stay available to players who have removed the
// other ads. When none is ready the player is told by a toast.
void AdsManager::ShowRewardedAd() {
    gw::AdsSdk* ads = sdk();
    if (ads && ads->isRewardedAdReady(RewardedAdUnitId)) {
        engine().log("Load Rewarded Ad");
        ads->showRewardedAd(RewardedAdUnitId);
        return;
    }
    gw::Toast::Show(engine(), "Video Ad not Available", 2, gw::Color{0, 0, 0, 1},
                    gw::ToastPosition::MiddleCenter);
    engine().log("Rewarded Ad Not Ready");
}

// Reached by the delayed call at the end of the guard, or directly from the reward handler when a
// new grant arrives first.
void AdsManager::InvokeReturn() {
    rewardonce = false;
}

void AdsManager::OnRewardedAdLoaded(const gw::AdCallback&) {
    engine().log("Rewarded ad loaded");
    rewardedRetryAttempt = 0;
}

// Same back-off as the interstitial, with its own counter, so failures of one format do not slow
// the other.
void AdsManager::OnRewardedAdLoadFailed(const gw::AdCallback&) {
    if (rewardedRetryAttempt < INT_MAX) ++rewardedRetryAttempt;
    Invoke("LoadRewardedAd", RetryDelay(rewardedRetryAttempt));
}

void AdsManager::OnRewardedAdDisplayFailed(const gw::AdCallback& c) {
    engine().log(withCode("Rewarded ad failed to display with error code: ", c));
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdDisplayed(const gw::AdCallback&) {
    engine().log("Rewarded ad displayed");
}

void AdsManager::OnRewardedAdClicked(const gw::AdCallback&) {
    engine().log("Rewarded ad clicked");
}

void AdsManager::OnRewardedAdHidden(const gw::AdCallback&) {
    engine().log("Rewarded ad dismissed");
    LoadRewardedAd();
}

// Honours at most one grant per guard period. With a grant at 100 s the guard ends at 105 s:
// another at 103 s is ignored, and one at 105 s is honoured even if the delayed InvokeReturn has
// not run yet. The 1e-9 absorbs rounding in the time comparison.
void AdsManager::OnRewardedAdReceivedReward(const gw::AdCallback&) {
    // The guard opens exactly 5 s after the reward, even when the grant and the delayed
    // clearing fall into the same frame.
    if (rewardonce && engine().time().time + 1e-9 >= rewardGuardEnds_) {
        // The pending call belongs to the old guard. Left in place, it would clear the new guard
        // that this grant is about to set.
        CancelInvoke("InvokeReturn");
        InvokeReturn();
    }
    if (rewardonce) return;
    engine().log("Rewarded ad received reward");
    // Both guard values are set before the unlock runs, so a grant arriving during the unlock is
    // ignored. The guard also starts when rewardValue is not 1 and nothing is unlocked.
    rewardonce = true;
    rewardGuardEnds_ = engine().time().time + kRewardGuardSeconds;
    if (engine().store().getInt("rewardValue") == 1) {
        engine().log("HERE");
        UnlockLevelSelection();
    }
    Invoke("InvokeReturn", kRewardGuardSeconds);
}

void AdsManager::UnlockLevelSelection() {
    // Only the level selection on screen now; one from an unloaded scene reads as missing.
    const RewardUnlockHook& hook = rewardUnlockHook;
    gw::Component* selection = hook.screen.get();
    // The hook may never have been registered, and calling an empty std::function throws. An
    // object awaiting destruction can still be reached through the reference, so that is tested
    // separately.
    if (!selection || !hook.unlock || selection->gameObject().destroyPending() ||
        selection->gameObject().sceneIndex() != engine().activeSceneIndex())
        return;
    hook.unlock();
}

void AdsManager::OnRewardedAdRevenuePaid(const gw::AdCallback&) {
    engine().log("Rewarded ad revenue paid");
    if (gw::AdsSdk* ads = sdk()) (void)ads->configuration();
}

// ---- banner

void AdsManager::InitializeBannerAds() {
    engine().log("Banner ad loaded");
    using gw::AdEvent;
    constexpr gw::AdFormat f = gw::AdFormat::Banner;
    subscribe(f, AdEvent::Loaded, &AdsManager::OnBannerAdLoaded);
    subscribe(f, AdEvent::LoadFailed, &AdsManager::OnBannerAdLoadFailed);
    subscribe(f, AdEvent::Clicked, &AdsManager::OnBannerAdClicked);
    subscribe(f, AdEvent::RevenuePaid, &AdsManager::OnBannerAdRevenuePaid);
}

// The banner is created here on request, unlike the MREC, which InitializeMRecAds creates in
// advance.
void AdsManager::ShowBannerBottom() {
    gw::AdsSdk* ads = sdk();
    if (!ads) return;
    ads->createBanner(BannerAdUnitId, gw::AdPosition::BottomCenter);
    ads->setBannerBackgroundColor(BannerAdUnitId, gw::AdColor{0, 0, 0, 1});
    if (!adsRemoved()) ads->showBanner(BannerAdUnitId);
}

void AdsManager::ShowBannerTop() {
    // The in-level placements want the banner where the menus have it: bottom centre.
    ShowBannerBottom();
}

// Works with remove_ads set too, so a banner already on screen can still be taken down.
void AdsManager::HideBanner() {
    if (gw::AdsSdk* ads = sdk()) ads->hideBanner(BannerAdUnitId);
}

void AdsManager::ToggleBannerVisibility() {
    if (adsRemoved()) return;
    // The flag follows the screen: with no ad service nothing is shown or hidden.
    gw::AdsSdk* ads = sdk();
    if (!ads) return;
    if (isBannerShowing) {
        ads->hideBanner(BannerAdUnitId);
    } else {
        ads->showBanner(BannerAdUnitId);
    }
    // Reached only after a show or hide call, so both early returns leave the flag as it was.
    isBannerShowing = !isBannerShowing;
}

void AdsManager::OnBannerAdLoaded(const gw::AdCallback&) {
    engine().log("Banner ad loaded");
}

void AdsManager::OnBannerAdLoadFailed(const gw::AdCallback& c) {
    engine().log(withCode("Banner ad failed to load with error code: ", c));
}

void AdsManager::OnBannerAdClicked(const gw::AdCallback&) {
    engine().log("Banner ad clicked");
}

void AdsManager::OnBannerAdRevenuePaid(const gw::AdCallback&) {
    engine().log("Banner ad revenue paid");
    if (gw::AdsSdk* ads = sdk()) (void)ads->configuration();
}

// ---- MREC

void AdsManager::InitializeMRecAds() {
    engine().log("MRec Banner loaded");
    using gw::AdEvent;
    constexpr gw::AdFormat f = gw::AdFormat::Mrec;
    subscribe(f, AdEvent::Loaded, &AdsManager::OnMRecAdLoaded);
    subscribe(f, AdEvent::LoadFailed, &AdsManager::OnMRecAdLoadFailed);
    subscribe(f, AdEvent::Clicked, &AdsManager::OnMRecAdClicked);
    subscribe(f, AdEvent::RevenuePaid, &AdsManager::OnMRecAdRevenuePaid);
    // Created once, after its handlers are subscribed; ShowMrecBanner and HideMrecBanner then
    // refer to it by unit id alone.
    if (gw::AdsSdk* ads = sdk()) ads->createMrec(MRecAdUnitId, gw::AdPosition::CenterLeft);
}

void AdsManager::ShowMrecBanner() {
    if (adsRemoved()) return;
    if (gw::AdsSdk* ads = sdk()) ads->showMrec(MRecAdUnitId);
}

void AdsManager::HideMrecBanner() {
    if (gw::AdsSdk* ads = sdk()) ads->hideMrec(MRecAdUnitId);
}

// Works like the banner toggle: from false, the first call shows the MREC and the second hides it.
void AdsManager::ToggleMRecVisibility() {
    if (adsRemoved()) return;
    gw::AdsSdk* ads = sdk();
    if (!ads) return;
    if (isMRecShowing) {
        ads->hideMrec(MRecAdUnitId);
    } else {
        ads->showMrec(MRecAdUnitId);
    }
    isMRecShowing = !isMRecShowing;
}

void AdsManager::OnMRecAdLoaded(const gw::AdCallback&) {
    engine().log("MRec ad loaded");
}

void AdsManager::OnMRecAdLoadFailed(const gw::AdCallback& c) {
    engine().log(withCode("MRec ad failed to load with error code: ", c));
}

void AdsManager::OnMRecAdClicked(const gw::AdCallback&) {
    engine().log("MRec ad clicked");
}

void AdsManager::OnMRecAdRevenuePaid(const gw::AdCallback&) {
    engine().log("MRec ad revenue paid");
    if (gw::AdsSdk* ads = sdk()) (void)ads->configuration();
}

// ---- app-open ad

void AdsManager::LoadAdIfReady() {
    gw::AdsSdk* ads = sdk();
    if (!ads || ads->isAppOpenAdReady(AppOpenAdUnitId)) return;
    ads->loadAppOpenAd(AppOpenAdUnitId);
    Invoke("LoadAdIfReady", kAppOpenPollSeconds);
}

void AdsManager::ShowAdIfReady() {
    gw::AdsSdk* ads = sdk();
    if (ads && ads->isAppOpenAdReady(AppOpenAdUnitId)) {
        ads->showAppOpenAd(AppOpenAdUnitId);
        return;
    }
    // Falls back to an ad break when no app-open ad is ready. Passing false leaves the MREC out,
    // and without a host nothing is shown.
    if (AdShowInterstitial* host = AdShowInterstitial::instance.get())
        host->Show_Interstitial(false);
}

void AdsManager::OnAppOpenDismissedEvent(const std::string&, const gw::AdInfo&) {
    if (gw::AdsSdk* ads = sdk()) ads->loadAppOpenAd(AppOpenReloadAdUnitId);
}

// Adapts the service's single callback argument to the public two-argument handler, which does the
// reload.
void AdsManager::OnAppOpenHidden(const gw::AdCallback& c) {
    OnAppOpenDismissedEvent(c.adUnitId, c.info);
}

void AdsManager::Describe(gw::ClassBuilder<AdsManager>& c) {
    GW_FIELD(c, InterstitialAdUnitId);
    GW_FIELD(c, RewardedAdUnitId);
    GW_FIELD(c, BannerAdUnitId);
    GW_FIELD(c, MRecAdUnitId);
    GW_FIELD(c, AppOpenAdUnitId);
    GW_FIELD(c, AppOpenReloadAdUnitId);
    GW_FIELD(c, isBannerShowing);
    GW_FIELD(c, isMRecShowing);
    GW_FIELD(c, interstitialRetryAttempt);
    GW_FIELD(c, rewardedRetryAttempt);
    GW_FIELD(c, instance);
    GW_FIELD(c, rewardonce);

    // Invoke and CancelInvoke above use four of these names as strings: LoadInterstitial,
    // LoadRewardedAd, InvokeReturn and LoadAdIfReady. Renaming one means changing both places, and
    // the compiler does not check that the strings agree.
    c.op("InitializeInterstitialAds", &AdsManager::InitializeInterstitialAds);
    c.op("InitializeRewardedAds", &AdsManager::InitializeRewardedAds);
    c.op("InitializeBannerAds", &AdsManager::InitializeBannerAds);
    c.op("InitializeMRecAds", &AdsManager::InitializeMRecAds);
    c.op("LoadInterstitial", &AdsManager::LoadInterstitial);
    c.op("ShowInterstitial", &AdsManager::ShowInterstitial);
    c.op("LoadRewardedAd", &AdsManager::LoadRewardedAd);
    c.op("ShowRewardedAd", &AdsManager::ShowRewardedAd);
    c.op("InvokeReturn", &AdsManager::InvokeReturn);
    c.op("ShowBannerBottom", &AdsManager::ShowBannerBottom);
    c.op("ShowBannerTop", &AdsManager::ShowBannerTop);
    c.op("HideBanner", &AdsManager::HideBanner);
    c.op("ToggleBannerVisibility", &AdsManager::ToggleBannerVisibility);
    c.op("ShowMrecBanner", &AdsManager::ShowMrecBanner);
    c.op("HideMrecBanner", &AdsManager::HideMrecBanner);
    c.op("ToggleMRecVisibility", &AdsManager::ToggleMRecVisibility);
    c.op("LoadAdIfReady", &AdsManager::LoadAdIfReady);
    c.op("ShowAdIfReady", &AdsManager::ShowAdIfReady);
}
