// The stand-in ad-mediation service. All state changes that a real service would make in the
// background (an ad arriving, an ad closing) happen in update(), so the game sees them in the
// same order and at the same moments in every run.
#include "services/ads_sdk.h"
#include "platform/numbers.h"

#include <algorithm>
#include <array>

#include "platform/debug_log.h"
#include "platform/trace.h"
#include "services/settings.h"

namespace gw {

namespace {

// A due time counts as reached when the clock is within this of it: frame times of 1/60 s do
// not add up exactly, and a load of 1 s must complete on the 60th frame, not the 61st.
constexpr double kTimeSlack = 1e-9;

// Indexed by adFormatIndex(), so the order is that of AdFormat: interstitial, rewarded, app open,
// banner, MREC. A rewarded ad, index 1, pays 0.0105.
constexpr PerAdFormat<double> kRevenue{0.0042, 0.0105, 0.0031, 0.0002, 0.0006};

std::string shortest(double value) {
    return formatShortest(value);
}

}  // namespace

std::string_view adPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::TopLeft:
            return "top-left";
        case AdPosition::TopCenter:
            return "top-center";
        case AdPosition::TopRight:
            return "top-right";
        case AdPosition::Centered:
            return "centered";
        case AdPosition::CenterLeft:
            return "center-left";
        case AdPosition::CenterRight:
            return "center-right";
        case AdPosition::BottomLeft:
            return "bottom-left";
        case AdPosition::BottomCenter:
            return "bottom-center";
        case AdPosition::BottomRight:
            return "bottom-right";
    }
    return "centered";
}

std::string_view adEventName(AdEvent event) {
    switch (event) {
        case AdEvent::Loaded:
            return "loaded";
        case AdEvent::LoadFailed:
            return "load-failed";
        case AdEvent::DisplayFailed:
            return "display-failed";
        case AdEvent::Displayed:
            return "displayed";
        case AdEvent::Clicked:
            return "clicked";
        case AdEvent::Hidden:
            return "hidden";
        case AdEvent::RewardGranted:
            return "reward-granted";
        case AdEvent::RevenuePaid:
            return "revenue-paid";
    }
    return "loaded";
}

// `showFailure` is not read from the settings and keeps its default, so with a config built here a
// show fails only when another full-screen ad is already up.
StandInAdsConfig StandInAdsConfig::fromSettings(const Settings& settings, bool headless) {
    StandInAdsConfig config;
    config.initSeconds = settings.standIn.adInitSeconds;
    config.loadSeconds = settings.standIn.adLoadSeconds;
    config.showSeconds =
        headless ? settings.standIn.adShowSecondsHeadless : settings.standIn.adShowSeconds;
    config.fill = settings.standIn.fill;
    return config;
}

// One subscription. `active` goes false on unsubscribe, so a delivery already walking a copy of
// the list skips it.
struct StandInAdsSdk::Listener {
    AdSubscription id = 0;
    // Decides which members count: Initialized uses only `initialized`, Event uses `handler`
    // filtered by `format` and `event`, and Revenue uses `handler` for every format.
    enum class Kind { Initialized, Event, Revenue } kind = Kind::Event;
    AdFormat format = AdFormat::Interstitial;
    AdEvent event = AdEvent::Loaded;
    Handler handler;
    InitializedHandler initialized;
    bool active = true;
};

// Log and trace are held by reference, so both must outlive the service.
StandInAdsSdk::StandInAdsSdk(const DebugLog& log, const Trace& trace, StandInAdsConfig config)
    : log_(log), trace_(trace), config_(config) {}

StandInAdsSdk::~StandInAdsSdk() = default;

void StandInAdsSdk::record(std::string_view action, AdFormat format,
                           std::string_view detail) const {
    // Spares building the line when nothing is being traced; load, show and ready checks all pass
    // through here.
    if (!trace_.active()) return;
    std::string line(action);
    line += ' ';
    line += adFormatName(format);
    if (!detail.empty()) {
        line += ' ';
        line += detail;
    }
    trace_.record("ad", line);
}

void StandInAdsSdk::recordPlain(std::string_view action) const {
    trace_.record("ad", action);
}

