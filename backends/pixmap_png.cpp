// PNG output through stb_image_write.
#include "backends/pixmap_png.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STBIW_STATIC
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace gw::art {

// Encodes a pixmap as a four-channel PNG, turning away one without width or height before stb is
// called.
bool writePng(const std::string& path, const Pixmap& p) {
    if (p.width <= 0 || p.height <= 0) return false;
    // The last argument is the row stride in bytes: 40 for a width of 10.
    return stbi_write_png(path.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4) != 0;
}

}  // namespace gw::art
