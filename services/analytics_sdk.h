// The game-analytics service: progression events, remote configuration values and ad revenue,
// and the stand-in that keeps its records in a JSON-lines file or in memory.
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

class AdsSdk;
class DebugLog;
class StandInAnalyticsSdk;
class Trace;
struct Settings;
struct StandInAnalyticsConfig;

namespace testhooks {
StandInAnalyticsConfig& standInConfig(StandInAnalyticsSdk& analytics);
}

enum class ProgressionStatus { Start, Complete, Fail };

// "Start", "Complete", "Fail".
std::string_view progressionStatusName(ProgressionStatus status);

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;

    // Starting again once started does nothing.
    virtual void initialize() = 0;
    virtual bool isInitialized() const = 0;
    // Each revenue-paid of `ads` becomes one impression record. Subscribing to the same service
    // again adds nothing: every impression is reported once.
    virtual void subscribeToAdRevenue(AdsSdk& ads) = 0;
    // One to three names; later names are left empty when unused. The stand-in records events
    // sent before initialize() as well.
    virtual void addProgressionEvent(ProgressionStatus status, std::string_view name1,
                                     std::string_view name2 = {}, std::string_view name3 = {}) = 0;
    virtual bool isRemoteConfigsReady() const = 0;
    // The remote value of `key`, or `fallback` while values are not ready or the key is unknown.
    virtual std::string getRemoteConfigsValueAsString(std::string_view key,
                                                      std::string_view fallback = {}) const = 0;

    // Called once per frame on the main thread with the unscaled clock.
    virtual void update(double unscaledNow) = 0;
};

struct StandInAnalyticsConfig {
    double remoteReadySeconds = 1.0;
    // Read at each ask.
    std::map<std::string, std::string, std::less<>> remoteValues;
    // Forces the ready flag either way; nullopt: ready `remoteReadySeconds` after initialize().
    std::optional<bool> remoteReady;
    // Where records are appended as JSON lines; empty keeps them in memory (headless runs).
    std::string recordFile;

    static StandInAnalyticsConfig fromSettings(const Settings& settings, std::string recordFile);
};

// $XDG_STATE_HOME/groundworks/analytics.jsonl, or ~/.local/state/groundworks/analytics.jsonl.
std::string defaultAnalyticsPath();

class StandInAnalyticsSdk final : public AnalyticsSdk {
public:
    StandInAnalyticsSdk(const DebugLog& log, const Trace& trace, StandInAnalyticsConfig config);
    ~StandInAnalyticsSdk() override;

    void initialize() override;
    bool isInitialized() const override { return initialized_; }
    void subscribeToAdRevenue(AdsSdk& ads) override;
    void addProgressionEvent(ProgressionStatus status, std::string_view name1,
                             std::string_view name2 = {}, std::string_view name3 = {}) override;
    bool isRemoteConfigsReady() const override;
    std::string getRemoteConfigsValueAsString(std::string_view key,
                                              std::string_view fallback = {}) const override;
    void update(double unscaledNow) override;

    // The records kept in memory, one JSON object per line, in the order they were made.
    const std::vector<std::string>& records() const { return memory_; }

private:
    friend StandInAnalyticsConfig& testhooks::standInConfig(StandInAnalyticsSdk& analytics);
    struct Sink;
    struct Record;  // one JSON object, kept out of this header

    void write(Record& record);

    const DebugLog& log_;
    const Trace& trace_;
    StandInAnalyticsConfig config_;
    std::shared_ptr<Sink> sink_;  // what ad revenue handlers reach, for as long as this lives
    std::vector<const AdsSdk*> subscribedTo_;

    bool initialized_ = false;
    double now_ = 0;
    double initializedAt_ = 0;
    bool timedReady_ = false;

    std::ofstream file_;
    bool fileFailed_ = false;
    std::vector<std::string> memory_;
};

}  // namespace gw
