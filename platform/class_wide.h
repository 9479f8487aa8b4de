// The class-wide values (the static fields the game's classes keep: event lists, `instance`
// handles, flags and counters): each registers itself once, beside its definition, so that one
// call saves them all and one puts them all back (test fixtures, and the scenario runner
// between scripts).
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace gw::classwide {

// A saved state of every registered value.
class Snapshot {
public:
    Snapshot() = default;

private:
    friend Snapshot snapshot();
    friend void restore(const Snapshot&);
    std::vector<std::function<void()>> restorers_;  // in registration order
};

// Saves the value as it is now and gives what puts it back.
using Saver = std::function<std::function<void()>()>;

// Registers the value `name` ("Class::field"); the state it is in now is what resetAll() puts
// back. Returns true, so a namespace-scope constant can register during static initialisation
// (GW_CLASS_WIDE does).
bool add(std::string name, Saver save);

template <class V>
bool add(std::string name, V& variable) {
    if constexpr (requires { variable.saveState(); }) {
        // A value that cannot be copied saves its own state (an event's listener list).
        return add(std::move(name), Saver([&variable] { return variable.saveState(); }));
    } else {
        static_assert(std::is_copy_assignable_v<V>, "a class-wide value must be copyable");
        return add(
            std::move(name), Saver([&variable] {
                return std::function<void()>([&variable, saved = variable] { variable = saved; });
            }));
    }
}

// Every registered value, as it is now.
Snapshot snapshot();
// Every value saved in `saved` back as it was then.
void restore(const Snapshot& saved);
// Every registered value back to the state it had when it registered (the program's start).
void resetAll();
// The registered names, in registration order.
std::vector<std::string> names();

// Saves every value when made and puts them all back when it goes (a test fixture's member).
class Scope {
public:
    Scope() : saved_(snapshot()) {}
    ~Scope() { restore(saved_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Snapshot saved_;
};

}  // namespace gw::classwide

namespace gw::classwide {
// Where GW_CLASS_WIDE names the value; a class that keeps a private class-wide value lets it in
// with GW_CLASS_WIDE_FRIEND.
struct Registrar {
    template <class Tag>
    static bool run();
};
}  // namespace gw::classwide

#define GW_CLASS_WIDE_FRIEND friend struct ::gw::classwide::Registrar

#define GW_CLASS_WIDE_JOIN2(a, b) a##b
#define GW_CLASS_WIDE_JOIN(a, b) GW_CLASS_WIDE_JOIN2(a, b)
// Registers a class-wide value, named as it is written: `GW_CLASS_WIDE(LevelManager::instance);`
// right after the value's definition, at namespace scope, once.
#define GW_CLASS_WIDE(variable)                                                               \
    namespace {                                                                               \
    struct GW_CLASS_WIDE_JOIN(GwClassWideTag, __LINE__) {};                                   \
    }                                                                                         \
    template <>                                                                               \
    bool ::gw::classwide::Registrar::run<GW_CLASS_WIDE_JOIN(GwClassWideTag, __LINE__)>() {    \
        return ::gw::classwide::add(#variable, variable);                                     \
    }                                                                                         \
    [[maybe_unused]] static const bool GW_CLASS_WIDE_JOIN(gwClassWideRegistered_, __LINE__) = \
        ::gw::classwide::Registrar::run<GW_CLASS_WIDE_JOIN(GwClassWideTag, __LINE__)>()