void StandInAdsSdk::setSdkKey(std::string_view key) {
    // Recorded without the value: the key is a secret and transcripts are shared.
    recordPlain("set-key");
    // An empty key counts as none and also undoes an earlier one.
    keySet_ = !key.empty();
}

// A missing key is logged but does not stop initialisation. Repeated calls are still recorded, yet
// they neither queue a second completion nor restart the delay.
void StandInAdsSdk::initialize() {
    recordPlain(keySet_ ? "initialize" : "initialize no-key");
    if (!keySet_ && !initializing_ && !initialized_)
        log_.log("ads: initialising without an SDK key");
    if (initializing_ || initialized_) return;
    initializing_ = true;
    enqueue(config_.initSeconds, [this] {
        // The flags change before the handlers run, so a handler that asks isInitialized() gets
        // true and can start loads straight away.
        initializing_ = false;
        initialized_ = true;
        recordPlain("initialized");
        const AdSdkConfiguration configuration{true, "ZZ", true};
        // Handlers may subscribe or unsubscribe, which changes `listeners_`; the loop walks a copy
        // to keep its iterators valid. A listener added after this point is not told, since
        // initialisation completes only once.
        const auto listeners = listeners_;
        for (const auto& listener : listeners) {
            if (listener->active && listener->kind == Listener::Kind::Initialized) {
                listener->initialized(configuration);
            }
        }
    });
}

AdSdkConfiguration StandInAdsSdk::configuration() const {
    recordPlain("configuration");
    // The country stays empty until initialisation has completed, not merely begun.
    return {initialized_, initialized_ ? "ZZ" : "", true};
}

// The first failing check wins, so a malformed identifier before initialisation reports
// SdkNotInitialized and logs nothing. Without a network check the device counts as online. Callers
// evaluate this when the load is asked, not when it is due: with the default delays, a load asked
// at 0.2 s after initialize() at 0 s still fails at 1.2 s, although initialisation completed at
// 0.5 s.
std::optional<AdErrorCode> StandInAdsSdk::loadOutcome(AdFormat format, std::string_view id) const {
    if (!initialized_) return AdErrorCode::SdkNotInitialized;
    if (!isAdUnitId(id)) {
        // The identifier is a setting; it stays out of the log like the key.
        log_.log("ads: " + std::string(adFormatName(format)) +
                 " ad-unit identifier is not 16 lowercase hexadecimal digits");
        return AdErrorCode::InvalidAdUnitId;
    }
    if (online_ && !online_()) return AdErrorCode::NoNetwork;
    return config_.fill[adFormatIndex(format)].loadError();
}

// Every callback carries this, failures included, so a nonzero `revenue` does not mean money was
// paid; only RevenuePaid says that.
AdInfo StandInAdsSdk::infoFor(AdFormat format, std::string_view id) const {
    AdInfo info;
    info.adUnitId = std::string(id);
    info.format = format;
    info.networkName = "StandIn";
    info.revenue = kRevenue[adFormatIndex(format)];
    info.revenuePrecision = "estimated";
    return info;
}

// Each request ends in one of three ways: it joins a load under way, is answered from the ad
// already held, or starts a new load. Only the last consults loadOutcome(), so an ad already held
// is reported as loaded even when the device has since gone offline.
void StandInAdsSdk::load(AdFormat format, std::string_view id) {
    record("load", format);
    Unit& unit = units_[{format, std::string(id)}];
    // A load already under way answers for this request too.
    if (unit.loading) return;
    const std::string key(id);
    if (unit.ready) {
        // Already holding an ad: the answer comes from the cache, on the next update.
        enqueue(0.0, [this, format, key] {
            deliver({format, AdEvent::Loaded, key, infoFor(format, key), {}, {}});
        });
        return;
    }
    unit.loading = true;
    const std::optional<AdErrorCode> outcome = loadOutcome(format, id);
    enqueue(config_.loadSeconds, [this, format, key, outcome] {
        Unit& u = units_[{format, key}];
        u.loading = false;
        // Set before the callback goes out, so a Loaded handler can show the ad at once.
        u.ready = !outcome;
        if (outcome) {
            deliver({format, AdEvent::LoadFailed, key, infoFor(format, key), outcome, {}});
        } else {
            deliver({format, AdEvent::Loaded, key, infoFor(format, key), {}, {}});
        }
    });
}

