// What a test hears, in order: the bus's raises, the engine's trace records and its log lines,
// each as one line of text with the time it came.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/debug_log.h"
#include "platform/engine.h"

namespace gwtest {

class Recording {
public:
    struct Sources {
        // Raises as BUS_PREFIX NAME [PAYLOAD] ("event GameCompleteEvent").
        bool bus = true;
        std::string busPrefix = "event ";
        bool busPayload = true;
        // Trace records as "KIND DETAILS" ("store levelno=4", "ad hide mrec").
        bool trace = true;
        // Log lines as LOG_PREFIX LINE ("log ...").
        bool log = true;
        std::string logPrefix = "log ";

        // The bus alone, its lines starting with `prefix`.
        static Sources busOnly(std::string prefix) {
            Sources s;
            s.busPrefix = std::move(prefix);
            s.trace = false;
            s.log = false;
            return s;
        }
    };

    Recording() = default;
    // Stops hearing (the engine's listeners and its bus go with the engine).
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Starts hearing `engine` (and its game's bus) as `sources` says.
    void attach(gw::Engine& engine, Sources sources);
    void attach(gw::Engine& engine) { attach(engine, Sources{}); }

    std::vector<std::string> lines;
    // The unscaled clock when each line came.
    std::vector<double> times;

    long count(std::string_view line) const;
    long countStarting(std::string_view prefix) const;
    bool has(std::string_view line) const { return count(line) > 0; }
    // The lines that start with one of `prefixes`, in order.
    std::vector<std::string> only(std::initializer_list<std::string_view> prefixes) const;
    // Position of the first line equal to `line`, or -1.
    int indexOf(std::string_view line) const;
    // Unscaled time of the first line equal to `line`, or -1.
    double timeOf(std::string_view line) const;
    void clear();

private:
    void add(std::string line);

    gw::Engine* engine_ = nullptr;
    // What the bus's observer reaches this recording through; emptied when the recording goes,
    // so a bus that outlives it (its engine's session) hears into nothing.
    std::shared_ptr<Recording*> self_ = std::make_shared<Recording*>(this);
};

// A log's lines alone (the engine's, or a log of its own), kept from construction on.
class LogLines {
public:
    explicit LogLines(gw::DebugLog& log);
    explicit LogLines(gw::Engine& engine) : LogLines(engine.log()) {}
    std::vector<std::string> lines;
    long count(std::string_view line) const;
    bool has(std::string_view line) const { return count(line) > 0; }
    void clear() { lines.clear(); }
};

// A debug log of its own that keeps its lines, for the services tested without an engine.
struct CapturedLog {
    gw::DebugLog log;
    std::vector<std::string> lines;
    CapturedLog() {
        log.setSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
};

}  // namespace gwtest
