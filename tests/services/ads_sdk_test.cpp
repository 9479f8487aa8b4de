#include "services/ads_sdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/stand_in_controls.h"
#include "platform/debug_log.h"
#include "platform/trace.h"
#include "services/settings.h"

namespace gw {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The fixture subscribes to exactly these, so an event left out here would never show up in
// `calls`.
constexpr AdEvent kAllEvents[] = {
    AdEvent::Loaded,  AdEvent::LoadFailed, AdEvent::DisplayFailed, AdEvent::Displayed,
    AdEvent::Clicked, AdEvent::Hidden,     AdEvent::RewardGranted, AdEvent::RevenuePaid};

// One identifier per format, each in a form the service accepts;
// InvalidAdUnitIdFailsWithoutLoggingIt uses one it refuses.
const std::string kInterstitial = "3f9a1c07e2b84d65";
const std::string kRewarded = "b71e04c9a35f2d80";
const std::string kAppOpen = "9d46f2b08e1a7c35";
const std::string kBanner = "5c2d8e1f9a07b346";
const std::string kMrec = "e08b4a6d17c3f952";

const std::string& idFor(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return kInterstitial;
        case AdFormat::Rewarded:
            return kRewarded;
        case AdFormat::AppOpen:
            return kAppOpen;
        case AdFormat::Banner:
            return kBanner;
        case AdFormat::Mrec:
            return kMrec;
    }
    // Reached only by a value without a case above. The switch has no default, so a compiler can
    // warn when a format is missing from it.
    return kInterstitial;
}

// A stand-in driven by a fake clock; every callback lands in `calls` as "event format [code]",
// every trace record in `trace`, every log line in `lines`.
class AdsFixture : public testing::Test {
protected:
    explicit AdsFixture(StandInAdsConfig config = {}) : sdk(log, tracer, config) {
        log.setSink([this](std::string_view line) { lines.emplace_back(line); });
        // Kind and details are joined with a space, which is why the expected records start with
        // "ad ".
        tracer.setListener([this](std::string_view kind, std::string_view details) {
            trace.push_back(std::string(kind) + " " + std::string(details));
        });
        for (AdFormat format : kAdFormats) {
            for (AdEvent event : kAllEvents) {
                sdk.subscribe(format, event, [this](const AdCallback& c) {
                    // Catches a callback delivered in the middle of a request, whichever test is
                    // running.
                    EXPECT_FALSE(insideCall) << "callback from inside a call into the service";
                    std::string text = std::string(adEventName(c.event)) + " " +
                                       std::string(adFormatName(c.format));
                    // Only failures carry a code, so the other callbacks stay at two words, such
                    // as "loaded banner".
                    if (c.error) text += " " + std::string(adErrorCodeName(*c.error));
                    calls.push_back(text);
                });
            }
        }
    }

    // Runs every call into the service through here, so a callback fired from inside one fails.
    template <typename F>
    void call(F&& f) {
        // Do not nest these: the inner call would clear the flag while the outer one is still
        // running.
        insideCall = true;
        f();
        insideCall = false;
    }

    void runFor(double seconds, double dt = 1.0 / 60.0) {
        // Adding a half rounds to the nearest frame, so 59.0 / 60.0 seconds gives 59 frames even
        // when the division lands slightly below 59.
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) {
            // The clock is never reset within a test, so successive runs add up on one timeline.
            now += dt;
            sdk.update(now);
        }
    }

    // Starts the service and waits out its delay of half a second. A failed ASSERT_TRUE returns
    // from this helper only, so the calling test would still go on.
    void initialise() {
        call([&] { sdk.initialize(); });
        runFor(0.5);
        ASSERT_TRUE(sdk.isInitialized());
        calls.clear();
    }

    // Handles the three full-screen formats; for Banner or Mrec no branch matches and nothing is
    // asked for.
    void loadFullscreen(AdFormat format) {
        call([&] {
            if (format == AdFormat::Interstitial) sdk.loadInterstitial(idFor(format));
            if (format == AdFormat::Rewarded) sdk.loadRewardedAd(idFor(format));
            if (format == AdFormat::AppOpen) sdk.loadAppOpenAd(idFor(format));
        });
    }
    // Like loadFullscreen, does nothing for Banner or Mrec.
    void showFullscreen(AdFormat format) {
        call([&] {
            if (format == AdFormat::Interstitial) sdk.showInterstitial(idFor(format));
            if (format == AdFormat::Rewarded) sdk.showRewardedAd(idFor(format));
            if (format == AdFormat::AppOpen) sdk.showAppOpenAd(idFor(format));
        });
    }
    // Whatever is not Interstitial or Rewarded is asked about as an app-open ad, so pass only
    // full-screen formats.
    bool ready(AdFormat format) {
        if (format == AdFormat::Interstitial) return sdk.isInterstitialReady(idFor(format));
        if (format == AdFormat::Rewarded) return sdk.isRewardedAdReady(idFor(format));
        return sdk.isAppOpenAdReady(idFor(format));
    }

    // The log and the tracer must stay declared before the service: members are built in this
    // order, and the service is constructed from both.
    DebugLog log;
    Trace tracer;
    StandInAdsSdk sdk;
    double now = 0;
    // True only while call() is running its function.
    bool insideCall = false;
    std::vector<std::string> calls;
    std::vector<std::string> trace;
    std::vector<std::string> lines;
};

