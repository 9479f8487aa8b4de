// Transcript records and their one-line form.
#include "harness/transcript.h"

#include <cstdio>

#include "platform/escape.h"

namespace gw::scenario {

std::string formatRecord(const Record& r) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%llu %.3f ", static_cast<unsigned long long>(r.frame),
                  r.seconds);
    std::string out = stamp + r.kind;
    if (r.details.empty()) return out;
    out += ' ';
    // One record is one line, whatever a log line or a name holds, and no record can drive the
    // terminal it is printed on: other control bytes are shown as \xNN.
    for (char c : r.details) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += escapeControlBytes(std::string_view(&c, 1));
    }
    return out;
}

void Transcript::add(std::uint64_t frame, double seconds, std::string_view kind,
                     std::string_view details) {
    records_.push_back({frame, seconds, std::string(kind), std::string(details)});
    if (printer_) printer_(formatRecord(records_.back()), false);
}

void Transcript::addResult(std::uint64_t frame, double seconds, std::string details) {
    records_.push_back({frame, seconds, "expect", std::move(details)});
    if (printer_) printer_(formatRecord(records_.back()), true);
}

std::vector<std::string> Transcript::lines() const {
    std::vector<std::string> out;
    out.reserve(records_.size());
    for (const auto& r : records_) out.push_back(formatRecord(r));
    return out;
}

}  // namespace gw::scenario
