// The ad-mediation service the game shows its ads through, and the stand-in that plays its part
// here: asynchronous initialisation and loads, shows with their callbacks, banner and MREC views.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/ad_types.h"

namespace gw {

class DebugLog;
class StandInAdsSdk;
class Trace;
struct Settings;
struct StandInAdsConfig;

namespace testhooks {
StandInAdsConfig& standInConfig(StandInAdsSdk& ads);
}

enum class AdPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

// "top-left", "bottom-center", "center-left", "centered", ...
std::string_view adPositionName(AdPosition position);

struct AdColor {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const AdColor&, const AdColor&) = default;
};

enum class AdEvent {
    Loaded,
    LoadFailed,
    DisplayFailed,
    Displayed,
    Clicked,
    Hidden,
    RewardGranted,
    RevenuePaid,
};

// "loaded", "load-failed", "display-failed", ... as the trace writes them.
std::string_view adEventName(AdEvent event);

struct AdInfo {
    std::string adUnitId;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;
    std::string placement;
    double revenue = 0;  // in US dollars, for this impression
    std::string revenuePrecision;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// Everything one callback carries; `error` is set for the two failure events, `reward` for
// reward-granted.
struct AdCallback {
    AdFormat format = AdFormat::Interstitial;
    AdEvent event = AdEvent::Loaded;
    std::string adUnitId;
    AdInfo info;
    std::optional<AdErrorCode> error;
    std::optional<AdReward> reward;
};

struct AdSdkConfiguration {
    bool initialized = false;
    std::string countryCode;
    bool testMode = false;
};

using AdSubscription = std::uint64_t;

// Every callback is delivered from update(), on the thread that calls it, never from inside the
// call that caused it. A handler may call back into the service; what that causes is delivered
// by a later update().
class AdsSdk {
public:
    using Handler = std::function<void(const AdCallback&)>;
    using InitializedHandler = std::function<void(const AdSdkConfiguration&)>;

    virtual ~AdsSdk() = default;

    virtual void setSdkKey(std::string_view key) = 0;
    virtual void initialize() = 0;
    virtual bool isInitialized() const = 0;
    virtual AdSdkConfiguration configuration() const = 0;

    virtual void loadInterstitial(std::string_view adUnitId) = 0;
    virtual bool isInterstitialReady(std::string_view adUnitId) const = 0;
    virtual void showInterstitial(std::string_view adUnitId) = 0;

    virtual void loadRewardedAd(std::string_view adUnitId) = 0;
    virtual bool isRewardedAdReady(std::string_view adUnitId) const = 0;
    virtual void showRewardedAd(std::string_view adUnitId) = 0;

    virtual void loadAppOpenAd(std::string_view adUnitId) = 0;
    virtual bool isAppOpenAdReady(std::string_view adUnitId) const = 0;
    virtual void showAppOpenAd(std::string_view adUnitId) = 0;

    // Creating a banner or MREC starts loading it; it is drawn once it is loaded and shown.
    virtual void createBanner(std::string_view adUnitId, AdPosition position) = 0;
    virtual void setBannerBackgroundColor(std::string_view adUnitId, AdColor color) = 0;
    virtual void showBanner(std::string_view adUnitId) = 0;
    virtual void hideBanner(std::string_view adUnitId) = 0;

    virtual void createMrec(std::string_view adUnitId, AdPosition position) = 0;
    virtual void showMrec(std::string_view adUnitId) = 0;
    virtual void hideMrec(std::string_view adUnitId) = 0;

    virtual AdSubscription onInitialized(InitializedHandler handler) = 0;
    virtual AdSubscription subscribe(AdFormat format, AdEvent event, Handler handler) = 0;
    // Every revenue-paid callback of every format (impression-level revenue).
    virtual AdSubscription subscribeRevenue(Handler handler) = 0;
    // A handler unsubscribed while callbacks are being delivered is not called again.
    virtual void unsubscribe(AdSubscription subscription) = 0;

    // Called once per frame on the main thread with the unscaled clock.
    virtual void update(double unscaledNow) = 0;
};

struct StandInAdsConfig {
    double initSeconds = 0.5;
    double loadSeconds = 1.0;
    double showSeconds = 0.0;
    // How loads of each format come back; read when a load is asked.
    PerAdFormat<AdFill> fill{};
    // Shows of a format fail to display with this code (nullopt: they display).
    PerAdFormat<std::optional<AdErrorCode>> showFailure{};

    static StandInAdsConfig fromSettings(const Settings& settings, bool headless);
};

// What the renderer draws for a banner or an MREC, and what tests look at.
struct AdViewState {
    AdFormat format = AdFormat::Banner;
    std::string adUnitId;
    AdPosition position = AdPosition::BottomCenter;
    AdColor background;
    bool shown = false;   // asked to be visible
    bool loaded = false;  // has an ad to draw
    bool visible() const { return shown && loaded; }
};

// What the player sees and touches of the stand-in's ads: the banner and MREC views, the
// full-screen ad with the time it has left, and the player's taps on them. The renderer draws
// from here and the window delivers taps here; reached as Engine::service<AdScreen>().
class AdScreen {
public:
    virtual ~AdScreen() = default;

    // The full-screen ad on screen, if any.
    virtual std::optional<AdFormat> adOnScreen() const = 0;
    // Seconds of real time until the full-screen ad on screen closes by itself; 0 without one.
    virtual double secondsLeftOnScreen() const = 0;
    virtual std::optional<AdViewState> view(AdFormat format, std::string_view adUnitId) const = 0;
    // Every banner and MREC view made so far, shown or not.
    virtual std::vector<AdViewState> views() const = 0;

