// The real game's hooks for the scenario runner: one set for `groundworks run`, the operator,
// the soak run, the tests and the benchmarks.
#pragma once

#include "harness/scenario_runner.h"

// The game's scene table and classes, its event bus watched for the transcript and offered to
// `raise`. The player's devices live in the backends: whoever has them adds `devices`.
gw::scenario::GameHooks gameHooks();
