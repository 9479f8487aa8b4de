// The table of every command, gathered from the files of each kind.
#include "harness/commands/command_table.h"

#include <array>

namespace gw::scenario {

// The array is a function-local static, built on the first call, so the returned span and the
// pointers taken from it stay valid for the rest of the run.
std::span<const CommandDomain> commandDomains() {
    // The size is written out: a twelfth kind needs 12 here, and a size larger than the list would
    // add kinds with no heading and no commands.
    static const std::array<CommandDomain, 11> kDomains = {{
        {"Time", timeCommands()},
        {"Store", storeCommands()},
        {"Scenes", sceneCommands()},
        {"Device and services", serviceCommands()},
        {"Input", inputCommands()},
        {"The player's devices", deviceCommands()},
        {"Widgets and operations", widgetCommands()},
        {"World", worldCommands()},
        {"Objects and events", objectCommands()},
        {"The window", windowCommands()},
        {"Checks", checkCommands()},
    }};
    return kDomains;
}

// Words are compared exactly, and the first match in table order wins, so a word entered twice
// would reach just the earlier entry.
const CommandSpec* findCommand(std::string_view word) {
    for (const CommandDomain& domain : commandDomains())
        for (const CommandSpec& spec : domain.commands)
            if (spec.word == word) return &spec;
    return nullptr;
}

bool alwaysSetsTheStage(const Command&, const Registry&) {
    return true;
}

// Only a count of 1 takes the singular; 0 reads "got 0 arguments".
std::string countError(std::string_view usage, std::size_t given) {
    return "expected \"" + std::string(usage) + "\", got " + std::to_string(given) +
           (given == 1 ? " argument" : " arguments");
}

}  // namespace gw::scenario
