// The one door to the ad-mediation service: initialises it once per run, keeps the full-screen
// formats loaded, shows banners and the MREC on request and hands the video reward to the level
// selection. Lives on the launch scene's persistent object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/objects.h"
#include "platform/session.h"
#include "services/ads_sdk.h"
#include "services/settings.h"

class AdsManager : public gw::Component {
    GW_COMPONENT(AdsManager)
public:
    // Settings. An empty field takes the value of the settings service (or the built-in
    // defaults) when the component wakes, so a scene may still name its own units.
    // The key is held as a secret: it is not a registered field, so no transcript can print it.
    gw::Secret AdSdkKey;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;
    std::string MRecAdUnitId;
    std::string AppOpenAdUnitId;
    // Only for reloading the app-open ad once it has been dismissed.
    std::string AppOpenReloadAdUnitId;

    bool isBannerShowing = false;
    bool isMRecShowing = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;

    // What a granted reward unlocks: the screen that asks for the video registers itself here
    // when it starts (the level selection), so this layer never includes the screens above it.
    // A screen that has been destroyed, or that belongs to a scene no longer active, is skipped.
    struct RewardUnlockHook {
        gw::Ref<gw::Component> screen;
        std::function<void()> unlock;
    };
    // Kept per game (the engine's session), reached through the names below.
    struct ClassWide {
        gw::Ref<AdsManager> instance;
        bool rewardonce = false;
        RewardUnlockHook rewardUnlockHook;
    };
    // The manager of this run; reads as empty before the launch scene started one.
    static constexpr gw::PerGame<&ClassWide::instance> instance{};
    // Set while a granted reward is being honoured, for 5 s.
    static constexpr gw::PerGame<&ClassWide::rewardonce> rewardonce{};
    static constexpr gw::PerGame<&ClassWide::rewardUnlockHook> rewardUnlockHook{};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void InitializeMRecAds();

    void LoadInterstitial();
    bool IsinterstialReady() const;
    void ShowInterstitial();

    void LoadRewardedAd();
    void ShowRewardedAd();
    void InvokeReturn();

    void ShowBannerBottom();
    void ShowBannerTop();
    void HideBanner();
    void ToggleBannerVisibility();

    void ShowMrecBanner();
    void HideMrecBanner();
    void ToggleMRecVisibility();

    void LoadAdIfReady();
    void ShowAdIfReady();
    void OnAppOpenDismissedEvent(const std::string& adUnitId, const gw::AdInfo& adInfo);

    // Seconds before the next load after `attempt` consecutive failures: 2, 4, ... 64, then 64.
    static float RetryDelay(int attempt);

    static void Describe(gw::ClassBuilder<AdsManager>& c);

private:
    gw::AdsSdk* sdk() const;
    bool adsRemoved() const;
    void subscribe(gw::AdFormat format, gw::AdEvent event,
                   void (AdsManager::*handler)(const gw::AdCallback&));
    void OnSdkInitialized();

    void OnInterstitialLoaded(const gw::AdCallback&);
    void OnInterstitialLoadFailed(const gw::AdCallback&);
    void OnInterstitialDisplayFailed(const gw::AdCallback&);
    void OnInterstitialHidden(const gw::AdCallback&);
    void OnInterstitialRevenuePaid(const gw::AdCallback&);

    void OnRewardedAdLoaded(const gw::AdCallback&);
    void OnRewardedAdLoadFailed(const gw::AdCallback&);
    void OnRewardedAdDisplayFailed(const gw::AdCallback&);
    void OnRewardedAdDisplayed(const gw::AdCallback&);
    void OnRewardedAdClicked(const gw::AdCallback&);
    void OnRewardedAdHidden(const gw::AdCallback&);
    void OnRewardedAdReceivedReward(const gw::AdCallback&);
    void OnRewardedAdRevenuePaid(const gw::AdCallback&);

    void OnBannerAdLoaded(const gw::AdCallback&);
    void OnBannerAdLoadFailed(const gw::AdCallback&);
    void OnBannerAdClicked(const gw::AdCallback&);
    void OnBannerAdRevenuePaid(const gw::AdCallback&);

    void OnMRecAdLoaded(const gw::AdCallback&);
    void OnMRecAdLoadFailed(const gw::AdCallback&);
    void OnMRecAdClicked(const gw::AdCallback&);
    void OnMRecAdRevenuePaid(const gw::AdCallback&);

    void OnAppOpenHidden(const gw::AdCallback&);

    void UnlockLevelSelection();

    // The service the handlers were subscribed on, and their subscriptions.
    gw::AdsSdk* subscribedSdk_ = nullptr;
    std::vector<gw::AdSubscription> subscriptions_;
    // Game time at which the reward guard opens again.
    double rewardGuardEnds_ = 0;
};
