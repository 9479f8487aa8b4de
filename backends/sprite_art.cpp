// The interface's pictures, each a few shapes painted with smooth edges.
#include "backends/sprite_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace gw::art {

namespace {

// Paints the interface's pictures in memory instead of loading them. A shape is a function from a
// point to its distance from an outline, negative inside; `Painter` turns that distance into
// coverage and lays one coloured shape over another in an RGBA pixmap. `makers()` pairs names with
// functions that paint a picture, and `sprite()` runs the one asked for on first use and keeps the
// result for later calls. Paint order matters, as later fills cover earlier ones, and `take()`
// must come last because it moves the pixmap out of the painter.
constexpr float kPi = 3.14159265f;

// Clamping first keeps values beyond 1 from wrapping round in the cast. Halves round away from
// zero: 0.5 gives 127.5 and so 128.
std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

// Reading outside the picture gives transparent black, so a caller may step past an edge without a
// check of its own.
Rgba Pixmap::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Rows are stored from the top, four bytes to a pixel: in a picture 96 wide, x 2 and y 1 give
    // (96 + 2) * 4 = 392.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {rgba[i] / 255.f, rgba[i + 1] / 255.f, rgba[i + 2] / 255.f, rgba[i + 3] / 255.f};
}

namespace shape {

// The parameters are captured by value here and in the shapes below, so the returned function
// stays valid after this call ends.
Shape circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

// The band is centred on radius `r`, half the thickness to either side: radius 80 with thickness
// 22 covers 69 to 91.
Shape ring(float cx, float cy, float r, float thickness) {
    return
        [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - thickness / 2; };
}

// `hw` and `hh` are half the width and half the height, so the box reaches from `cx - hw` to `cx +
// hw`.
Shape box(float cx, float cy, float hw, float hh, float radius) {
    // A radius above the smaller half extent would turn the inner box used below inside out, so it
    // is capped there.
    radius = std::min({radius, hw, hh});
    return [=](float x, float y) {
        // Measures from a box shrunk by the radius, then takes the radius off again, which rounds
        // the corners. With half extents 10 and radius 4, the point 10 right of the centre gives 4
        // - 4 = 0, on the edge, while the square corner at (10, 10) gives 5.66 - 4 = 1.66,
        // outside.
        const float qx = std::fabs(x - cx) - hw + radius, qy = std::fabs(y - cy) - hh + radius;
        const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
        // The second term counts only when `qx` and `qy` are both negative, deep inside, where the
        // larger of them belongs to the nearest side.
        return outside + std::min(std::max(qx, qy), 0.f) - radius;
    };
}

// A line with round ends: the distance to the nearest point of the line from a to b, less the
// radius. The ends therefore reach `radius` beyond the two points given.
Shape segment(float ax, float ay, float bx, float by, float radius) {
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        const float len2 = dx * dx + dy * dy;
        // Clamping `t` keeps the nearest point between the two ends. When both ends coincide the
        // length is 0, and `t` = 0 turns the shape into a circle instead of dividing by zero.
        const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.f, 1.f) : 0.f;
        return std::hypot(px - dx * t, py - dy * t) - radius;
    };
}

// Takes the corners in either winding direction and closes the outline itself. The size of the
// result is the distance to the nearest edge, and its sign comes from counting edge crossings.
Shape polygon(std::vector<std::pair<float, float>> v) {
    return [v = std::move(v)](float x, float y) {
        const std::size_t n = v.size();
        // Fewer than three corners enclose nothing, so every point is reported as far outside and
        // nothing gets painted.
        if (n < 3) return 1e9f;
        float d = 1e9f;
        bool inside = false;
        // `j` trails `i` by one corner and starts at the last, so the first round handles the
        // closing edge.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const float ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
            const float wx = x - v[i].first, wy = y - v[i].second;
            const float len2 = ex * ex + ey * ey;
            const float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.f, 1.f) : 0.f;
            d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
            // One comparison includes equality and the other does not, so a corner lying exactly
            // on the row is not counted for both edges that pass down through it. A horizontal
            // edge makes the two flags differ and is skipped.
            const bool up = v[i].second <= y, down = v[j].second > y;
            const float cross = ex * wy - ey * wx;
            // Equal flags mean that the edge crosses this row, and the sign of `cross` keeps only
            // crossings to the right of the point. Each one flips `inside`, so an odd number
            // leaves the point inside.
            if (up == down && (cross > 0) == up) inside = !inside;
        }
        return inside ? -d : d;
    };
}

