// Fuzz target: the level data reader. Any bytes give level data or one error line, never more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/SiteData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    SiteDataResult result = parseSiteData(text, "levels.json");
    if (!result.ok()) {
        if (!result.data.levels.empty()) std::abort();
        if (result.error.find_first_of(std::string("\0\n\r", 3)) != std::string::npos) std::abort();
    }
    return 0;
}
