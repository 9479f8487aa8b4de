// Scenario scripts: the words of a line, selectors, and the checked commands they make.
// Parsing knows only the language; names of classes, fields, operations and scenes are checked
// against the game's registry and scene table by validateScript, before anything runs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness/commands/arguments.h"
#include "platform/device_event.h"

namespace gw {

class Registry;
class SceneTable;

namespace scenario {

// Splits a line into words; `#` at the start of a word begins a comment. On a malformed line
// (unterminated quote, unknown escape, a quote inside a word) returns nullopt and sets `error`.
std::optional<std::vector<Word>> splitWords(std::string_view line, std::string& error);

std::optional<Selector> parseSelector(std::string_view word, std::string& error);

struct CommandSpec;

// One line of a script: the command its word names (harness/commands/command_table.h) and
// what that command was given.
struct Command {
    int line = 0;
    std::string file;    // the included file the line comes from; empty: the script itself
    std::string source;  // the line's words joined, for messages
    const CommandSpec* spec = nullptr;
    CommandArgs args;
};

struct Script {
    std::string file;
    std::vector<Command> commands;
};

struct ScriptError {
    std::string file;
    int line = 0;
    std::string message;
    // "FILE:LINE: message"
    std::string text() const;
};

// What a game's event bus offers to `raise`: each event by name with the kinds of its payload.
enum class PayloadKind { Bool, Int, Float, String, Object, Enum };
struct PayloadSlot {
    PayloadKind kind = PayloadKind::Int;
    std::vector<std::pair<std::string, int>> members;  // Enum: member names and values
};
struct BusEventSpec {
    std::string name;
    std::vector<PayloadSlot> payload;
};

// Every error of the text, one per bad line; the script is only usable when there are none.
// Without a reader, `include` lines are errors (one-line scripts, scripts held in memory).
Script parseScript(std::string_view text, std::string file, std::vector<ScriptError>& errors);

// Reads a file that a script includes: its text, or nullopt when it cannot be read.
using IncludeReader = std::function<std::optional<std::string>(const std::string& path)>;
// The same, with `include PATH` lines (PATH relative to the including file's folder) replaced
// by the commands of that file. Included files may include others, up to eight deep, never
// one that is already being included.
Script parseScript(std::string_view text, std::string file, std::vector<ScriptError>& errors,
                   const IncludeReader& read);

// "FILE:LINE" for a command from an included file, "LINE" for one of the script itself.
std::string commandPlace(const Command& c);

// Checks every class, field, operation and scene a script names against what the game
// registered, and the arguments of `call` and the values of `set-field` / `expect field`
// against their kinds.
std::vector<ScriptError> validateScript(const Script& script, const Registry& registry,
                                        const SceneTable& scenes);
// The same, and the events and payloads of `raise` against what the bus offers.
std::vector<ScriptError> validateScript(const Script& script, const Registry& registry,
                                        const SceneTable& scenes,
                                        const std::vector<BusEventSpec>& bus);
// The payload words of `raise NAME ...` against the event's slots; empty when they fit.
std::string checkPayload(const BusEventSpec& event, const std::vector<Word>& words);

// The `device ...` line of an event, which parses back to the same event (every number
// written so that it reads back to the same float).
std::string deviceLine(const DeviceEvent& event);

// Values as scripts write them.
std::optional<long long> parseInteger(std::string_view word);
std::optional<double> parseNumber(std::string_view word);
// A number that fits a float.
std::optional<float> parseFloat(std::string_view word);
std::optional<bool> parseYesNo(std::string_view word);
// The transcript's form of a string: double quotes, `"` and `\` escaped.
std::string quote(std::string_view text);
// Words joined by spaces, quoted words in the transcript's form.
std::string joinWords(const std::vector<Word>& words, std::size_t from = 0);

}  // namespace scenario
}  // namespace gw
