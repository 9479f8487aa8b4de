// The interface's images, drawn at start on the CPU from simple shapes (rounded rectangles,
// circles, rings, strokes, polygons) with smooth edges: panels and buttons that stretch by their
// borders, and symbols that keep their proportions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gw::art {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

// Rows from the top, four bytes a pixel, straight (not premultiplied) alpha.
struct Pixmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Rgba at(int x, int y) const;
};

enum class SpriteKind {
    Sliced,  // a panel: the corners keep their size, the middle stretches
    Symbol,  // a picture: drawn whole, centred, at the largest size that keeps its proportions
};

struct Sprite {
    Pixmap pixels;
    SpriteKind kind = SpriteKind::Symbol;
    int border = 0;         // sliced: the corner size in the pixmap's pixels
    float borderUnits = 0;  // sliced: the corner size on screen, in reference units
};

// A signed distance in pixels: negative inside the shape, positive outside.
using Shape = std::function<float(float x, float y)>;

namespace shape {
Shape circle(float cx, float cy, float r);
Shape ring(float cx, float cy, float r, float thickness);
Shape box(float cx, float cy, float halfW, float halfH, float radius = 0);
Shape segment(float ax, float ay, float bx, float by, float radius);
Shape polygon(std::vector<std::pair<float, float>> points);
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
}  // namespace shape

// Paints shapes over one another with smooth edges; coordinates in pixels, y down.
class Painter {
public:
    Painter(int width, int height);
    void fill(const Shape& s, Rgba colour);
    // A vertical blend from `top` to `bottom` inside the shape.
    void fillGradient(const Shape& s, Rgba top, Rgba bottom);
    // The picture; see-through pixels take the colour of their painted neighbours, so a GPU's
    // smoothing between texels leaves no dark fringe around a shape.
    Pixmap take();
    int width() const { return pixmap_.width; }
    int height() const { return pixmap_.height; }

private:
    void blend(int x, int y, Rgba c, float coverage);
    Pixmap pixmap_;
};

// The sprite a widget names, drawn on first use and kept. A name the art does not know gets a
// plain panel, so a widget is never invisible for want of a picture.
const Sprite& sprite(std::string_view name);
// Every name the art draws.
const std::vector<std::string>& spriteNames();

}  // namespace gw::art
