// Fuzz target: opening the store file. Any bytes at the store's path are used as a store, kept
// aside, or left alone, and the store returned always answers reads and writes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/debug_log.h"
#include "platform/store.h"

namespace {

namespace fs = std::filesystem;

// Kept for the life of the process (never destroyed), so the exit handler can still use it.
const fs::path& scratchFolder() {
    static const fs::path* folder = [] {
        auto* f = new fs::path(fs::temp_directory_path() /
                               ("gw-store-fuzz-" + std::to_string(::getpid())));
        fs::create_directories(*f);
        // Gone with the process, however many inputs it ran.
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(scratchFolder(), ignored);
        });
        return f;
    }();
    return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path folder = scratchFolder() / "run";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    const fs::path path = folder / "store.db";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    gw::DebugLog log;
    log.setSink([](std::string_view line) {
        if (line.find_first_of(std::string_view("\0\n\r", 3)) != std::string_view::npos)
            std::abort();
    });
    {
        auto store = gw::openFileStore(path.string(), log);
        store->getInt("levelno");
        store->getString("Mode_selection");
        store->hasKey("cash");
        if (store->setInt("levelno", 4) && store->getInt("levelno") != 4) std::abort();
    }
    fs::remove_all(folder, ignored);
    return 0;
}