// Runs each of its tests once for each full-screen format.
class FullscreenAds : public AdsFixture, public testing::WithParamInterface<AdFormat> {};

INSTANTIATE_TEST_SUITE_P(Formats, FullscreenAds,
                         testing::Values(AdFormat::Interstitial, AdFormat::Rewarded,
                                         AdFormat::AppOpen),
                         [](const auto& tested) {
                             // The format's name becomes the end of the test's name, where
                             // GoogleTest allows only letters, digits and underscores.
                             return std::string(adFormatName(tested.param));
                         });

TEST_F(AdsFixture, InitialisesAfterItsDelayAndOnlyInUpdate) {
    int initialised = 0;
    sdk.onInitialized([&](const AdSdkConfiguration& c) {
        EXPECT_FALSE(insideCall);
        EXPECT_TRUE(c.initialized);
        ++initialised;
    });
    call([&] {
        sdk.setSdkKey(std::string(86, 'a'));
        sdk.initialize();
    });
    // 27 frames, three short of the half second; the next 0.05 seconds supplies those three.
    runFor(0.45);
    EXPECT_EQ(initialised, 0);
    EXPECT_FALSE(sdk.isInitialized());
    runFor(0.05);
    EXPECT_EQ(initialised, 1);
    call([&] { sdk.initialize(); });  // once per run
    runFor(1.0);
    EXPECT_EQ(initialised, 1);
    // The second request to start is traced, but no second "ad initialized" follows it. The key's
    // record says only that one was set.
    EXPECT_THAT(trace,
                ElementsAre("ad set-key", "ad initialize", "ad initialized", "ad initialize"));
}

TEST_F(AdsFixture, LoadBeforeInitialisationFails) {
    // The failure arrives through update() like any other answer, although the service was never
    // started.
    call([&] { sdk.loadInterstitial(kInterstitial); });
    runFor(1.0);
    EXPECT_THAT(calls, ElementsAre("load-failed interstitial SdkNotInitialized"));
    EXPECT_FALSE(sdk.isInterstitialReady(kInterstitial));
}

TEST_P(FullscreenAds, LoadThatFailsThenSucceeds) {
    const AdFormat format = GetParam();
    initialise();
    gw::setAdFill(sdk, format, AdFill::fail(AdErrorCode::NetworkError));
    loadFullscreen(format);
    // One frame short of the load delay of a second; the 60th frame brings the answer.
    runFor(59.0 / 60.0);
    EXPECT_THAT(calls, IsEmpty());  // not before the load delay
    runFor(1.0 / 60.0);
    const std::string name(adFormatName(format));
    EXPECT_THAT(calls, ElementsAre("load-failed " + name + " NetworkError"));
    EXPECT_FALSE(ready(format));

    // Takes effect for the next load, which again needs its full second before the ad is ready.
    gw::setAdFill(sdk, format, AdFill::fill());
    loadFullscreen(format);
    EXPECT_FALSE(ready(format));
    runFor(1.0);
    // The list was not cleared in between, so the first failure still leads it.
    EXPECT_THAT(calls, ElementsAre("load-failed " + name + " NetworkError", "loaded " + name));
    EXPECT_TRUE(ready(format));
}