    // The player closes the full-screen ad on screen; false when there is none.
    virtual bool closeAdOnScreen() = 0;
    // The player taps the ad of `format` on screen; false when none of that format is visible.
    virtual bool click(AdFormat format) = 0;
};

// The stand-in. Loads and initialisation complete after the configured real-time delays with the
// configured fill; a show with nothing ready does nothing and calls nothing back; a full-screen
// ad stays up `showSeconds` (or until closeAdOnScreen()), then reports reward (rewarded only) and
// hidden. Every call and callback is one `ad ...` trace record; the SDK key is never recorded.
class StandInAdsSdk final : public AdsSdk, public AdScreen {
public:
    StandInAdsSdk(const DebugLog& log, const Trace& trace, StandInAdsConfig config = {});
    ~StandInAdsSdk() override;

    void setSdkKey(std::string_view key) override;
    void initialize() override;
    bool isInitialized() const override { return initialized_; }
    AdSdkConfiguration configuration() const override;

    void loadInterstitial(std::string_view id) override { load(AdFormat::Interstitial, id); }
    bool isInterstitialReady(std::string_view id) const override {
        return isReady(AdFormat::Interstitial, id);
    }
    void showInterstitial(std::string_view id) override { show(AdFormat::Interstitial, id); }

    void loadRewardedAd(std::string_view id) override { load(AdFormat::Rewarded, id); }
    bool isRewardedAdReady(std::string_view id) const override {
        return isReady(AdFormat::Rewarded, id);
    }
    void showRewardedAd(std::string_view id) override { show(AdFormat::Rewarded, id); }

    void loadAppOpenAd(std::string_view id) override { load(AdFormat::AppOpen, id); }
    bool isAppOpenAdReady(std::string_view id) const override {
        return isReady(AdFormat::AppOpen, id);
    }
    void showAppOpenAd(std::string_view id) override { show(AdFormat::AppOpen, id); }

    void createBanner(std::string_view id, AdPosition position) override {
        createView(AdFormat::Banner, id, position);
    }
    void setBannerBackgroundColor(std::string_view id, AdColor color) override;
    void showBanner(std::string_view id) override { setViewShown(AdFormat::Banner, id, true); }
    void hideBanner(std::string_view id) override { setViewShown(AdFormat::Banner, id, false); }

    void createMrec(std::string_view id, AdPosition position) override {
        createView(AdFormat::Mrec, id, position);
    }
    void showMrec(std::string_view id) override { setViewShown(AdFormat::Mrec, id, true); }
    void hideMrec(std::string_view id) override { setViewShown(AdFormat::Mrec, id, false); }

    AdSubscription onInitialized(InitializedHandler handler) override;
    AdSubscription subscribe(AdFormat format, AdEvent event, Handler handler) override;
    AdSubscription subscribeRevenue(Handler handler) override;
    void unsubscribe(AdSubscription subscription) override;

    void update(double unscaledNow) override;

    // Whether the device is online; loads asked while it says no fail with NoNetwork.
    void setNetworkCheck(std::function<bool()> online) { online_ = std::move(online); }

    // What the player sees and touches (AdScreen).
    std::optional<AdFormat> adOnScreen() const override;
    double secondsLeftOnScreen() const override {
        return onScreen_ ? onScreen_->closeAt - now_ : 0;
    }
    std::optional<AdViewState> view(AdFormat format, std::string_view adUnitId) const override;
    std::vector<AdViewState> views() const override;
    bool closeAdOnScreen() override;
    bool click(AdFormat format) override;

private:
    friend StandInAdsConfig& testhooks::standInConfig(StandInAdsSdk& ads);

    struct Unit {
        bool loading = false;
        bool ready = false;
    };
    struct OnScreen {
        AdFormat format;
        std::string adUnitId;
        double closeAt;
    };
    struct View {
        AdViewState state;
        bool loading = false;
        bool impressionPaid = false;  // one revenue-paid per loaded ad that was shown
    };
    struct Queued {
        double due;
        std::uint64_t seq;
        std::function<void()> run;
    };
    struct Listener;

    using UnitKey = std::pair<AdFormat, std::string>;

    void load(AdFormat format, std::string_view id);
    bool isReady(AdFormat format, std::string_view id) const;
    void show(AdFormat format, std::string_view id);
    void createView(AdFormat format, std::string_view id, AdPosition position);
    void startViewLoad(AdFormat format, const std::string& id);
    void setViewShown(AdFormat format, std::string_view id, bool shown);
    void payViewImpression(View& view);
    void closeOnScreen();

    // The load outcome for a request made now: nullopt for an ad, else the error.
    std::optional<AdErrorCode> loadOutcome(AdFormat format, std::string_view id) const;
    AdInfo infoFor(AdFormat format, std::string_view id) const;
    void enqueue(double delay, std::function<void()> run);
    // Records the callback and calls every handler that wants it.
    void deliver(const AdCallback& callback);
    AdSubscription addListener(std::shared_ptr<Listener> listener);
    void record(std::string_view action, AdFormat format, std::string_view detail = {}) const;
    void recordPlain(std::string_view action) const;

    const DebugLog& log_;
    const Trace& trace_;
    StandInAdsConfig config_;
    std::function<bool()> online_;

    bool keySet_ = false;  // the key itself is not kept: nothing here needs it
    bool initializing_ = false;
    bool initialized_ = false;
    double now_ = 0;
    bool delivering_ = false;
    std::uint64_t nextSeq_ = 0;
    AdSubscription nextSubscription_ = 1;

    std::map<UnitKey, Unit> units_;
    std::map<UnitKey, View> views_;
    std::optional<OnScreen> onScreen_;
    std::vector<Queued> queue_;
    std::vector<std::shared_ptr<Listener>> listeners_;
};

}  // namespace gw
