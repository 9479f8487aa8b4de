// Pictures out of the renderer: reading the bound framebuffer back and writing it as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gw {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top first
};

// The bound read framebuffer's pixels.
Picture readFramebuffer(int width, int height);
// False with `error` set when the file cannot be written.
bool writePng(const std::string& path, const Picture& picture, std::string& error);
// False with `error` set when the file is missing or not a picture.
bool readPng(const std::string& path, Picture& picture, std::string& error);

}  // namespace gw
