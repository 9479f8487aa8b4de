// The debug log: one plain line per call, handed to a pluggable sink (stderr by default).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace gw {

class DebugLog {
public:
    using Sink = std::function<void(std::string_view line)>;

    DebugLog();
    // Writes one line, verbatim, to the sink (and to the trace, when one listens).
    void log(std::string_view line) const;
    void setSink(Sink sink);
    // An extra observer that sees every line (the scenario transcript uses it).
    void setObserver(Sink observer) { observer_ = std::move(observer); }

private:
    Sink sink_;
    Sink observer_;
};

}  // namespace gw
