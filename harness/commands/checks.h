// The checks of `expect` and `until`, looked at in a run.
#pragma once

#include <optional>
#include <string>

#include "harness/commands/run_context.h"

namespace gw::scenario {

// A number as the messages write it ("found 0.5").
std::string messageNumber(double v);

// Nullopt when the check holds, else what was found ("found 3").
std::optional<std::string> evaluateCheck(const RunContext& run, const Check& check);

}  // namespace gw::scenario
