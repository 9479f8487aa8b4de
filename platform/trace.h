// The record of what the game did: services report here, the scenario runner prints it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace gw {

// One record is a kind ("event", "store", "ad", "sound", ...) and its details, already formatted
// the way the transcript prints them. With no listener, recording costs one branch.
class Trace {
public:
    using Listener = std::function<void(std::string_view kind, std::string_view details)>;

    void setListener(Listener listener) { listener_ = std::move(listener); }
    bool active() const { return static_cast<bool>(listener_); }
    void record(std::string_view kind, std::string_view details) const {
        if (listener_) listener_(kind, details);
    }

private:
    Listener listener_;
};

}  // namespace gw
