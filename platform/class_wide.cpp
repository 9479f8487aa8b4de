// The table of class-wide values: filled during static initialisation, read by whoever saves or
// restores them.
#include "platform/class_wide.h"

namespace gw::classwide {

namespace {

struct Entry {
    std::string name;
    Saver save;
    std::function<void()> initial;  // puts back the state at registration
};

// Built on first use, so registrations from any file's static initialisation find it ready.
std::vector<Entry>& table() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

bool add(std::string name, Saver save) {
    std::function<void()> initial = save();
    table().push_back({std::move(name), std::move(save), std::move(initial)});
    return true;
}

Snapshot snapshot() {
    Snapshot s;
    s.restorers_.reserve(table().size());
    for (const Entry& e : table()) s.restorers_.push_back(e.save());
    return s;
}

void restore(const Snapshot& saved) {
    // A value registered after the snapshot was taken keeps its state.
    for (const auto& put : saved.restorers_) put();
}

void resetAll() {
    for (const Entry& e : table()) e.initial();
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    out.reserve(table().size());
    for (const Entry& e : table()) out.push_back(e.name);
    return out;
}

}  // namespace gw::classwide
