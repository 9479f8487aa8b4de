// The recording of a test: one listener on the bus, the trace and the log, into one list.
#include "tests/support/recording.h"

#include <algorithm>

#include "core/EventManager.h"

namespace gwtest {

// The callbacks hold their own copies of the shared pointer, so the slot outlives this object;
// writing null into it is what tells them to stop. Dropping the pointer alone would leave them a
// dangling address.
Recording::~Recording() {
    *self_ = nullptr;
}

// The callbacks copy the prefixes and flags they need, so `sources` may go once this returns. The
// engine is stored first because `add` reads its clock.
void Recording::attach(gw::Engine& engine, Sources sources) {
    engine_ = &engine;
    if (sources.bus) {
        engine.session().part<GameBus>().observer =
            [self = self_, prefix = sources.busPrefix, payload = sources.busPayload](
                std::string_view name, std::string_view text) {
                if (!*self) return;
                std::string line = prefix + std::string(name);
                // An empty payload adds no trailing space, so the line equals prefix plus name.
                if (payload && !text.empty()) line += " " + std::string(text);
                (*self)->add(std::move(line));
            };
    }
    if (sources.trace) {
        // The space is added even when the details are empty, so an exact match must include it.
        engine.trace().setListener([self = self_](std::string_view kind, std::string_view details) {
            if (*self) (*self)->add(std::string(kind) + " " + std::string(details));
        });
    }
    if (sources.log) {
        engine.log().setSink([self = self_, prefix = sources.logPrefix](std::string_view line) {
            if (*self) (*self)->add(prefix + std::string(line));
        });
    }
}

// Both lists grow together: `timeOf` uses a line's index in `lines` to read `times`.
void Recording::add(std::string line) {
    lines.push_back(std::move(line));
    times.push_back(engine_ ? engine_->time().unscaledTime : 0);
}

long Recording::count(std::string_view line) const {
    return std::count(lines.begin(), lines.end(), line);
}

long Recording::countStarting(std::string_view prefix) const {
    return std::count_if(lines.begin(), lines.end(),
                         [prefix](const std::string& l) { return l.starts_with(prefix); });
}

// The result keeps the order of arrival, not that of the prefixes.
std::vector<std::string> Recording::only(std::initializer_list<std::string_view> prefixes) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
        for (auto p : prefixes)
            if (l.starts_with(p)) {
                out.push_back(l);
                // A line matching two prefixes, such as "event " and "event Game", is taken once.
                break;
            }
    return out;
}

int Recording::indexOf(std::string_view line) const {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

double Recording::timeOf(std::string_view line) const {
    const int i = indexOf(line);
    return i < 0 ? -1 : times[static_cast<std::size_t>(i)];
}

// Emptied together to keep the indexes paired; the listeners stay attached.
void Recording::clear() {
    lines.clear();
    times.clear();
}

// The sink captures this object's address, so the object must outlive the log's last write.
LogLines::LogLines(gw::DebugLog& log) {
    log.setSink([this](std::string_view line) { lines.emplace_back(line); });
}

long LogLines::count(std::string_view line) const {
    return std::count(lines.begin(), lines.end(), line);
}

}  // namespace gwtest
