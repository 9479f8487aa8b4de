// Every raise on the game's bus goes through BusObserver, where the runner listens.
#include "hooks/game_hooks.h"

#include <utility>

#include "content/GameScenes.h"
#include "core/GameEvent.h"
#include "hooks/scenario_bus.h"

namespace sc = gw::scenario;

sc::GameHooks gameHooks() {
    sc::GameHooks h;
    h.registerScenes = registerGameScenes;
    h.registerClasses = registerGameClasses;
    h.observeBus = [](sc::BusListener l) { BusObserver::onRaise = std::move(l); };
    h.busEvents = scenarioBusEvents;
    h.raiseEvent = raiseScenarioEvent;
    return h;
}
