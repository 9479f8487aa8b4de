// One typed message of the event bus: an ordered list of (component, handler) listeners.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameEnums.h"
#include "platform/objects.h"

namespace busformat {
std::string format(bool v);
std::string format(int v);
std::string format(float v);
std::string format(const std::string& v);
std::string format(gw::GameObject* v);
template <class E>
requires std::is_enum_v<E> std::string format(E v) {
    return enumName(v);
}
}  // namespace busformat

// Sees every raise of a bus (the scenario transcript).
using BusObserver = std::function<void(std::string_view name, std::string_view payload)>;

template <class... Args>
class GameEvent {
public:
    // `observer`, when given, sees every raise; it belongs to the bus and outlives the event.
    explicit GameEvent(const char* name, const BusObserver* observer = nullptr)
        : name_(name), observer_(observer) {}
    GameEvent(const GameEvent&) = delete;
    GameEvent& operator=(const GameEvent&) = delete;

    const char* name() const { return name_; }

    // Appends the pair to the end of the list.
    template <class C>
    void Subscribe(C* owner, void (C::*handler)(Args...)) {
        // Pairs whose component is gone can never be called or removed; drop them so a new
        // component at a reused address is never mistaken for one of them.
        std::erase_if(listeners_, [](const Listener& l) { return !l.owner; });
        listeners_.push_back({gw::Ref<gw::Component>(owner), owner, keyOf(handler),
                              [owner, handler](Args... a) { (owner->*handler)(a...); }});
    }

    // Takes out the matching pair added last; nothing when there is none.
    template <class C>
    void Unsubscribe(C* owner, void (C::*handler)(Args...)) {
        auto key = keyOf(handler);
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            if (it->owner && it->ownerPtr == owner && it->key == key) {
                listeners_.erase(std::next(it).base());
                return;
            }
        }
    }

    // Calls the listeners as the list stood when the raise began, in order, at once.
    void Raise(Args... args) {
        if (observer_ && *observer_) (*observer_)(name_, payloadText(args...));
        if (listeners_.empty()) return;
        auto snapshot = listeners_;
        for (auto& l : snapshot)
            if (l.owner) l.call(args...);
    }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    template <class H>
    static Key keyOf(H handler) {
        static_assert(sizeof(H) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &handler, sizeof(H));
        return k;
    }
    static std::string payloadText(const Args&... args) {
        std::string out;
        ((out += (out.empty() ? "" : " ") + busformat::format(args)), ...);
        return out;
    }

    struct Listener {
        gw::Ref<gw::Component> owner;
        const void* ownerPtr;
        Key key;
        std::function<void(Args...)> call;
    };
    const char* name_;
    const BusObserver* observer_;
    std::vector<Listener> listeners_;
};