// How the rewarded format is set to answer, and the single callback that must follow.
struct FillCase {
    AdFill fill;
    const char* expected;
};

class AdsFill : public AdsFixture, public testing::WithParamInterface<FillCase> {};

TEST_P(AdsFill, LoadAnswersAsConfigured) {
    initialise();
    gw::setAdFill(sdk, AdFormat::Rewarded, GetParam().fill);
    call([&] { sdk.loadRewardedAd(kRewarded); });
    runFor(1.0);
    EXPECT_THAT(calls, ElementsAre(GetParam().expected));
}

// An empty fill counts as a failed load with the code NoFill, so a caller hears about it just as
// it does about an error.
INSTANTIATE_TEST_SUITE_P(Outcomes, AdsFill,
                         testing::Values(FillCase{AdFill::fill(), "loaded rewarded"},
                                         FillCase{AdFill::empty(), "load-failed rewarded NoFill"},
                                         FillCase{AdFill::fail(AdErrorCode::NoNetwork),
                                                  "load-failed rewarded NoNetwork"},
                                         FillCase{AdFill::fail(AdErrorCode::NetworkTimeout),
                                                  "load-failed rewarded NetworkTimeout"}));

TEST_F(AdsFixture, LoadsAskedWhileOfflineFailWithNoNetwork) {
    initialise();
    bool online = false;
    sdk.setNetworkCheck([&] { return online; });
    // Creating a banner also starts its load, so both requests here are answered.
    call([&] {
        sdk.loadInterstitial(kInterstitial);
        sdk.createBanner(kBanner, AdPosition::BottomCenter);
    });
    online = true;  // the outcome was decided when the load was asked for
    runFor(1.0);
    call([&] { sdk.loadInterstitial(kInterstitial); });
    runFor(1.0);
    EXPECT_THAT(calls, ElementsAre("load-failed interstitial NoNetwork",
                                   "load-failed banner NoNetwork", "loaded interstitial"));
}

TEST_F(AdsFixture, ReadyTimeIsExactOnSixtyFramesPerSecond) {
    initialise();
    call([&] { sdk.loadInterstitial(kInterstitial); });
    // The clock is a sum of sixty rounded steps, which may end slightly off a whole second. The ad
    // must still become ready in frame 60, neither one frame early nor one late.
    for (int frame = 1; frame <= 60; ++frame) {
        now += 1.0 / 60.0;
        sdk.update(now);
        EXPECT_EQ(sdk.isInterstitialReady(kInterstitial), frame == 60) << "frame " << frame;
    }
}

TEST_F(AdsFixture, InvalidAdUnitIdFailsWithoutLoggingIt) {
    initialise();
    call([&] { sdk.loadInterstitial("NOT-AN-AD-UNIT"); });
    runFor(1.0);
    EXPECT_THAT(calls, ElementsAre("load-failed interstitial InvalidAdUnitId"));
    // The log line names the format concerned, which is enough to find the bad setting without
    // printing its value.
    ASSERT_THAT(lines, testing::Contains(testing::HasSubstr("interstitial ad-unit identifier")));
    // Searching for the beginning of the identifier also catches a shortened copy.
    for (const std::string& line : lines)
        EXPECT_THAT(line, testing::Not(testing::HasSubstr("NOT-AN")));
}

// Goes through three ways of having nothing to show: before the start, after it without a load,
// and after a load that came back empty.
TEST_P(FullscreenAds, ShowWithNothingReadyDisplaysNothingAndCallsNothing) {
    const AdFormat format = GetParam();
    showFullscreen(format);  // before initialisation
    initialise();
    showFullscreen(format);  // initialised, nothing loaded
    gw::setAdFill(sdk, format, AdFill::empty());
    loadFullscreen(format);
    runFor(1.0);
    // Drops the NoFill failure of the load, so that the check below is about the shows alone.
    calls.clear();
    showFullscreen(format);  // the load came back empty
    // Long enough for a late callback to turn up.
    runFor(5.0);
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_FALSE(sdk.adOnScreen());
    // The only sign of such a show is its trace record; not even a display failure is called back.
    EXPECT_EQ(trace.back(), "ad show " + std::string(adFormatName(format)) + " nothing-ready");
}