// A point is inside the union when either distance is negative, hence the smaller one. The
// operands are captured by value, so combined shapes can be nested and returned freely.
Shape unite(Shape a, Shape b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
// Negating `b` swaps its inside and outside, so the larger value is negative only where the point
// is in `a` and not in `b`.
Shape subtract(Shape a, Shape b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
// The larger distance is negative only where both are, which is the overlap.
Shape intersect(Shape a, Shape b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

}  // namespace shape

// Zero in all four bytes means unpainted, and `take()` relies on that start. Neither size may be
// negative, as both are converted to unsigned.
Painter::Painter(int width, int height) {
    pixmap_.width = width;
    pixmap_.height = height;
    pixmap_.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

// Lays a colour over the pixel, with stored colours not multiplied by their alpha. `x` and `y`
// must lie within the pixmap, as they index it directly.
void Painter::blend(int x, int y, Rgba c, float coverage) {
    const float a = c.a * coverage;
    if (a <= 0) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(pixmap_.width) +
                           static_cast<std::size_t>(x)) *
                          4;
    std::uint8_t* p = &pixmap_.rgba[i];
    const float da = p[3] / 255.f;
    // What is beneath shows through only the part that the new colour leaves open: half-covering a
    // pixel of alpha 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    const float oa = a + da * (1 - a);
    if (oa <= 0) return;
    auto mix = [&](float src, std::uint8_t dst) {
        // Dividing by the new alpha undoes the weighting, so partial coverage does not darken the
        // colour. White at half coverage on an empty pixel gives 0.5 / 0.5 = 1: still full white,
        // with alpha 128.
        return byte((src * a + dst / 255.f * da * (1 - a)) / oa);
    };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = byte(oa);
}

// Before handing the picture over, spreads colour two pixels out into the transparent area and
// leaves alpha at 0. The picture looks the same, but a texture filter that mixes neighbouring
// pixels then finds a matching colour beyond the edge instead of black.
Pixmap Painter::take() {
    Pixmap& p = pixmap_;
    const int w = p.width, h = p.height;
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass reads `p.rgba` and writes `next`. Writing in place would let a colour run
        // along the scan direction through many pixels in a single pass.
        std::vector<std::uint8_t> next = p.rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                       static_cast<std::size_t>(x)) *
                                      4;
                // Pixels with any alpha hold a painted colour and must keep it.
                if (p.rgba[i + 3] != 0) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const std::size_t j =
                            (static_cast<std::size_t>(ny) * static_cast<std::size_t>(w) +
                             static_cast<std::size_t>(nx)) *
                            4;
                        // Painted neighbours, or neighbours that took a colour in the last pass.
                        if (p.rgba[j + 3] == 0 && p.rgba[j] == 0 && p.rgba[j + 1] == 0 &&
                            p.rgba[j + 2] == 0)
                            continue;
                        for (int k = 0; k < 3; ++k)
                            sum[k] += p.rgba[j + static_cast<std::size_t>(k)];
                        ++n;
                    }
                // No coloured neighbour yet: the pixel stays zero, though the second pass may
                // still reach it.
                if (n == 0) continue;
                for (int k = 0; k < 3; ++k)
                    next[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(sum[k] / n);
            }
        p.rgba = std::move(next);
    }
    // The painter's bytes are gone after this while its width and height remain, so nothing may be
    // painted with it afterwards.
    return std::move(pixmap_);
}

// With equal ends the gradient is one flat colour.
void Painter::fill(const Shape& s, Rgba colour) {
    fillGradient(s, colour, colour);
}

