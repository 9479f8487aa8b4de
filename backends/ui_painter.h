// The 2D pass over the world: the renderer hands a canvas to a painter after the 3D pass. The
// simple painter here draws the widget tree as coloured rectangles; a fuller one (fonts,
// sprites, canvas scaling) replaces it through the same interface.
#pragma once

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
