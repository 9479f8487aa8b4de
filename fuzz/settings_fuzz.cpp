// Fuzz target: the settings reader. Any bytes give settings, with one line per problem.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/debug_log.h"
#include "services/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    gw::DebugLog log;
    log.setSink([](std::string_view line) {
        if (line.find_first_of(std::string_view("\0\n\r", 3)) != std::string_view::npos)
            std::abort();
    });
    gw::Settings::parse(text, "settings.json", log);
    return 0;
}
