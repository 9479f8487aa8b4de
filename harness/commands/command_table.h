// The scenario language's commands, one entry each: the word, how a line of it is written, how
// many words follow it, and how it is read, checked against the game and run. The entries live
// with their kind (time, input, world, ...) in this folder; the reference (docs/scenarios.md)
// lists every usage under its kind's heading, and a test holds the two together.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "harness/scenario_parser.h"

namespace gw {

class Registry;

namespace scenario {

class LineParser;
class Validator;
class RunContext;

// A command that counts the words after it itself (`device`, `expect`).
inline constexpr std::size_t kAnyCount = std::numeric_limits<std::size_t>::max();

struct CommandSpec {
    std::string_view word;
    // The line as the reference writes it; a line with too few or too many words is told it.
    std::string_view usage;
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
    // Reads the words (already counted) into the command's own arguments; false with the
    // parser's error set.
    bool (*parse)(LineParser& words, CommandArgs& out) = nullptr;
    // Checks the names the command gives against the game, before anything runs (none: it
    // names nothing of the game's).
    void (*validate)(Validator& check, const Command& command) = nullptr;
    void (*run)(RunContext& run, const Command& command) = nullptr;
    // Whether the command sets the stage: given before the first frame, it applies before the
    // first scene is built. None: it needs a scene, and loads scene 0 first.
    bool (*setsTheStage)(const Command& command, const Registry& registry) = nullptr;
    // A command written in several forms (`device key ...`, `device mouse ...`): the usage of
    // each, as the reference lists them. Empty: the usage is the one form.
    std::span<const std::string_view> forms = {};
};

// The commands of one kind, under the reference's heading for them.
struct CommandDomain {
    std::string_view heading;
    std::span<const CommandSpec> commands;
};

// Every kind, in the reference's order.
std::span<const CommandDomain> commandDomains();
// The command a line's first word names; null for none.
const CommandSpec* findCommand(std::string_view word);

// For setsTheStage: a command that always may come first.
bool alwaysSetsTheStage(const Command& command, const Registry& registry);

// "expected \"USAGE\", got N arguments"
std::string countError(std::string_view usage, std::size_t given);

// Each kind's entries (one file each in this folder).
std::span<const CommandSpec> timeCommands();
std::span<const CommandSpec> storeCommands();
std::span<const CommandSpec> sceneCommands();
std::span<const CommandSpec> serviceCommands();
std::span<const CommandSpec> inputCommands();
std::span<const CommandSpec> deviceCommands();
std::span<const CommandSpec> widgetCommands();
std::span<const CommandSpec> worldCommands();
std::span<const CommandSpec> objectCommands();
std::span<const CommandSpec> windowCommands();
std::span<const CommandSpec> checkCommands();

}  // namespace scenario
}  // namespace gw
