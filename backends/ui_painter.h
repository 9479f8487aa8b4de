// The 2D pass over the world: the renderer hands a canvas to a painter after the 3D pass. The
// simple painter here draws the widget tree as coloured rectangles; a fuller one (fonts,
// sprites, canvas scaling) replaces it through the same interface.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/ui.h"

namespace gw {

class Engine;

// Pixels of the framebuffer, origin bottom left (as widgets measure the screen).
class UiCanvas {
public:
    virtual ~UiCanvas() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void fillRect(const Rect& pixels, Color color) = 0;
    // A texture a camera renders into ("minimap"); a plain fill when there is none.
    virtual void textureRect(const Rect& pixels, const std::string& texture, Color tint) = 0;
    // A quad of any shape showing a picture the painter made, uploaded once per key (rows from
    // the top, RGBA, straight alpha; texture coordinates with v from the top row). Corners:
    // bottom left, top left, top right, bottom right. Canvases without pictures fill the box.
    struct Image {
        const std::string& key;
        int width = 0, height = 0;
        const std::uint8_t* rgba = nullptr;
    };
    virtual void imageQuad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uv,
                           const Image& image, Color tint);
};

class UiPainter {
public:
    virtual ~UiPainter() = default;
    virtual void paint(Engine& engine, UiCanvas& canvas) = 0;
};

// Rectangles where the live widgets are: images in their colour (cut to their fill), buttons
// and sliders as panels, the minimap's widget showing the minimap camera's picture.
class SimpleUiPainter : public UiPainter {
public:
    void paint(Engine& engine, UiCanvas& canvas) override;
};

}  // namespace gw
