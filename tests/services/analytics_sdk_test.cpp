#include "services/analytics_sdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness/stand_in_controls.h"
#include "platform/debug_log.h"
#include "platform/trace.h"
#include "services/ads_sdk.h"
#include "services/settings.h"

namespace gw {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class AnalyticsFixture : public testing::Test {
protected:
    AnalyticsFixture() {
        log.setSink([this](std::string_view line) { lines.emplace_back(line); });
        tracer.setListener([this](std::string_view kind, std::string_view details) {
            // Keeps only analytics records and drops their kind, so an ad service sharing the
            // tracer adds nothing to the list.
            if (kind == "analytics") trace.emplace_back(details);
        });
    }

    // Leave the path out to keep the records in memory, where records() can read them.
    std::unique_ptr<StandInAnalyticsSdk> make(std::string file = {}) {
        return std::make_unique<StandInAnalyticsSdk>(
            log, tracer,
            StandInAnalyticsConfig::fromSettings(Settings::defaults(), std::move(file)));
    }

    // Pumps both services the way the engine does, once per frame.
    template <typename... Services>
    void runFor(double seconds, Services&... services) {
        const double dt = 1.0 / 60.0;
        // Rounds to the nearest frame, so 59.0 / 60.0 seconds is 59 updates.
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) {
            now += dt;
            (services.update(now), ...);
        }
    }

    // Services are built on these two and so must be destroyed first, which holds for those a test
    // keeps in local variables.
    DebugLog log;
    Trace tracer;
    double now = 0;
    std::vector<std::string> lines;
    std::vector<std::string> trace;
};

TEST_F(AnalyticsFixture, RemoteValuesAreReadyOnlyTheirDelayAfterInitialise) {
    auto sdk = make();
    // Longer than the delay itself, to show that the delay counts from initialize() and not from
    // the first update.
    runFor(3.0, *sdk);
    EXPECT_FALSE(sdk->isRemoteConfigsReady());  // never before initialise
    sdk->initialize();
    runFor(59.0 / 60.0, *sdk);
    EXPECT_FALSE(sdk->isRemoteConfigsReady());
    EXPECT_EQ(sdk->getRemoteConfigsValueAsString("mainplay"), "");
    // Until the values are ready the caller's fallback is returned. The same number is read
    // without a fallback further down, which proves that it then comes from the configuration.
    EXPECT_EQ(sdk->getRemoteConfigsValueAsString("Timer_Game", "155"), "155");
    sdk->initialize();  // a second start changes nothing, the clock keeps running
    // The 60th frame since the first start. Had the second start restarted the delay, the values
    // would still be 59 frames away.
    runFor(1.0 / 60.0, *sdk);
    EXPECT_TRUE(sdk->isRemoteConfigsReady());
    EXPECT_EQ(sdk->getRemoteConfigsValueAsString("mainplay"), "true");
    EXPECT_EQ(sdk->getRemoteConfigsValueAsString("modeSel"), "false");
    EXPECT_EQ(sdk->getRemoteConfigsValueAsString("Timer_Game"), "155");
    EXPECT_EQ(sdk->getRemoteConfigsValueAsString("noSuchKey", "fallback"), "fallback");
}

TEST_F(AnalyticsFixture, ScriptOverridesReadinessAndValues) {
    auto sdk = make();
    // The override works even though the service has not been started.
    gw::setRemoteReadyOverride(*sdk, true);
    gw::setRemoteValue(*sdk, "mainplay", "false");
    EXPECT_TRUE(sdk->isRemoteConfigsReady());
    EXPECT_EQ(sdk->getRemoteConfigsValueAsString("mainplay"), "false");
    sdk->initialize();
    runFor(2.0, *sdk);
    gw::setRemoteReadyOverride(*sdk, false);
    EXPECT_FALSE(sdk->isRemoteConfigsReady());
    // Without an override the clock decides again, and the two seconds since the start are more
    // than the delay needs.
    gw::setRemoteReadyOverride(*sdk, std::nullopt);
    EXPECT_TRUE(sdk->isRemoteConfigsReady());
}

struct ProgressionCase {
    ProgressionStatus status;
    // Up to three names, without padding; an accepted record must list exactly these.
    std::vector<std::string> names;
    const char* traced;  // nullptr: refused
};

class AnalyticsProgression : public AnalyticsFixture,
                             public testing::WithParamInterface<ProgressionCase> {};

TEST_P(AnalyticsProgression, IsTracedAndRecordedOrRefused) {
    const ProgressionCase& c = GetParam();
    auto sdk = make();
    sdk->initialize();
    std::vector<std::string> names = c.names;
    // The call takes three names, so missing ones are passed as empty strings. The case keeps the
    // short list for comparison with the record.
    names.resize(3);
    sdk->addProgressionEvent(c.status, names[0], names[1], names[2]);
    if (!c.traced) {
        EXPECT_THAT(trace, IsEmpty());
        EXPECT_THAT(sdk->records(), IsEmpty());
        // A refusal leaves one log line and neither a trace nor a record.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0], testing::StartsWith("analytics: progression event refused"));
        return;
    }
    EXPECT_THAT(trace, ElementsAre(c.traced));
    ASSERT_EQ(sdk->records().size(), 1u);
    const auto record = nlohmann::json::parse(sdk->records()[0]);
    EXPECT_EQ(record["category"], "progression");
    EXPECT_EQ(record["status"], progressionStatusName(c.status));
    EXPECT_EQ(record["progression"], nlohmann::json(c.names));
}

