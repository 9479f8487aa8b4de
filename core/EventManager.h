// The event bus: one class-wide event per message of the game, and the last chosen vehicle.
#pragma once

#include <string>

#include "core/BusEvents.h"
#include "core/GameEvent.h"

class EventManager : public gw::Component {
    GW_COMPONENT(EventManager)
public:
#define GW_DECLARE_EVENT(name, ...) static GameEvent<__VA_ARGS__> name;
    GW_BUS_EVENTS(GW_DECLARE_EVENT)
#undef GW_DECLARE_EVENT

    // The vehicle most recently made the player's; never saved.
    static int saveVehicleIndex;

    static void Describe(gw::ClassBuilder<EventManager>& c);
};