// Uses find() rather than operator[], so asking about an unknown identifier answers no without
// creating a unit. The query itself is traced, which makes polling visible in the transcript.
bool StandInAdsSdk::isReady(AdFormat format, std::string_view id) const {
    auto found = units_.find({format, std::string(id)});
    const bool ready = found != units_.end() && found->second.ready;
    record("is-ready", format, ready ? "yes" : "no");
    return ready;
}

void StandInAdsSdk::show(AdFormat format, std::string_view id) {
    auto found = units_.find({format, std::string(id)});
    if (found == units_.end() || !found->second.ready) {
        // Like the real services: nothing to show, nothing shown, nothing called back.
        record("show", format, "nothing-ready");
        return;
    }
    record("show", format);
    // Whatever happens next, this ad has been used up.
    found->second.ready = false;
    const std::string key(id);
    std::optional<AdErrorCode> failure = config_.showFailure[adFormatIndex(format)];
    // An ad already on screen overrides the configured failure. Either way the ad was spent above
    // and must be loaded again.
    if (onScreen_) failure = AdErrorCode::FullscreenAdAlreadyShowing;
    if (failure) {
        enqueue(0.0, [this, format, key, failure] {
            deliver({format, AdEvent::DisplayFailed, key, infoFor(format, key), failure, {}});
        });
        return;
    }
    // Taken at once, ahead of the Displayed callback, so a second show in the same frame already
    // finds the screen occupied. The closing time counts from the clock of the last update().
    onScreen_ = OnScreen{format, key, now_ + config_.showSeconds};
    enqueue(0.0, [this, format, key] {
        deliver({format, AdEvent::Displayed, key, infoFor(format, key), {}, {}});
        deliver({format, AdEvent::RevenuePaid, key, infoFor(format, key), {}, {}});
    });
}

// The screen is freed before the callbacks are queued, so a Hidden handler can show the next ad
// without a FullscreenAdAlreadyShowing failure. The copy keeps format and identifier for the
// queued callback. For a rewarded ad the reward precedes Hidden, so a handler of Hidden can
// already know whether it was earned.
void StandInAdsSdk::closeOnScreen() {
    if (!onScreen_) return;
    const OnScreen closing = *onScreen_;
    onScreen_.reset();
    enqueue(0.0, [this, closing] {
        const AdInfo info = infoFor(closing.format, closing.adUnitId);
        if (closing.format == AdFormat::Rewarded) {
            deliver({closing.format,
                     AdEvent::RewardGranted,
                     closing.adUnitId,
                     info,
                     {},
                     AdReward{"reward", 1}});
        }
        deliver({closing.format, AdEvent::Hidden, closing.adUnitId, info, {}, {}});
    });
}

bool StandInAdsSdk::closeAdOnScreen() {
    if (!onScreen_) return false;
    // Only a close by the player is recorded as "close"; one by timeout shows up in the trace just
    // through its callbacks.
    record("close", onScreen_->format);
    closeOnScreen();
    return true;
}

bool StandInAdsSdk::click(AdFormat format) {
    std::optional<std::string> id;
    if (isFullscreen(format)) {
        if (onScreen_ && onScreen_->format == format) id = onScreen_->adUnitId;
    } else {
        // Views are ordered by format and then identifier, so with several visible views of one
        // format the tap goes to the lowest identifier.
        for (const auto& [key, view] : views_) {
            if (key.first == format && view.state.visible()) {
                id = key.second;
                break;
            }
        }
    }
    if (!id) return false;
    record("click", format);
    enqueue(0.0, [this, format, key = *id] {
        deliver({format, AdEvent::Clicked, key, infoFor(format, key), {}, {}});
    });
    return true;
}

