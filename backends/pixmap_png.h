// Writes a generated pixmap as a PNG file (the interface pictures and their tests).
#pragma once

#include <string>

#include "backends/sprite_art.h"

namespace gw::art {

// False, with nothing written, when the file cannot be created.
bool writePng(const std::string& path, const Pixmap& pixmap);

}  // namespace gw::art