// The last five are refused: no name at all, a gap before a later name, a space, a line break, and
// a name of 65 characters.
INSTANTIATE_TEST_SUITE_P(
    Events, AnalyticsProgression,
    testing::Values(ProgressionCase{ProgressionStatus::Start, {"MMStart"}, "Start MMStart"},
                    ProgressionCase{ProgressionStatus::Complete,
                                    {"Level_Complete", "Level_No3"},
                                    "Complete Level_Complete Level_No3"},
                    ProgressionCase{ProgressionStatus::Fail,
                                    {"Level_Fail", "Level_No15", "Rain"},
                                    "Fail Level_Fail Level_No15 Rain"},
                    ProgressionCase{ProgressionStatus::Start, {}, nullptr},
                    ProgressionCase{ProgressionStatus::Start, {"Level_Start", "", "Gap"}, nullptr},
                    ProgressionCase{ProgressionStatus::Start, {"Two words"}, nullptr},
                    ProgressionCase{ProgressionStatus::Start, {"Line\nbreak"}, nullptr},
                    ProgressionCase{ProgressionStatus::Start, {std::string(65, 'x')}, nullptr}));

TEST_F(AnalyticsFixture, EachAdImpressionBecomesOneRecordHoweverOftenSubscribed) {
    StandInAdsSdk ads(log, tracer, {});
    auto sdk = make();
    sdk->initialize();
    sdk->subscribeToAdRevenue(ads);
    sdk->subscribeToAdRevenue(ads);  // the launch scene runs again
    ads.initialize();
    // Only the ad service is pumped: the analytics service records an impression from the ad
    // callback and needs no update of its own.
    runFor(0.5, ads);
    ads.loadInterstitial("3f9a1c07e2b84d65");
    runFor(1.0, ads);
    ads.showInterstitial("3f9a1c07e2b84d65");
    runFor(1.0 / 60.0, ads);
    // One impression despite two subscriptions.
    EXPECT_THAT(trace, ElementsAre("impression interstitial 0.0042"));
    ASSERT_EQ(sdk->records().size(), 1u);
    const auto record = nlohmann::json::parse(sdk->records()[0]);
    EXPECT_EQ(record["category"], "impression");
    EXPECT_EQ(record["format"], "interstitial");
    EXPECT_DOUBLE_EQ(record["revenue"].get<double>(), 0.0042);
    EXPECT_FALSE(record.contains("adUnitId"));

    // The ad service may outlive the analytics service.
    sdk.reset();
    ads.loadInterstitial("3f9a1c07e2b84d65");
    runFor(1.0, ads);
    ads.showInterstitial("3f9a1c07e2b84d65");
    runFor(1.0 / 60.0, ads);
    EXPECT_EQ(trace.size(), 1u);
}

class AnalyticsFile : public AnalyticsFixture {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's files.
        dir = std::filesystem::path(testing::TempDir()) /
              ("gw_analytics_" + std::to_string(::getpid()));
        // Lines left by an earlier run under the same id would upset the counts.
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> fileLines(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    std::filesystem::path dir;
};

TEST_F(AnalyticsFile, RecordsAreAppendedAsJsonLinesAcrossRuns) {
    // Neither directory exists at this point, so the service has to create both before it can
    // write.
    const auto path = dir / "groundworks" / "analytics.jsonl";
    {
        auto sdk = make(path.string());
        sdk->addProgressionEvent(ProgressionStatus::Start, "MMStart");
        // Written at once, not at shutdown.
        EXPECT_EQ(fileLines(path).size(), 1u);
    }
    {
        auto sdk = make(path.string());
        sdk->addProgressionEvent(ProgressionStatus::Complete, "Level_Complete", "Level_No1");
        // With a working file the records go there and are not kept in memory too.
        EXPECT_THAT(sdk->records(), IsEmpty());
    }
    const auto written = fileLines(path);
    // Two lines show that the second service added to the file instead of starting it afresh.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(written[0])["progression"], nlohmann::json({"MMStart"}));
    EXPECT_EQ(nlohmann::json::parse(written[1])["status"], "Complete");
    EXPECT_TRUE(nlohmann::json::parse(written[1])["client_ts"].is_number());
    EXPECT_THAT(lines, IsEmpty());
}

TEST_F(AnalyticsFile, UnwritableFileIsToldOnceAndRecordsStayInMemory) {
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement. A plain file in the directory's
    // place blocks writing even for a user whom permissions would not stop.
    std::ofstream(dir / "blocker") << "a file where a directory should be";
    auto sdk = make((dir / "blocker" / "analytics.jsonl").string());
    sdk->addProgressionEvent(ProgressionStatus::Start, "MMStart");
    sdk->addProgressionEvent(ProgressionStatus::Start, "Mode_Start");
    // Two events but one message: the failure is logged the first time only.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], testing::HasSubstr("analytics: cannot write"));
    // Records that cannot be written are kept in memory, so none is lost to the caller.
    EXPECT_EQ(sdk->records().size(), 2u);
}

TEST(AnalyticsPath, FollowsXdgStateHome) {
    const char* saved = std::getenv("XDG_STATE_HOME");
    // Copied at once, because the pointer from getenv may stop being valid when setenv changes the
    // variable.
    const std::string savedValue = saved ? saved : "";
    setenv("XDG_STATE_HOME", "/xdg/state", 1);
    EXPECT_EQ(defaultAnalyticsPath(), "/xdg/state/groundworks/analytics.jsonl");
    // Without the variable the path falls back to .local/state; only its end is compared, as the
    // start depends on the user.
    unsetenv("XDG_STATE_HOME");
    EXPECT_THAT(defaultAnalyticsPath(),
                testing::EndsWith("/.local/state/groundworks/analytics.jsonl"));
    // If the variable was not set before, it is already unset again and needs no restoring.
    if (saved) setenv("XDG_STATE_HOME", savedValue.c_str(), 1);
}

}  // namespace
}  // namespace gw