TEST_P(FullscreenAds, ShownAdReportsInOrderAndIsUsedUp) {
    const AdFormat format = GetParam();
    const std::string name(adFormatName(format));
    initialise();
    loadFullscreen(format);
    runFor(1.0);
    calls.clear();

    showFullscreen(format);
    // The show only queues its callbacks, but the ad counts as used from this moment, before any
    // update.
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_FALSE(ready(format));
    // With the default configuration the ad is over within a frame, so one update delivers
    // everything from displayed to hidden.
    runFor(1.0 / 60.0);
    std::vector<std::string> expected{"displayed " + name, "revenue-paid " + name};
    // The reward comes before the hidden event, so a handler for hidden can rely on having seen
    // it.
    if (format == AdFormat::Rewarded) expected.push_back("reward-granted rewarded");
    expected.push_back("hidden " + name);
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(sdk.adOnScreen());

    // A second show of the same ad without a reload finds nothing.
    calls.clear();
    showFullscreen(format);
    runFor(1.0);
    EXPECT_THAT(calls, IsEmpty());

    loadFullscreen(format);
    runFor(1.0);
    showFullscreen(format);
    runFor(1.0 / 60.0);
    // One more than a single show: the loaded callback of the reload comes first. That makes five
    // for Rewarded and four for the others.
    EXPECT_EQ(calls.size(), 1 + expected.size());
}

class AdsShownForAWhile : public AdsFixture {
protected:
    // Half a second to start, one second to load and two seconds on screen, so that a test can act
    // while an ad is up.
    AdsShownForAWhile() : AdsFixture(StandInAdsConfig{0.5, 1.0, 2.0, {}}) {}
};

TEST_F(AdsShownForAWhile, AdStaysUpItsTimeOrUntilClosed) {
    initialise();
    call([&] { sdk.loadRewardedAd(kRewarded); });
    runFor(1.0);
    calls.clear();
    call([&] { sdk.showRewardedAd(kRewarded); });
    // 114 of the 120 frames the ad stays up; the last six follow below.
    runFor(1.9);
    EXPECT_EQ(sdk.adOnScreen(), AdFormat::Rewarded);
    // Revenue is paid at the start of the display, while the reward waits until the ad goes away.
    EXPECT_THAT(calls, ElementsAre("displayed rewarded", "revenue-paid rewarded"));
    runFor(0.1);
    EXPECT_FALSE(sdk.adOnScreen());
    EXPECT_THAT(calls, ElementsAre("displayed rewarded", "revenue-paid rewarded",
                                   "reward-granted rewarded", "hidden rewarded"));

    calls.clear();
    call([&] { sdk.loadInterstitial(kInterstitial); });
    runFor(1.0);
    call([&] { sdk.showInterstitial(kInterstitial); });
    // A quarter of the two seconds, so the ad ends because it is closed and not because its time
    // is up.
    runFor(0.5);
    EXPECT_TRUE(sdk.click(AdFormat::Interstitial));
    EXPECT_TRUE(sdk.closeAdOnScreen());
    // The first close already took the ad off the screen, without waiting for an update, so there
    // is nothing left to close.
    EXPECT_FALSE(sdk.closeAdOnScreen());
    EXPECT_FALSE(sdk.adOnScreen());
    // One update is enough to have the click and the closing reported, in the order they happened.
    runFor(1.0 / 60.0);
    EXPECT_THAT(calls, ElementsAre("loaded interstitial", "displayed interstitial",
                                   "revenue-paid interstitial", "clicked interstitial",
                                   "hidden interstitial"));
}

TEST_F(AdsShownForAWhile, ShowWhileAnotherAdIsUpFailsToDisplay) {
    initialise();
    call([&] {
        sdk.loadInterstitial(kInterstitial);
        sdk.loadAppOpenAd(kAppOpen);
    });
    runFor(1.0);
    calls.clear();
    // Both ads are ready, and the second show comes while the first ad is up. Unlike a show with
    // nothing ready, this one is answered with a failure.
    call([&] {
        sdk.showAppOpenAd(kAppOpen);
        sdk.showInterstitial(kInterstitial);
    });
    runFor(1.0 / 60.0);
    EXPECT_THAT(calls, ElementsAre("displayed appopen", "revenue-paid appopen",
                                   "display-failed interstitial FullscreenAdAlreadyShowing"));
    EXPECT_EQ(sdk.adOnScreen(), AdFormat::AppOpen);
    // The refused show used the ad up, so it has to be loaded again.
    EXPECT_FALSE(sdk.isInterstitialReady(kInterstitial));
}

