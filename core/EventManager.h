// The event bus: one event per message of the game, and the last chosen vehicle, kept per game.
#pragma once

#include <string>

#include "core/BusEvents.h"
#include "core/GameEvent.h"
#include "platform/session.h"

// The bus of one game (a part of its engine's session): every event of the list, and who sees
// every raise.
struct GameBus {
    BusObserver observer;
#define GW_BUS_EVENT(name, ...) GameEvent<__VA_ARGS__> name{#name, &observer};
    GW_BUS_EVENTS(GW_BUS_EVENT)
#undef GW_BUS_EVENT
};

// The class-wide name of one event of the bus; the event it names is the current game's.
template <auto Event>
struct BusEvent : gw::PerGame<Event> {
    const char* name() const { return this->value().name(); }
    template <class C, class H>
    void Subscribe(C* owner, H handler) const {
        this->value().Subscribe(owner, handler);
    }
    template <class C, class H>
    void Unsubscribe(C* owner, H handler) const {
        this->value().Unsubscribe(owner, handler);
    }
    template <class... A>
    void Raise(A&&... args) const {
        this->value().Raise(std::forward<A>(args)...);
    }
};

class EventManager : public gw::Component {
    GW_COMPONENT(EventManager)
public:
#define GW_NAME_EVENT(name, ...) static constexpr BusEvent<&GameBus::name> name{};
    GW_BUS_EVENTS(GW_NAME_EVENT)
#undef GW_NAME_EVENT
    // Sees every raise on the bus (the scenario transcript); empty for none.
    static constexpr gw::PerGame<&GameBus::observer> observer{};

    struct ClassWide {
        int saveVehicleIndex = 0;
    };
    // The vehicle most recently made the player's; never saved.
    static constexpr gw::PerGame<&ClassWide::saveVehicleIndex> saveVehicleIndex{};

    static void Describe(gw::ClassBuilder<EventManager>& c);
};
