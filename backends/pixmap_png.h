// Writes a pixmap as a PNG file (screenshots and picture tests).
#pragma once

#include <string>

#include "backends/sprite_art.h"

namespace gw::art {

// False, with nothing written, when the file cannot be created.
bool writePng(const std::string& path, const Pixmap& pixmap);

}  // namespace gw::art
