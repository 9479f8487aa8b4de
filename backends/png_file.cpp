// PNG files through Debian's stb headers.
#include "backends/png_file.h"

#include <cerrno>
#include <cstring>

#include "backends/gl_api.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace gw {

// Moves four-channel pictures between the framebuffer, memory and PNG files. readFramebuffer()
// turns OpenGL's bottom-up rows into the top-first order that Picture keeps and writePng() passes
// on unchanged. Both file functions report failure by returning false with the reason in error.
Picture readFramebuffer(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    p.rgba.resize(bottomUp.size());
    // With a height of 3, output row 0 comes from row 2 of the read buffer.
    for (int y = 0; y < height; ++y)
        std::memcpy(&p.rgba[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
    // The picture is opaque whatever the framebuffer's alpha holds.
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
}

bool writePng(const std::string& path, const Picture& picture, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0) {
        error = "the picture is empty";
        return false;
    }
    // Cleared first so that an older, unrelated error is not reported as the reason for this
    // failure.
    errno = 0;
    if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                        picture.width * 4)) {
        error = std::string("cannot write ") + path +
                (errno ? ": " + std::string(std::strerror(errno)) : "");
        return false;
    }
    return true;
}

bool readPng(const std::string& path, Picture& picture, std::string& error) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb expand grey or RGB files to RGBA; n receives the file's own
    // channel count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        return false;
    }
    picture.width = w;
    picture.height = h;
    // The pixels are copied because stb's buffer is freed right after.
    picture.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace gw
