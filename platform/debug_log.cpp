// Default sink: one line per call on standard error.
#include "platform/debug_log.h"

#include <cstdio>

namespace gw {

DebugLog::DebugLog() {
    sink_ = [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    };
}

void DebugLog::log(std::string_view line) const {
    if (sink_) sink_(line);
    if (observer_) observer_(line);
}

void DebugLog::setSink(Sink sink) {
    sink_ = std::move(sink);
}

}  // namespace gw
