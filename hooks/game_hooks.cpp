// Every raise on the game's bus goes to the bus's observer, where the runner listens.
#include "hooks/game_hooks.h"

#include <utility>

#include "content/GameScenes.h"
#include "core/EventManager.h"
#include "hooks/scenario_bus.h"
#include "platform/engine.h"

namespace sc = gw::scenario;

sc::GameHooks gameHooks() {
    sc::GameHooks h;
    h.registerScenes = registerGameScenes;
    h.registerClasses = registerGameClasses;
    h.observeBus = [](gw::Engine& engine, sc::BusListener l) {
        engine.session().part<GameBus>().observer = std::move(l);
    };
    h.busEvents = scenarioBusEvents;
    h.raiseEvent = raiseScenarioEvent;
    return h;
}