void StandInAdsSdk::createView(AdFormat format, std::string_view id, AdPosition position) {
    record("create", format, adPositionName(position));
    const std::string key(id);
    // try_emplace leaves an existing view as it is, so its colour, shown flag and loaded ad
    // survive a second create.
    auto [it, created] = views_.try_emplace({format, key});
    View& view = it->second;
    view.state.format = format;
    view.state.adUnitId = key;
    view.state.position = position;
    // Creating it again only moves it, unless its last load failed: then it tries again.
    if (created || (!view.loading && !view.state.loaded)) startViewLoad(format, key);
}

void StandInAdsSdk::startViewLoad(AdFormat format, const std::string& id) {
    views_[{format, id}].loading = true;
    const std::optional<AdErrorCode> outcome = loadOutcome(format, id);
    enqueue(config_.loadSeconds, [this, format, id, outcome] {
        auto found = views_.find({format, id});
        if (found == views_.end()) return;
        View& view = found->second;
        view.loading = false;
        view.state.loaded = !outcome;
        // Each completed load starts a new impression, which may be paid once.
        view.impressionPaid = false;
        if (outcome) {
            deliver({format, AdEvent::LoadFailed, id, infoFor(format, id), outcome, {}});
            return;
        }
        deliver({format, AdEvent::Loaded, id, infoFor(format, id), {}, {}});
        // Read after the Loaded handlers have run, so a handler that shows or hides the view
        // decides whether it is paid here. The reference survives handlers that create other
        // views, because std::map does not move its elements.
        if (view.state.visible()) payViewImpression(view);
    });
}

void StandInAdsSdk::payViewImpression(View& view) {
    // Two paths can lead here for one ad: a Loaded handler that shows the view queues a payment,
    // and startViewLoad() then pays directly. The queued one stops at this flag, which is set
    // before delivery so that a show from a RevenuePaid handler queues nothing more.
    if (view.impressionPaid) return;
    view.impressionPaid = true;
    const AdFormat format = view.state.format;
    const std::string id = view.state.adUnitId;
    deliver({format, AdEvent::RevenuePaid, id, infoFor(format, id), {}, {}});
}

void StandInAdsSdk::setBannerBackgroundColor(std::string_view id, AdColor color) {
    record("set-background", AdFormat::Banner,
           shortest(color.r) + " " + shortest(color.g) + " " + shortest(color.b) + " " +
               shortest(color.a));
    auto found = views_.find({AdFormat::Banner, std::string(id)});
    // A colour set before the view is created is recorded but not kept.
    if (found != views_.end()) found->second.state.background = color;
}

void StandInAdsSdk::setViewShown(AdFormat format, std::string_view id, bool shown) {
    auto found = views_.find({format, std::string(id)});
    record(shown ? "show" : "hide", format, found == views_.end() ? "not-created" : "");
    if (found == views_.end()) return;
    View& view = found->second;
    view.state.shown = shown;
    // A view shown before its ad has arrived is paid by startViewLoad() when the load completes;
    // this covers an ad that is already waiting.
    if (shown && view.state.loaded && !view.impressionPaid) {
        const std::string key(id);
        enqueue(0.0, [this, format, key] {
            auto again = views_.find({format, key});
            // Checked again because the view may have been hidden since: a show and a hide in the
            // same frame pay nothing.
            if (again != views_.end() && again->second.state.visible()) {
                payViewImpression(again->second);
            }
        });
    }
}

AdSubscription StandInAdsSdk::addListener(std::shared_ptr<Listener> listener) {
    // Identifiers start at 1 and are not reused, so 0 can stand for no subscription and a stale
    // one cannot remove a newer listener.
    listener->id = nextSubscription_++;
    listeners_.push_back(std::move(listener));
    return listeners_.back()->id;
}

AdSubscription StandInAdsSdk::onInitialized(InitializedHandler handler) {
    auto listener = std::make_shared<Listener>();
    listener->kind = Listener::Kind::Initialized;
    listener->initialized = std::move(handler);
    return addListener(std::move(listener));
}

AdSubscription StandInAdsSdk::subscribe(AdFormat format, AdEvent event, Handler handler) {
    auto listener = std::make_shared<Listener>();
    listener->kind = Listener::Kind::Event;
    listener->format = format;
    listener->event = event;
    listener->handler = std::move(handler);
    return addListener(std::move(listener));
}

