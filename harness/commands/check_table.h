// The checks of `expect` and `until`, one entry each: the word, how the check is written after
// `expect` or `until`, how many words follow it, and how it is read, checked against the game
// and looked at in a run. The reference (docs/scenarios.md) lists every usage in its CHECK
// table, and a test holds the two together.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "harness/scenario_parser.h"

namespace gw::scenario {

class CheckParser;
class Validator;
class RunContext;

struct CheckSpec {
    std::string_view word;
    // The check as the reference writes it after `expect`; a check with too few or too many
    // words is told it.
    std::string_view usage;
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
    // Reads the words (already counted) into the check's own arguments; false with the
    // parser's error set.
    bool (*parse)(CheckParser& words, CheckArgs& out) = nullptr;
    // Checks the names the check gives against the game (none: it names nothing of the game's).
    void (*validate)(Validator& check, const Command& command, const CheckArgs& args) = nullptr;
    // Nullopt when the check holds, else what was found ("found 3").
    std::optional<std::string> (*evaluate)(const RunContext& run, const CheckArgs& args) = nullptr;
};

// Every check.
std::span<const CheckSpec* const> checkTable();
// The check a word names; null for none.
const CheckSpec* findCheck(std::string_view word);

// Each kind's entries.
std::span<const CheckSpec> stateChecks();
std::span<const CheckSpec> recordChecks();
std::span<const CheckSpec> widgetChecks();
std::span<const CheckSpec> objectChecks();
std::span<const CheckSpec> terrainChecks();

}  // namespace gw::scenario
