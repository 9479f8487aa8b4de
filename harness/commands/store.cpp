// The store: values written before or between frames, as the game's own saves would be.
#include <cstdint>
#include <limits>

#include "harness/commands/command_table.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/run_context.h"
#include "platform/engine.h"
#include "platform/store.h"

namespace gw::scenario {

namespace {

// Writes integers and strings into the engine's store from script lines. Each command is parsed
// into a typed struct first and applied to the store when it runs, and the table joins the two
// halves.
bool parseStoreInt(LineParser& p, CommandArgs& out) {
    long long v = 0;
    // The limits are those of a 32-bit integer, so the cast below loses nothing: 2147483647 passes
    // and 2147483648 is refused.
    if (!p.integer(2, std::numeric_limits<std::int32_t>::min(),
                   std::numeric_limits<std::int32_t>::max(), v, "VALUE"))
        return false;
    out = StoreIntArgs{p.w[1].text, static_cast<std::int32_t>(v)};
    return true;
}

void runStoreInt(RunContext& r, const Command& c) {
    const auto& a = std::get<StoreIntArgs>(c.args);
    r.engine().store().setInt(a.key, a.value);
}

bool parseStoreString(LineParser& p, CommandArgs& out) {
    // The value stays text even when it looks like a number; "store-string KEY 5" goes through
    // setString, not setInt.
    out = StoreStringArgs{p.w[1].text, p.w[2].text};
    return true;
}

void runStoreString(RunContext& r, const Command& c) {
    const auto& a = std::get<StoreStringArgs>(c.args);
    r.engine().store().setString(a.key, a.value);
}

// Both entries ask for exactly two arguments, which is what lets the parse functions read words 1
// and 2 without a size check.
constexpr CommandSpec kCommands[] = {
    {.word = "store-int",
     .usage = "store-int KEY VALUE",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseStoreInt,
     .run = runStoreInt,
     .setsTheStage = alwaysSetsTheStage},
    {.word = "store-string",
     .usage = "store-string KEY VALUE",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseStoreString,
     .run = runStoreString,
     .setsTheStage = alwaysSetsTheStage},
};

}  // namespace

std::span<const CommandSpec> storeCommands() {
    return kCommands;
}

}  // namespace gw::scenario
