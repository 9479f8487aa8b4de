// Reading a file the user hands the game (a script, the level data, the settings): only a
// regular file, and only up to a size cap, so a device, a pipe or a huge file cannot make the
// game read without end.
#pragma once

#include <cstddef>
#include <string>

namespace gw {

struct InputFile {
    std::string text;
    // Empty when the whole file was read; otherwise what is wrong, to follow the file's name:
    // "is a directory", "is not a regular file", "is larger than 16 MiB", "cannot be read (...)".
    std::string error;
    bool missing = false;  // there is nothing at the path
    bool ok() const { return error.empty(); }
};

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Reads at most `maxBytes`; a file that is or grows larger is refused, never cut.
InputFile readInputFile(const std::string& path, std::size_t maxBytes);

}  // namespace gw
