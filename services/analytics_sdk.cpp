// The stand-in analytics service. Records are written the moment they are made (a crash loses
// none), and remote values turn ready only inside update(), so scripted runs are repeatable.
#include "services/analytics_sdk.h"
#include "platform/numbers.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/debug_log.h"
#include "platform/trace.h"
#include "platform/user_dirs.h"
#include "services/ads_sdk.h"
#include "services/settings.h"

namespace gw {

namespace {

// Turns ad revenue callbacks and progression events into JSON records, and answers remote value
// lookups from the configured map. Both kinds of event leave a short line in the trace and then go
// through write(), which appends to the record file or keeps the text in memory. The frame clock
// enters through update(): it moves now_, which stamps the records, and opens the remote values
// once the wait begun by initialize() is over. Ad services reach the object through a shared Sink,
// so their callbacks may outlive it.
constexpr double kTimeSlack = 1e-9;
constexpr std::size_t kMaxNameLength = 64;

// Names are single words: the transcript separates them with spaces.
bool isProgressionName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameLength &&
           std::all_of(name.begin(), name.end(), [](char c) {
               // The ranges are spelled out, so the result does not depend on the locale. Bytes of
               // non-ASCII letters match none of them, and a space is refused too.
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("_-.():!?").find(c) != std::string_view::npos;
           });
}

std::string shortest(double value) {
    return formatShortest(value);
}

}  // namespace

std::string_view progressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "Start";
}

StandInAnalyticsConfig StandInAnalyticsConfig::fromSettings(const Settings& settings,
                                                            std::string recordFile) {
    StandInAnalyticsConfig config;
    config.remoteReadySeconds = settings.standIn.remoteReadySeconds;
    config.remoteValues = settings.remoteConfig;
    config.recordFile = std::move(recordFile);
    return config;
}

std::string defaultAnalyticsPath() {
    return xdgBaseDir("XDG_STATE_HOME", ".local/state") + "/groundworks/analytics.jsonl";
}

// Ad revenue handlers hold this weakly: once the analytics service is gone they do nothing.
struct StandInAnalyticsSdk::Record {
    nlohmann::json value;
};

// The handlers' way back to the service. It is a separate object because a weak pointer needs a
// shared owner, which the service itself need not have.
struct StandInAnalyticsSdk::Sink {
    StandInAnalyticsSdk* owner = nullptr;
};

StandInAnalyticsSdk::StandInAnalyticsSdk(const DebugLog& log, const Trace& trace,
                                         StandInAnalyticsConfig config)
    : log_(log), trace_(trace), config_(std::move(config)), sink_(std::make_shared<Sink>()) {
    sink_->owner = this;
}

StandInAnalyticsSdk::~StandInAnalyticsSdk() {
    // Cleared before the members are destroyed, so a handler that still gets hold of the sink
    // finds no owner and returns.
    sink_->owner = nullptr;
}

void StandInAnalyticsSdk::initialize() {
    if (initialized_) return;
    initialized_ = true;
    // The wait counts from the last time update() saw, or from 0 before the first update. With
    // now_ at 5.0 and a wait of 1.0, values open at the first update at about 6.0 or later.
    initializedAt_ = now_;
}

void StandInAnalyticsSdk::subscribeToAdRevenue(AdsSdk& ads) {
    // The launch scene subscribes on every visit; one impression must stay one record.
    if (std::find(subscribedTo_.begin(), subscribedTo_.end(), &ads) != subscribedTo_.end()) return;
    // Services are told apart by address alone; the pointer is never dereferenced here.
    subscribedTo_.push_back(&ads);
    std::weak_ptr<Sink> weak = sink_;
    // The handler captures the weak pointer and not `this`, since the ads service may keep it
    // longer than this object lives.
    ads.subscribeRevenue([weak](const AdCallback& callback) {
        auto sink = weak.lock();
        if (!sink || !sink->owner) return;
        StandInAnalyticsSdk& self = *sink->owner;
        const std::string format(adFormatName(callback.format));
        nlohmann::json record{{"category", "impression"},
                              {"time", self.now_},
                              {"format", format},
                              {"network", callback.info.networkName},
                              {"revenue", callback.info.revenue},
                              {"currency", "USD"},
                              {"precision", callback.info.revenuePrecision}};
        self.trace_.record("analytics",
                           "impression " + format + " " + shortest(callback.info.revenue));
        Record entry{std::move(record)};
        self.write(entry);
    });
}