AdSubscription StandInAdsSdk::subscribeRevenue(Handler handler) {
    auto listener = std::make_shared<Listener>();
    listener->kind = Listener::Kind::Revenue;
    listener->handler = std::move(handler);
    return addListener(std::move(listener));
}

void StandInAdsSdk::unsubscribe(AdSubscription subscription) {
    auto found = std::find_if(listeners_.begin(), listeners_.end(),
                              [subscription](const auto& l) { return l->id == subscription; });
    if (found == listeners_.end()) return;
    (*found)->active = false;
    // Erasing is possible even from inside the handler being removed, because the delivery's
    // copied list still holds a shared_ptr to the listener.
    listeners_.erase(found);
}

// Handlers run in order of subscription. A RevenuePaid callback reaches both the revenue listeners
// and those subscribed to that event for its format. A listener added by a handler is missing from
// the copied list and first hears the next callback.
void StandInAdsSdk::deliver(const AdCallback& callback) {
    std::string detail;
    if (callback.error) detail = adErrorCodeName(*callback.error);
    if (callback.event == AdEvent::RevenuePaid) detail = shortest(callback.info.revenue);
    record(adEventName(callback.event), callback.format, detail);
    const auto listeners = listeners_;
    for (const auto& listener : listeners) {
        if (!listener->active) continue;
        const bool wanted =
            (listener->kind == Listener::Kind::Event && listener->format == callback.format &&
             listener->event == callback.event) ||
            (listener->kind == Listener::Kind::Revenue && callback.event == AdEvent::RevenuePaid);
        if (wanted) listener->handler(callback);
    }
}

// The delay counts from the clock of the last update(), not from the moment of the call. The
// sequence number keeps callbacks with equal due times in the order they were asked for.
void StandInAdsSdk::enqueue(double delay, std::function<void()> run) {
    queue_.push_back({now_ + delay, nextSeq_++, std::move(run)});
}

void StandInAdsSdk::update(double unscaledNow) {
    // A handler that pumps the service itself would deliver callbacks inside another callback.
    if (delivering_) return;
    // The clock never runs backwards; an earlier time leaves it where it was, and work already due
    // is still delivered.
    now_ = std::max(now_, unscaledNow);
    // Must come before the queue is split, so the closing callbacks go out in this same update.
    // With showSeconds 0, an ad shown at 10.0 closes on the next update, say at 10.5: Displayed is
    // due at 10.0 and Hidden at 10.5, so the sort below still puts them in order.
    if (onScreen_ && now_ + kTimeSlack >= onScreen_->closeAt) closeOnScreen();

    // The due callbacks leave the queue before any runs, so what handlers ask for lands in the
    // queue for a later update, even when it is due at once.
    std::vector<Queued> due;
    std::vector<Queued> later;
    for (auto& q : queue_) {
        const bool isDue = q.due <= now_ + kTimeSlack;
        (isDue ? due : later).push_back(std::move(q));
    }
    // Put back before any callback runs, because callbacks append to `queue_`; assigning it
    // afterwards would discard what they asked for.
    queue_ = std::move(later);
    // Needed because the queue is in order of asking, not of due time: a 1 s load asked first must
    // follow a cached answer asked later.
    std::sort(due.begin(), due.end(), [](const Queued& a, const Queued& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    delivering_ = true;
    for (auto& q : due) q.run();
    delivering_ = false;
}

std::optional<AdFormat> StandInAdsSdk::adOnScreen() const {
    if (!onScreen_) return std::nullopt;
    return onScreen_->format;
}

std::optional<AdViewState> StandInAdsSdk::view(AdFormat format, std::string_view id) const {
    auto found = views_.find({format, std::string(id)});
    if (found == views_.end()) return std::nullopt;
    return found->second.state;
}

// The copies come in map order, by format and then identifier, not in order of creation.
std::vector<AdViewState> StandInAdsSdk::views() const {
    std::vector<AdViewState> out;
    for (const auto& [key, view] : views_) out.push_back(view.state);
    return out;
}

}  // namespace gw