TEST_F(AdsFixture, ConfiguredDisplayFailureUsesTheAdUp) {
    initialise();
    // The load still succeeds; only the show fails, and then neither displayed nor revenue is
    // reported.
    gw::setAdShowFailure(sdk, AdFormat::Rewarded, AdErrorCode::AdDisplayFailed);
    call([&] { sdk.loadRewardedAd(kRewarded); });
    runFor(1.0);
    call([&] { sdk.showRewardedAd(kRewarded); });
    runFor(1.0);
    EXPECT_THAT(calls, ElementsAre("loaded rewarded", "display-failed rewarded AdDisplayFailed"));
    EXPECT_FALSE(sdk.isRewardedAdReady(kRewarded));
}

TEST_F(AdsFixture, HandlerCallingBackInIsAnsweredInALaterUpdate) {
    initialise();
    // Counts the handlers now running. A handler that finds it above zero was called from inside
    // another one.
    int depth = 0;
    std::vector<std::string> order;
    // What the game does: reload when the ad is hidden; this handler also pumps the service.
    sdk.subscribe(AdFormat::Rewarded, AdEvent::Hidden, [&](const AdCallback&) {
        EXPECT_EQ(depth, 0);
        ++depth;
        order.push_back("hidden");
        sdk.loadRewardedAd(kRewarded);
        sdk.showRewardedAd(kRewarded);  // nothing ready yet
        sdk.loadAppOpenAd(kAppOpen);    // ready: answered without delay, but not in this update
        // Pumping from inside a handler must deliver nothing, even with a clock ten seconds ahead,
        // by which time the reload would be due.
        sdk.update(now + 10.0);
        --depth;
    });
    for (AdFormat format : {AdFormat::Rewarded, AdFormat::AppOpen}) {
        // These come on top of the fixture's own subscriptions, and both kinds are called.
        sdk.subscribe(format, AdEvent::Loaded, [&](const AdCallback& c) {
            EXPECT_EQ(depth, 0);
            order.push_back("loaded " + std::string(adFormatName(c.format)));
        });
    }
    call([&] {
        sdk.loadRewardedAd(kRewarded);
        sdk.loadAppOpenAd(kAppOpen);
    });
    runFor(1.0);
    // Forgets the two loads that prepared the test.
    order.clear();
    call([&] { sdk.showRewardedAd(kRewarded); });
    runFor(1.0 / 60.0);
    EXPECT_THAT(order, ElementsAre("hidden"));
    // The app-open ad was ready when asked for again, so its answer needs just the next update.
    runFor(1.0 / 60.0);
    EXPECT_THAT(order, ElementsAre("hidden", "loaded appopen"));
    // With the frame before, 59 frames have passed since the handler asked for the reload. The
    // clock of ten seconds ahead has not shortened the wait.
    runFor(58.0 / 60.0);
    EXPECT_THAT(order, ElementsAre("hidden", "loaded appopen"));  // the reload takes its second
    runFor(1.0 / 60.0);
    EXPECT_THAT(order, ElementsAre("hidden", "loaded appopen", "loaded rewarded"));
}

TEST_F(AdsFixture, HandlerUnsubscribedDuringDeliveryIsNotCalled) {
    initialise();
    std::vector<std::string> order;
    // Declared first because the first handler captures it by reference; its value is known only
    // after the second subscription below.
    AdSubscription second = 0;
    // Must be subscribed before the other, since handlers of one event are called in the order
    // they were added and this one has to run first.
    sdk.subscribe(AdFormat::Interstitial, AdEvent::Loaded, [&](const AdCallback&) {
        order.push_back("first");
        sdk.unsubscribe(second);
    });
    second = sdk.subscribe(AdFormat::Interstitial, AdEvent::Loaded,
                           [&](const AdCallback&) { order.push_back("second"); });
    call([&] { sdk.loadInterstitial(kInterstitial); });
    runFor(1.0);
    EXPECT_THAT(order, ElementsAre("first"));
}

