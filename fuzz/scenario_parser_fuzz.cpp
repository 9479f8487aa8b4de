// Fuzz target: the scenario language. Any bytes parse to commands or to one-line errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "harness/scenario_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<gw::scenario::ScriptError> errors;
    gw::scenario::Script script = gw::scenario::parseScript(text, "fuzz.scn", errors);
    for (const auto& error : errors) {
        const std::string line = error.text();
        // Every message is one whole line.
        if (line.find_first_of(std::string_view("\0\n\r", 3)) != std::string::npos) std::abort();
    }
    for (const auto& command : script.commands) {
        if (command.line < 1) std::abort();
    }
    return 0;
}