void StandInAnalyticsSdk::addProgressionEvent(ProgressionStatus status, std::string_view name1,
                                              std::string_view name2, std::string_view name3) {
    const std::array<std::string_view, 3> names{name1, name2, name3};
    std::size_t count = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) break;
        // Ends as the length of the leading run of non-empty names: ("a", "b", "") gives 2, while
        // ("a", "", "c") gives 1 and the loop below then refuses the third name.
        count = i + 1;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A gap (a third name without a second) or a malformed name is refused, as the real
        // service refuses it; the name itself is not echoed, it may hold anything.
        const bool bad = i < count ? !isProgressionName(names[i]) : !names[i].empty();
        // An empty first name leaves count at 0 and is reported as name 1, even when later names
        // are filled. Nothing is traced or written before all three names have passed.
        if (bad || count == 0) {
            log_.log("analytics: progression event refused: name " + std::to_string(i + 1) +
                     " must be 1 to 64 letters, digits or _-.():!?");
            return;
        }
    }
    std::string detail(progressionStatusName(status));
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < count; ++i) {
        detail += ' ';
        detail += names[i];
        list.push_back(std::string(names[i]));
    }
    trace_.record("analytics", detail);
    nlohmann::json record{{"category", "progression"},
                          {"time", now_},
                          {"status", progressionStatusName(status)},
                          {"progression", list}};
    Record entry{std::move(record)};
    write(entry);
}

bool StandInAnalyticsSdk::isRemoteConfigsReady() const {
    // A forced flag wins over the timer in both directions, and works without initialize().
    if (config_.remoteReady) return *config_.remoteReady;
    return timedReady_;
}

std::string StandInAnalyticsSdk::getRemoteConfigsValueAsString(std::string_view key,
                                                               std::string_view fallback) const {
    if (!isRemoteConfigsReady()) return std::string(fallback);
    // The map's transparent comparison (std::less<>) lets the string_view be looked up without
    // building a string.
    auto found = config_.remoteValues.find(key);
    return found == config_.remoteValues.end() ? std::string(fallback) : found->second;
}

void StandInAnalyticsSdk::update(double unscaledNow) {
    // The clock never steps back, so record times never decrease even if an earlier time is passed
    // in.
    now_ = std::max(now_, unscaledNow);
    // The slack absorbs rounding in summed frame times, which could otherwise delay readiness by a
    // frame. Once set, the flag stays set.
    if (initialized_ && !timedReady_ &&
        now_ + kTimeSlack >= initializedAt_ + config_.remoteReadySeconds) {
        timedReady_ = true;
    }
}

void StandInAnalyticsSdk::write(Record& entry) {
    nlohmann::json& record = entry.value;
    if (config_.recordFile.empty() || fileFailed_) {
        memory_.push_back(record.dump());
        return;
    }
    // Only the file gets the wall clock: records kept in memory must be the same in every run.
    record["client_ts"] = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    // Serialized once, so the same text can go to memory if the write below fails.
    const std::string line = record.dump();
    if (!file_.is_open()) {
        // The error code keeps create_directories from throwing; a folder that could not be made
        // shows up as a failed open.
        std::error_code ec;
        const auto parent = std::filesystem::path(config_.recordFile).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        // Opened at the first record, so a run without records creates no file. Append mode keeps
        // the lines of earlier runs.
        file_.open(config_.recordFile, std::ios::app | std::ios::binary);
    }
    if (file_.is_open()) {
        file_ << line << '\n';
        // Flushing hands the line to the system at once and brings a write error, such as a full
        // disk, into the stream state tested next.
        file_.flush();
    }
    if (!file_.is_open() || !file_) {
        // Keep playing; the records of this run stay in memory instead.
        fileFailed_ = true;
        log_.log("analytics: cannot write " + config_.recordFile +
                 "; records of this run are kept in memory");
        memory_.push_back(line);
    }
}

}  // namespace gw