TEST_F(AdsFixture, LoadWhileLoadingOrReadyIsAnsweredOnce) {
    initialise();
    // Two requests for the same ad in a row share one load and get one answer.
    call([&] {
        sdk.loadAppOpenAd(kAppOpen);
        sdk.loadAppOpenAd(kAppOpen);
    });
    runFor(0.5);
    call([&] { sdk.loadAppOpenAd(kAppOpen); });  // polling while the first load runs
    // The ad arrives one second after the first request, so the request made halfway did not
    // restart the delay.
    runFor(0.5);
    EXPECT_THAT(calls, ElementsAre("loaded appopen"));
    // The ad is ready by now, so this request is answered again in the next update, without a load
    // delay.
    call([&] { sdk.loadAppOpenAd(kAppOpen); });
    runFor(1.0 / 60.0);
    EXPECT_THAT(calls, ElementsAre("loaded appopen", "loaded appopen"));
    EXPECT_TRUE(sdk.isAppOpenAdReady(kAppOpen));
}

TEST_F(AdsFixture, BannerIsVisibleOnceLoadedAndShownAndPaysOncePerLoad) {
    initialise();
    call([&] {
        sdk.createBanner(kBanner, AdPosition::BottomCenter);
        sdk.setBannerBackgroundColor(kBanner, AdColor{0, 0, 0, 1});
        sdk.showBanner(kBanner);
    });
    auto banner = sdk.view(AdFormat::Banner, kBanner);
    // The view is optional, and the lines below read through it.
    ASSERT_TRUE(banner);
    // Being shown records only the request; being visible also needs a loaded ad.
    EXPECT_TRUE(banner->shown);
    EXPECT_FALSE(banner->visible());  // nothing loaded yet
    EXPECT_EQ(banner->position, AdPosition::BottomCenter);
    EXPECT_EQ(banner->background, (AdColor{0, 0, 0, 1}));
    runFor(1.0);
    EXPECT_TRUE(sdk.view(AdFormat::Banner, kBanner)->visible());
    EXPECT_THAT(calls, ElementsAre("loaded banner", "revenue-paid banner"));

    call([&] {
        sdk.hideBanner(kBanner);
        sdk.createBanner(kBanner, AdPosition::BottomCenter);  // again: only placed again
        sdk.showBanner(kBanner);
    });
    // Time enough for a second load to be answered, if creating the banner again had started one.
    // Hiding and showing it again does not pay again either.
    runFor(2.0);
    EXPECT_TRUE(sdk.view(AdFormat::Banner, kBanner)->visible());
    EXPECT_THAT(calls, ElementsAre("loaded banner", "revenue-paid banner"));
    // Hiding takes effect at once, without an update.
    call([&] { sdk.hideBanner(kBanner); });
    EXPECT_FALSE(sdk.view(AdFormat::Banner, kBanner)->visible());
    // Checks only that these records are present; their order and any records between them do not
    // matter.
    EXPECT_THAT(trace, testing::IsSupersetOf({"ad create banner bottom-center",
                                              "ad set-background banner 0 0 0 1", "ad show banner",
                                              "ad hide banner"}));
}

TEST_F(AdsFixture, MrecThatFailedToLoadTriesAgainWhenCreatedAgain) {
    initialise();
    gw::setAdFill(sdk, AdFormat::Mrec, AdFill::empty());
    call([&] { sdk.createMrec(kMrec, AdPosition::CenterLeft); });
    runFor(1.0);
    // The request to show is kept although nothing is loaded, which is why the second creation
    // below leads to a visible ad without another show.
    call([&] { sdk.showMrec(kMrec); });
    runFor(1.0);
    EXPECT_FALSE(sdk.view(AdFormat::Mrec, kMrec)->visible());
    gw::setAdFill(sdk, AdFormat::Mrec, AdFill::fill());
    // Creating it again starts a new load only because the last one failed; for a loaded banner it
    // merely sets the place.
    call([&] { sdk.createMrec(kMrec, AdPosition::CenterLeft); });
    runFor(1.0);
    EXPECT_TRUE(sdk.view(AdFormat::Mrec, kMrec)->visible());
    EXPECT_TRUE(sdk.click(AdFormat::Mrec));
    runFor(1.0 / 60.0);
    EXPECT_THAT(calls, ElementsAre("load-failed mrec NoFill", "loaded mrec", "revenue-paid mrec",
                                   "clicked mrec"));
    // Nothing has set a key in this test, and the trace says so.
    EXPECT_EQ(trace.front(), "ad initialize no-key");
    EXPECT_THAT(trace, testing::Contains("ad create mrec center-left"));
}

