// The game's event bus as scenario scripts see it: every event by name with its payload kinds,
// and a raise by name, so a script reaches what only the engine or an SDK raises.
#pragma once

#include <string>
#include <vector>

#include "harness/scenario_runner.h"

std::vector<gw::scenario::BusEventSpec> scenarioBusEvents();
// Raises the named event on `engine`'s bus, with that engine playing.
void raiseScenarioEvent(gw::Engine& engine, const std::string& name,
                        const std::vector<gw::scenario::PayloadValue>& payload);