// The gradient spans the height of the whole pixmap, not that of the shape. A shape covering rows
// 150 to 179 of 180 therefore starts at 150 / 179 = 0.84, already close to the bottom colour.
void Painter::fillGradient(const Shape& s, Rgba top, Rgba bottom) {
    for (int y = 0; y < pixmap_.height; ++y) {
        // A picture one row high would divide by zero here, so it takes the top colour.
        const float t = pixmap_.height > 1 ? static_cast<float>(y) / (pixmap_.height - 1) : 0;
        const Rgba c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                     top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
        for (int x = 0; x < pixmap_.width; ++x) {
            // The distance at the pixel's centre gives a one-pixel smooth edge.
            const float d = s(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // A pixel centre on the outline is half covered. Half a pixel inside gives 1 and half
            // a pixel outside gives 0.
            const float coverage = std::clamp(0.5f - d, 0.f, 1.f);
            if (coverage > 0) blend(x, y, c, coverage);
        }
    }
}

namespace {

using namespace shape;

// The palette: amber machines on a dark site office's panels.
constexpr Rgba kInk{0.10f, 0.12f, 0.17f, 1};
constexpr Rgba kLight{0.96f, 0.96f, 0.94f, 1};
constexpr Rgba kAmberTop{1.00f, 0.78f, 0.25f, 1};
constexpr Rgba kAmberBottom{0.93f, 0.52f, 0.06f, 1};
constexpr Rgba kAmberEdge{0.45f, 0.25f, 0.02f, 1};
constexpr Rgba kPanel{0.13f, 0.17f, 0.24f, 0.97f};
constexpr Rgba kPanelEdge{0.98f, 0.74f, 0.18f, 1};
constexpr Rgba kGreen{0.30f, 0.78f, 0.36f, 1};
constexpr Rgba kRed{0.86f, 0.22f, 0.18f, 1};
constexpr Rgba kGold{1.00f, 0.80f, 0.15f, 1};
constexpr Rgba kSteel{0.60f, 0.63f, 0.68f, 1};

// Many symbols below use literal coordinates made for this size, such as the cross from 40 to 152,
// so changing it alone would leave them off centre.
constexpr int kSymbol = 192;  // symbols are square, this many pixels a side
// The middle of a symbol, used for both x and y.
constexpr float C = kSymbol / 2.f;

// Scales the colour and keeps its alpha. A factor above 1 brightens, and results beyond 1 are cut
// only when `byte()` stores them.
Rgba shade(Rgba c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// A panel of `size` pixels with rounded corners, an edge line and a soft gradient.
Sprite panel(int size, float radius, Rgba top, Rgba bottom, Rgba edge, float edgeWidth,
             float borderUnits) {
    Painter p(size, size);
    const float h = size / 2.f;
    // The one-pixel margin leaves room for the smooth edge. This box is filled whole, and the
    // smaller face painted over it leaves just a rim showing as the edge line.
    p.fill(box(h, h, h - 1, h - 1, radius), edge);
    // The radius shrinks by the edge width too, so both corners share a centre and the rim keeps
    // its width round the bend.
    p.fillGradient(box(h, h, h - 1 - edgeWidth, h - 1 - edgeWidth, radius - edgeWidth), top,
                   bottom);
    // A highlight along the top inside edge.
    p.fill(intersect(box(h, h, h - 1 - edgeWidth, h - 1 - edgeWidth, radius - edgeWidth),
                     box(h, edgeWidth + 4, h, 3)),
           {1, 1, 1, 0.18f});
    // Radius plus 4 puts the whole rounded corner within the border: a radius of 30 gives 34 on
    // each side, leaving 28 of 96 pixels as the middle.
    return {p.take(), SpriteKind::Sliced, static_cast<int>(radius) + 4, borderUnits};
}

// Gives `draw` an empty square painter and takes the picture itself, so `draw` must only paint.
Sprite symbol(const std::function<void(Painter&)>& draw) {
    Painter p(kSymbol, kSymbol);
    draw(p);
    return {p.take(), SpriteKind::Symbol, 0, 0};
}

// The teeth are thick lines from the centre outwards, joined to a disc. With their round ends they
// reach 0.92 + 0.13 = 1.05 times `r`, so a radius of 84 needs about 88 pixels on each side of the
// centre.
Shape gear(float cx, float cy, float r, int teeth) {
    Shape body = circle(cx, cy, r * 0.72f);
    for (int i = 0; i < teeth; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(teeth);
        body = unite(body, segment(cx, cy, cx + std::cos(a) * r * 0.92f,
                                   cy + std::sin(a) * r * 0.92f, r * 0.13f));
    }
    // The hole is cut last because the teeth all start at the centre and would fill it again.
    return subtract(body, circle(cx, cy, r * 0.3f));
}

// `s` scales the whole arrow, which reaches from 0.55 `s` left of `cx` to 0.6 `s` right of it: at
// 96 with size 150, from 13.5 to 186.
Shape arrowRight(float cx, float cy, float s) {
    return polygon({{cx - s * 0.55f, cy - s * 0.22f},
                    {cx + s * 0.05f, cy - s * 0.22f},
                    {cx + s * 0.05f, cy - s * 0.5f},
                    {cx + s * 0.6f, cy},
                    {cx + s * 0.05f, cy + s * 0.5f},
                    {cx + s * 0.05f, cy + s * 0.22f},
                    {cx - s * 0.55f, cy + s * 0.22f}});
}

// Flips about the middle of a symbol, so it fits only shapes laid out on a pixmap `kSymbol` wide.
// The first pixel centre, 0.5, reads the shape at 191.5.
Shape mirrorX(Shape s) {
    return [=](float x, float y) { return s(kSymbol - x, y); };
}

// The shape turned a quarter: what pointed right points up (rows count downwards).
Shape turnUp(Shape s) {
    // Row 6 reads the shape at x = 192 - 6 = 186, so an arrow tip on the right at 186 lands near
    // the top.
    return [=](float x, float y) { return s(kSymbol - y, x); };
}

// The cone ends at x = 100, the centre that the sound arcs of `sound_on` are drawn around.
Shape speaker() {
    return polygon({{30, 72}, {62, 72}, {100, 38}, {100, 154}, {62, 120}, {30, 120}});
}

// `dx` moves all the parts together. At -20 the note spans about 55 to 140, near the middle of a
// symbol.
Shape note(float dx) {
    Shape stem = box(118 + dx, 82, 7, 52);
    Shape head = [=](float x, float y) {
        // An ellipse, tilted a little, approximated by a scaled circle.
        const float u = (x - (100 + dx)) / 1.25f, v = y - 136;
        // Dividing x by 1.25 beforehand makes the head 25 pixels wide and 20 high on each side of
        // its centre.
        return std::hypot(u, v) - 20;
    };
    Shape flag = polygon({{111 + dx, 30}, {160 + dx, 52}, {160 + dx, 76}, {111 + dx, 56}});
    return unite(unite(stem, head), flag);
}

// Ten corners alternate between the outer radius and 0.45 of it. The first angle is a quarter turn
// back, which points up as rows count downwards.
Shape star(float cx, float cy, float r) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + kPi * static_cast<float>(i) / 5;
        const float rr = i % 2 == 0 ? r : r * 0.45f;
        pts.emplace_back(cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    return polygon(pts);
}

// A side view of a machine for the promotion tiles and the mode cards.
void truck(Painter& p, Rgba body, float dx = 0, float dy = 0) {
    // `dx` and `dy` shift every part. The wheels are painted last so that they cover the lower
    // edge of the body, and they end at row 132 + 19 = 151 plus `dy`, where the callers' ground
    // lines are placed.
    p.fill(
        polygon(
            {{30 + dx, 60 + dy}, {120 + dx, 60 + dy}, {130 + dx, 120 + dy}, {24 + dx, 120 + dy}}),
        body);
    p.fill(box(148 + dx, 100 + dy, 22, 24, 6), shade(body, 0.8f));
    p.fill(box(152 + dx, 90 + dy, 12, 10, 3), {0.7f, 0.85f, 0.95f, 1});
    for (float wx : {50.f, 100.f, 150.f}) {
        p.fill(circle(wx + dx, 132 + dy, 19), kInk);
        p.fill(circle(wx + dx, 132 + dy, 8), kSteel);
    }
}

// Nothing is painted while the table is built, since each entry is a function to run later. The
// transparent comparison allows look-ups by string view without making a string.
std::map<std::string, std::function<Sprite()>, std::less<>> makers() {
    std::map<std::string, std::function<Sprite()>, std::less<>> m;
    // --- panels
    m["button"] = [] { return panel(96, 30, kAmberTop, kAmberBottom, kAmberEdge, 4, 26); };
    // A toggle that is off: a dark face beside the amber of one that is on.
    m["toggle_off"] = [] {
        return panel(96, 30, {0.30f, 0.33f, 0.40f, 1}, {0.19f, 0.21f, 0.26f, 1},
                     {0.52f, 0.57f, 0.65f, 1}, 4, 26);
    };
    m["button_video"] = [] {
        return panel(96, 30, {0.45f, 0.88f, 0.45f, 1}, {0.18f, 0.62f, 0.26f, 1},
                     {0.05f, 0.3f, 0.1f, 1}, 4, 24);
    };
    m["lock_tile"] = [] {
        return panel(96, 30, {0.42f, 0.46f, 0.54f, 1}, {0.28f, 0.31f, 0.38f, 1},
                     {0.12f, 0.14f, 0.18f, 1}, 4, 26);
    };
    m["dialog"] = [] { return panel(128, 44, kPanel, shade(kPanel, 0.8f), kPanelEdge, 5, 40); };
    m["panel"] = [] {
        return panel(96, 30, {0.2f, 0.25f, 0.33f, 0.97f}, {0.16f, 0.2f, 0.27f, 0.97f},
                     {0.5f, 0.56f, 0.66f, 1}, 3, 26);
    };
    m["dashboard"] = [] {
        return panel(96, 30, {0.08f, 0.09f, 0.12f, 0.85f}, {0.04f, 0.05f, 0.07f, 0.85f},
                     {0.5f, 0.56f, 0.66f, 1}, 3, 28);
    };
    m["bar"] = [] {
        return panel(64, 20, kGreen, shade(kGreen, 0.75f), {0.05f, 0.3f, 0.1f, 1}, 3, 18);
    };
    m["trough"] = [] {
        return panel(64, 20, {0.05f, 0.06f, 0.08f, 0.85f}, {0.1f, 0.12f, 0.15f, 0.85f},
                     {0.8f, 0.82f, 0.86f, 1}, 3, 18);
    };
    // Both names share one maker, but `sprite()` keeps results by name, so each gets its own copy
    // when asked for.
    m["automatic"] = m["manual"] = [] {
        return panel(128, 44, {0.2f, 0.25f, 0.33f, 1}, {0.16f, 0.2f, 0.27f, 1}, kPanelEdge, 3, 40);
    };
    // The front end's backdrop: a site at dusk, stretched over the screen.
    m["site_backdrop"] = [] {
        Painter p(320, 180);
        // A box of exactly the pixmap's size still covers the border pixels fully, because their
        // centres lie half a pixel inside it.
        p.fillGradient(box(160, 90, 160, 90), {0.16f, 0.3f, 0.5f, 1}, {0.85f, 0.6f, 0.4f, 1});
        const Rgba far{0.2f, 0.22f, 0.3f, 1};
        // A tower crane and a few buildings against the sky.
        p.fill(box(230, 100, 4, 60), far);
        p.fill(box(205, 42, 70, 3), far);
        p.fill(segment(230, 40, 180, 42, 1.5f), far);
        p.fill(segment(160, 44, 160, 80, 1), far);
        // Each entry holds the centre, half the width and the full height. The buildings stand on
        // row 150, where the ground begins: a height of 50 fills rows 100 to 150.
        for (auto [x, w, h] :
             {std::tuple{40.f, 22.f, 50.f}, {80.f, 16.f, 34.f}, {290.f, 20.f, 44.f}})
            p.fill(box(x, 150 - h / 2, w, h / 2), far);
        // Painted after the crane, so the ground hides the foot of its mast, which runs down to
        // row 160.
        p.fillGradient(box(160, 166, 160, 16), {0.42f, 0.33f, 0.24f, 1}, {0.3f, 0.23f, 0.16f, 1});
        return Sprite{p.take(), SpriteKind::Sliced, 2, 2};
    };
    // The keyboard's focus: bands round an open middle, drawn around the focused control.
    m["focus_ring"] = [] {
        Painter p(128, 128);
        const Rgba dark{0.05f, 0.07f, 0.10f, 0.9f};
        // The three bands reach 54 to 63, 43 to 55 and 40 to 43.5 pixels from the centre. The
        // small overlaps keep their smooth edges from leaving a see-through line between them.
        p.fill(subtract(box(64, 64, 63, 63, 44), box(64, 64, 54, 54, 35)), dark);
        p.fill(subtract(box(64, 64, 55, 55, 36), box(64, 64, 43, 43, 24)), {1, 1, 1, 1});
        p.fill(subtract(box(64, 64, 43.5f, 43.5f, 24), box(64, 64, 40, 40, 21)), dark);
        // The corner curves end 45 pixels in from the sides, so a border of 52 holds them whole
        // and only straight bands lie between.
        return Sprite{p.take(), SpriteKind::Sliced, 52, 30};
    };
    m["toast"] = [] {
        Painter p(96, 96);
        p.fill(box(48, 48, 47, 47, 40), {1, 1, 1, 1});
        return Sprite{p.take(), SpriteKind::Sliced, 44, 44};
    };
    m["ad_badge"] = [] {
        Painter p(64, 64);
        p.fill(box(32, 32, 31, 31, 12), {1, 0.82f, 0.1f, 1});
        return Sprite{p.take(), SpriteKind::Sliced, 16, 10};
    };
    // A striped yellow frame with an open middle: the edge of every test ad.
    m["ad_frame"] = [] {
        Painter p(64, 64);
        Shape frame = subtract(box(32, 32, 32, 32), box(32, 32, 26, 26));
        p.fill(frame, {1, 0.82f, 0.1f, 1});
        // A stripe moves 64 pixels right while rising through the full height, so the first must
        // start at -64 to reach the left side. Intersecting with the frame keeps the middle open.
        for (int i = -64; i < 128; i += 16)
            p.fill(intersect(frame,
                             segment(static_cast<float>(i), 64, static_cast<float>(i) + 64, 0, 3)),
                   kInk);
        return Sprite{p.take(), SpriteKind::Sliced, 8, 8};
    };
    m["ad_close"] = [] {
        return symbol([](Painter& p) {
            // The slightly smaller dark disc on top turns this light one into a rim 10 pixels
            // wide.
            p.fill(circle(C, C, 90), {1, 1, 1, 0.95f});
            p.fill(circle(C, C, 80), kInk);
            p.fill(segment(62, 62, 130, 130, 12), kLight);
            p.fill(segment(130, 62, 62, 130, 12), kLight);
        });
    };
    m["gearbox"] = [] {
        return panel(96, 24, {0.2f, 0.22f, 0.26f, 0.9f}, {0.12f, 0.13f, 0.16f, 0.9f}, kSteel, 3,
                     22);
    };
    m["minimap"] = [] {
        Painter p(kSymbol, kSymbol);
        p.fill(box(C, C, C - 2, C - 2, 30), {0.9f, 0.92f, 0.95f, 1});
        p.fill(box(C, C, C - 8, C - 8, 24), {0.42f, 0.62f, 0.32f, 1});
        p.fill(segment(10, 150, 182, 60, 9), {0.78f, 0.7f, 0.55f, 1});
        p.fill(segment(60, 10, 110, 182, 9), {0.78f, 0.7f, 0.55f, 1});
        p.fill(box(140, 140, 22, 16, 4), {0.62f, 0.5f, 0.35f, 1});
        p.fill(polygon({{96, 78}, {112, 118}, {96, 108}, {80, 118}}), kRed);
        return Sprite{p.take(), SpriteKind::Sliced, 40, 40};
    };
    m["minimap_frame"] = [] {
        Painter p(kSymbol, kSymbol);
        // Only the rim and the arrow are painted, so the rest stays transparent. The arrow has the
        // same corners as the one in `minimap`.
        p.fill(subtract(box(C, C, C - 2, C - 2, 30), box(C, C, C - 9, C - 9, 23)),
               {0.9f, 0.92f, 0.95f, 1});
        p.fill(polygon({{96, 78}, {112, 118}, {96, 108}, {80, 118}}), kRed);
        return Sprite{p.take(), SpriteKind::Sliced, 40, 40};
    };
    // --- controls
    m["pedal"] = [] {
        return symbol([](Painter& p) {
            p.fill(box(C, C, 60, 92, 18), kInk);
            p.fillGradient(box(C, C, 54, 86, 14), {0.75f, 0.78f, 0.82f, 1},
                           {0.45f, 0.48f, 0.52f, 1});
            // The ribs are centred on rows 40, 68, 96, 124 and 152, evenly about the middle of the
            // pedal.
            for (int i = 0; i < 5; ++i)
                p.fill(box(C, 40 + 28.f * static_cast<float>(i), 40, 5, 3), shade(kInk, 1.6f));
        });
    };
    m["brake_pedal"] = [] {
        return symbol([](Painter& p) {
            p.fill(box(C, C, 78, 70, 18), kInk);
            p.fillGradient(box(C, C, 72, 64, 14), {0.95f, 0.35f, 0.3f, 1}, {0.62f, 0.13f, 0.1f, 1});
            for (int i = 0; i < 4; ++i)
                p.fill(box(C, 58 + 26.f * static_cast<float>(i), 54, 5, 3),
                       {0.35f, 0.05f, 0.04f, 1});
        });
    };
    m["wheel"] = [] {
        return symbol([](Painter& p) {
            p.fill(ring(C, C, 80, 22), {0.12f, 0.13f, 0.16f, 0.95f});
            p.fill(ring(C, C, 86, 4), {0.45f, 0.48f, 0.55f, 1});
            // The sine is subtracted because rows count downwards, so the first spoke points up
            // and the other two down to the left and right. They end at 74, within the rim's band
            // of 69 to 91.
            for (float a : {kPi / 2, kPi / 2 + 2 * kPi / 3, kPi / 2 + 4 * kPi / 3})
                p.fill(segment(C, C, C + std::cos(a) * 74, C - std::sin(a) * 74, 10),
                       {0.16f, 0.17f, 0.2f, 0.95f});
            // The hub goes on after the spokes to cover the place where they meet.
            p.fill(circle(C, C, 28), kAmberBottom);
            p.fill(circle(C, C, 18), kAmberTop);
            // A mark at the top, so the turn is visible.
            p.fill(box(C, 14, 8, 10, 3), kAmberTop);
        });
    };
    m["joystick"] = [] {
        return symbol([](Painter& p) {
            p.fill(circle(C, C, 92), {0.08f, 0.09f, 0.12f, 0.55f});
            p.fill(ring(C, C, 88, 5), {0.9f, 0.92f, 0.95f, 0.85f});
            // Four quarter turns give one small triangle for each direction, with its tip at 78
            // and its base at 62 from the centre.
            for (float a = 0; a < 2 * kPi; a += kPi / 2)
                p.fill(polygon({{C + std::cos(a) * 78, C + std::sin(a) * 78},
                                {C + std::cos(a + 0.18f) * 62, C + std::sin(a + 0.18f) * 62},
                                {C + std::cos(a - 0.18f) * 62, C + std::sin(a - 0.18f) * 62}}),
                       {0.9f, 0.92f, 0.95f, 0.85f});
        });
    };
    m["joystick_knob"] = [] {
        return symbol([](Painter& p) {
            p.fill(circle(C, C, 90), {0.1f, 0.1f, 0.1f, 0.5f});
            p.fillGradient(circle(C, C, 84), kAmberTop, kAmberBottom);
        });
    };
    m["needle"] = [] {
        // The inner function is called on the spot, so that the finished pixmap can be the first
        // value of the sprite.
        return Sprite{[] {
                          Painter p(16, 128);
                          p.fill(box(8, 64, 6, 62, 5), kRed);
                          return p.take();
                      }(),
                      SpriteKind::Sliced, 6, 6};
    };
    m["marker"] = [] {
        return symbol([](Painter& p) {
            p.fill(ring(C, C, 70, 18), {1, 1, 1, 0.8f});
            p.fill(circle(C, C, 20), {1, 1, 1, 0.8f});
        });
    };
    // --- symbols on buttons (dark ink on amber)
    m["settings"] = [] { return symbol([](Painter& p) { p.fill(gear(C, C, 84, 8), kInk); }); };
    m["exit"] = [] {
        return symbol([](Painter& p) {
            // The wedge opens upwards from the middle and cuts a gap in the ring. The upright bar
            // is a separate fill after it, so the cut does not touch the bar.
            p.fill(
                subtract(ring(C, C + 8, 66, 20), polygon({{C, C}, {C - 60, -10}, {C + 60, -10}})),
                kInk);
            p.fill(segment(C, 18, C, 96, 11), kInk);
        });
    };
    m["close"] = [] {
        return symbol([](Painter& p) {
            p.fill(segment(40, 40, 152, 152, 15), kInk);
            p.fill(segment(152, 40, 40, 152, 15), kInk);
        });
    };
    m["pause"] = [] {
        return symbol([](Painter& p) {
            p.fill(box(66, C, 18, 70, 6), kInk);
            p.fill(box(126, C, 18, 70, 6), kInk);
        });
    };
    m["camera"] = [] {
        return symbol([](Painter& p) {
            // The round hole shows whatever lies behind the symbol. The smaller disc below fills
            // its middle, leaving a clear ring from 24 to 38 pixels.
            p.fill(subtract(box(C, 104, 84, 58, 16), circle(C, 104, 38)), kInk);
            p.fill(box(C, 44, 34, 14, 6), kInk);
            p.fill(circle(C, 104, 24), kInk);
        });
    };
    m["arrow_right"] = [] {
        return symbol([](Painter& p) { p.fill(arrowRight(C, C, 150), kInk); });
    };
    m["arrow_left"] = [] {
        return symbol([](Painter& p) { p.fill(mirrorX(arrowRight(C, C, 150)), kInk); });
    };
    m["arrow_up"] = [] {
        return symbol([](Painter& p) { p.fill(turnUp(arrowRight(C, C, 150)), kInk); });
    };
    m["arrow_down"] = [] {
        // Mirroring comes first: the right arrow becomes a left one, and the quarter turn that
        // takes right to up takes left to down.
        return symbol([](Painter& p) { p.fill(turnUp(mirrorX(arrowRight(C, C, 150))), kInk); });
    };
    m["arrows"] = [] {
        return symbol([](Painter& p) {
            // This arrow starts at x = 90.5 and its mirror image ends at 101.5, so the shafts
            // overlap and read as one arrow with two heads.
            p.fill(arrowRight(140, C, 90), kInk);
            p.fill(mirrorX(arrowRight(140, C, 90)), kInk);
        });
    };
    m["tools"] = [] {
        return symbol([](Painter& p) {
            // A spanner across a hammer.
            p.fill(segment(50, 150, 140, 60, 13), kInk);
            // The wedge cut from the disc leaves the open jaw of the spanner.
            p.fill(subtract(circle(148, 50, 34), polygon({{148, 50}, {200, 10}, {200, 70}})), kInk);
            p.fill(segment(140, 150, 60, 70, 11), kInk);
            p.fill(box(52, 56, 40, 20, 5), kInk);
        });
    };
    m["wheel_icon"] = [] {
        return symbol([](Painter& p) {
            p.fill(ring(C, C, 72, 20), kInk);
            p.fill(segment(C - 70, C, C + 70, C, 10), kInk);
            p.fill(segment(C, C, C, C + 70, 10), kInk);
            p.fill(circle(C, C, 22), kInk);
        });
    };
    // An axle seen from above: two tyres on a shaft with the differential in its middle. Drawn
    // white, so that a widget's tint gives it its colour.
    m["axle"] = [] {
        return symbol([](Painter& p) {
            constexpr Rgba kWhite{1, 1, 1, 1};
            auto tyre = [](float x) {
                // The grooves are 20 to each side against the tyre's 18, so they cut through its
                // whole width.
                Shape tread =
                    unite(box(x, C - 28, 20, 3), unite(box(x, C, 20, 3), box(x, C + 28, 20, 3)));
                return subtract(box(x, C, 18, 58, 8), tread);
            };
            p.fill(box(C, C, 60, 8, 4), kWhite);
            p.fill(tyre(26), kWhite);
            p.fill(tyre(kSymbol - 26), kWhite);
            // Subtracting shapes the new fill only and erases nothing already painted: the shaft,
            // 8 pixels to each side, still crosses the 12-pixel opening.
            p.fill(subtract(circle(C, C, 28), circle(C, C, 12)), kWhite);
        });
    };
    m["tilt"] = [] {
        return symbol([](Painter& p) {
            // 0.35 radians is about 20 degrees. With rows counting downwards, a positive angle
            // turns clockwise on the screen, so the right end dips.
            const float a = 0.35f, c = std::cos(a), s = std::sin(a);
            auto rot = [&](float x, float y) {
                return std::pair{C + (x * c - y * s), C + (x * s + y * c)};
            };
            p.fill(polygon({rot(-80, -44), rot(80, -44), rot(80, 44), rot(-80, 44)}), kInk);
            p.fill(polygon({rot(-64, -32), rot(64, -32), rot(64, 32), rot(-64, 32)}),
                   {0.55f, 0.75f, 0.95f, 1});
        });
    };
    m["sound_on"] = [] {
        return symbol([](Painter& p) {
            p.fill(speaker(), kInk);
            // The box starts at x = 110 and keeps only the right part of each ring, clear of the
            // speaker that ends at 100.
            p.fill(intersect(ring(100, C, 40, 12), box(170, C, 60, 90)), kInk);
            p.fill(intersect(ring(100, C, 72, 12), box(170, C, 60, 90)), kInk);
        });
    };
    m["sound_off"] = [] {
        return symbol([](Painter& p) {
            p.fill(speaker(), kInk);
            p.fill(segment(120, 66, 170, 126, 9), kRed);
            p.fill(segment(170, 66, 120, 126, 9), kRed);
        });
    };
    m["music_on"] = [] { return symbol([](Painter& p) { p.fill(note(-20), kInk); }); };
    m["music_off"] = [] {
        return symbol([](Painter& p) {
            p.fill(note(-20), kInk);
            p.fill(segment(30, 30, 162, 162, 10), kRed);
        });
    };
    m["lock"] = [] {
        return symbol([](Painter& p) {
            // The box keeps the ring down to row 100. The body painted later starts at row 78 and
            // covers the cut ends.
            p.fill(intersect(ring(C, 78, 42, 16), box(C, 50, 60, 50)), kLight);
            p.fill(segment(C - 42, 78, C - 42, 96, 8), kLight);
            p.fill(segment(C + 42, 78, C + 42, 96, 8), kLight);
            p.fill(box(C, 128, 64, 50, 12), kLight);
            p.fill(circle(C, 118, 12), shade(kLight, 0.35f));
            p.fill(box(C, 140, 5, 16, 3), shade(kLight, 0.35f));
        });
    };
    m["video"] = [] {
        return symbol([](Painter& p) {
            p.fill(box(C, C, 84, 60, 18), kInk);
            p.fill(polygon({{76, 60}, {136, C}, {76, 132}}), kLight);
        });
    };
    m["star"] = [] {
        return symbol([](Painter& p) {
            // The larger dark star shows as an outline round the golden one. The centre sits 6
            // pixels low because a star reaches its full radius upwards but only about 0.81 of it
            // downwards.
            p.fill(star(C, C + 6, 92), kAmberEdge);
            p.fillGradient(star(C, C + 6, 80), {1, 0.9f, 0.4f, 1}, kGold);
        });
    };
    m["trophy"] = [] {
        return symbol([](Painter& p) {
            // The box starts at the circle's centre row, 40, so only the lower half remains and
            // forms the bowl.
            p.fill(intersect(circle(C, 40, 70), box(C, 80, 70, 40)), kGold);
            p.fill(ring(36, 64, 24, 10), kGold);
            p.fill(ring(156, 64, 24, 10), kGold);
            p.fill(box(C, 130, 12, 24), kGold);
            p.fill(box(C, 166, 50, 14, 4), kGold);
            p.fill(star(C, 68, 26), kAmberEdge);
        });
    };
    m["failed"] = [] {
        return symbol([](Painter& p) {
            p.fill(circle(C, C, 88), kRed);
            p.fill(segment(60, 60, 132, 132, 14), kLight);
            p.fill(segment(132, 60, 60, 132, 14), kLight);
        });
    };
    // The mark of the chosen one of several (the mode selection's cards).
    m["chosen"] = [] {
        return symbol([](Painter& p) {
            p.fill(circle(C, C, 90), kInk);
            p.fill(circle(C, C, 80), kGreen);
            p.fill(unite(segment(56, 100, 86, 130, 15), segment(86, 130, 140, 66, 15)), kLight);
        });
    };
    m["clock"] = [] {
        return symbol([](Painter& p) {
            p.fill(circle(C, C, 88), kLight);
            p.fill(ring(C, C, 80, 10), kInk);
            p.fill(segment(C, C, C, 44, 8), kInk);
            p.fill(segment(C, C, C + 44, C + 20, 8), kInk);
        });
    };
    // --- pictures
    m["mode_career"] = [] {
        return symbol([](Painter& p) {
            // The ground covers rows 144 to 156, so the wheels, which end at row 151, stand in it.
            p.fill(box(C, 150, 90, 6), kInk);
            truck(p, kAmberTop, -4, 0);
        });
    };
    m["mode_rain"] = [] {
        return symbol([](Painter& p) {
            Shape cloud =
                unite(unite(circle(70, 80, 36), circle(112, 66, 46)), circle(150, 88, 30));
            cloud = unite(cloud, box(110, 100, 60, 20, 18));
            p.fill(cloud, {0.85f, 0.88f, 0.92f, 1});
            // Each drop slants 12 pixels to the left on its way down from row 134 to 170.
            for (float x : {60.f, 96.f, 132.f, 160.f})
                p.fill(segment(x, 134, x - 12, 170, 6), {0.45f, 0.7f, 1, 1});
        });
    };
    // Returns a maker for a tile with the given colours. They are captured by value, as the maker
    // runs long after `makers()` has returned. The tiles differ in colour alone, since all of them
    // draw `truck()`.
    auto promo = [](Rgba back, Rgba machine) {
        return [=] {
            return symbol([=](Painter& p) {
                p.fillGradient(box(C, C, 92, 92, 30), back, shade(back, 0.7f));
                truck(p, machine, 0, -10);
            });
        };
    };
    m["promo_crane"] = promo({0.3f, 0.5f, 0.9f, 1}, kAmberTop);
    m["promo_truck"] = promo({0.85f, 0.3f, 0.3f, 1}, kLight);
    m["promo_car"] = promo({0.3f, 0.7f, 0.45f, 1}, kGold);
    m["promo_bus"] = promo({0.6f, 0.35f, 0.8f, 1}, kLight);
    m["promo_tractor"] = promo({0.9f, 0.55f, 0.2f, 1}, {0.3f, 0.75f, 0.3f, 1});
    m["splash"] = m["title"] = [] {
        return symbol([](Painter& p) {
            p.fill(box(C, 150, 92, 5), kAmberTop);
            truck(p, kAmberTop, -6, -4);
        });
    };
    return m;
}

// The table is built on the first call and shared from then on, so references into it stay valid.
const std::map<std::string, std::function<Sprite()>, std::less<>>& allMakers() {
    static const auto m = makers();
    return m;
}

}  // namespace

// The returned reference stays valid until the program ends, because nothing is ever removed from
// `made`. Calls must not overlap on several threads, as the map is changed without a lock.
const Sprite& sprite(std::string_view name) {
    static std::map<std::string, std::unique_ptr<Sprite>, std::less<>> made;
    auto it = made.find(name);
    if (it != made.end()) return *it->second;
    const auto& makerList = allMakers();
    auto maker = makerList.find(name);
    // An unknown name gets the picture of `panel`, stored under the name asked for, so the entry
    // `panel` must stay in the table: `at()` throws without it.
    auto s = std::make_unique<Sprite>(maker != makerList.end() ? maker->second()
                                                               : makerList.at("panel")());
    // The key is a copy of the name, since the view's characters may not outlive the call.
    return *made.emplace(std::string(name), std::move(s)).first->second;
}

// Lists the names in the table's sorted order without painting any picture. Unknown names passed
// to `sprite()` do not appear here.
const std::vector<std::string>& spriteNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, make] : allMakers()) out.push_back(name);
        return out;
    }();
    return names;
}

}  // namespace gw::art