TEST_F(AdsFixture, ShowingABannerThatWasNeverCreatedChangesNothing) {
    initialise();
    call([&] { sdk.showBanner(kBanner); });
    runFor(2.0);
    // Showing does not create a view as a side effect; the request leaves only a trace record.
    EXPECT_FALSE(sdk.view(AdFormat::Banner, kBanner));
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_EQ(trace.back(), "ad show banner not-created");
}

TEST_F(AdsFixture, RevenueSubscriptionSeesEveryFormat) {
    std::vector<AdFormat> paid;
    // One subscription covers all formats, and it may be made before the service starts.
    sdk.subscribeRevenue([&](const AdCallback& c) { paid.push_back(c.format); });
    initialise();
    call([&] {
        sdk.loadInterstitial(kInterstitial);
        sdk.createMrec(kMrec, AdPosition::CenterLeft);
        sdk.showMrec(kMrec);
    });
    runFor(1.0);
    call([&] { sdk.showInterstitial(kInterstitial); });
    runFor(1.0 / 60.0);
    // The mrec pays as soon as it is loaded and shown, the interstitial only when displayed later,
    // hence this order.
    EXPECT_THAT(paid, ElementsAre(AdFormat::Mrec, AdFormat::Interstitial));
}

TEST_F(AdsFixture, SdkKeyNeverReachesTraceOrLog) {
    const std::string key = Settings::defaults().ads.sdkKey.reveal();
    call([&] {
        sdk.setSdkKey(key);
        sdk.initialize();
    });
    runFor(0.5);
    call([&] {
        sdk.loadRewardedAd(kRewarded);
        // A malformed identifier makes the service write to the log, so the search below has log
        // lines to look at as well.
        sdk.loadInterstitial("bad");
        sdk.createBanner(kBanner, AdPosition::BottomCenter);
        sdk.configuration();
    });
    runFor(1.0);
    call([&] { sdk.showRewardedAd(kRewarded); });
    runFor(1.0);
    // With no records the loops below would pass without checking anything.
    ASSERT_FALSE(trace.empty());
    for (const auto* all : {&trace, &lines}) {
        for (const std::string& line : *all) {
            EXPECT_EQ(line.find(key), std::string::npos) << line;
            // Also finds a key that was cut short after its first twenty characters.
            EXPECT_EQ(line.find(key.substr(0, 20)), std::string::npos) << line;
        }
    }
}

TEST(StandInAdsConfig, HeadlessRunsUseTheirOwnShowTime) {
    Settings settings = Settings::defaults();
    settings.standIn.adShowSeconds = 4;
    settings.standIn.adShowSecondsHeadless = 0.25;
    settings.standIn.fill[adFormatIndex(AdFormat::Banner)] = AdFill::empty();
    // The flag chooses between the two show times; the fill settings are carried over either way.
    EXPECT_EQ(StandInAdsConfig::fromSettings(settings, true).showSeconds, 0.25);
    EXPECT_EQ(StandInAdsConfig::fromSettings(settings, false).showSeconds, 4);
    EXPECT_EQ(StandInAdsConfig::fromSettings(settings, false).fill, settings.standIn.fill);
}

TEST(AdTypes, NamesRoundTrip) {
    for (AdFormat format : kAdFormats) EXPECT_EQ(parseAdFormat(adFormatName(format)), format);
    // Reading a text and writing it back must give the same text, including the error code after
    // "fail".
    for (const char* text : {"fill", "empty", "fail NoFill", "fail FullscreenAdNotReady"}) {
        auto fill = parseAdFill(text);
        ASSERT_TRUE(fill) << text;
        EXPECT_EQ(adFillText(*fill), text);
    }
    // Parsing is exact: a missing code, different capitals or a trailing space is refused instead
    // of being read as something close.
    for (const char* text : {"", "fail", "fail ", "fail nofill", "Fill", "empty "}) {
        EXPECT_FALSE(parseAdFill(text)) << text;
    }
}

}  // namespace
}  // namespace gw
