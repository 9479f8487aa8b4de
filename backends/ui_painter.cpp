// The simple widget pass.
#include "backends/ui_painter.h"

#include <algorithm>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/objects.h"

namespace gw {

namespace {

// Draws the interface as flat rectangles, walking each root's tree depth first so that a child
// lands on top of its parent. The paint entry point works out the canvas-to-screen ratio, and the
// walker applies it to a widget's rectangle before drawing, so edge widths count in framebuffer
// pixels. The box fallback for picture quads stands apart from this walk and serves canvases that
// don't override it.
struct Painter {
    UiCanvas& canvas;
    float sx, sy;  // screen pixels to framebuffer pixels

    void outline(const Rect& r, Color c) {
        const float e = 2;
        canvas.fillRect({r.x, r.y, r.width, e}, c);
        canvas.fillRect({r.x, r.y + r.height - e, r.width, e}, c);
        // The sides stop short of the corners, so a translucent colour isn't blended twice there:
        // a height of 20 leaves sides 16 high.
        canvas.fillRect({r.x, r.y + e, e, r.height - 2 * e}, c);
        canvas.fillRect({r.x + r.width - e, r.y + e, e, r.height - 2 * e}, c);
    }

    Rect toCanvas(const Rect& r) const { return {r.x * sx, r.y * sy, r.width * sx, r.height * sy}; }

    void visit(const GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* rt = o.getComponent<RectTransform>(); rt && rt->isActiveAndEnabled()) {
            const Rect r = toCanvas(rt->screenRect());
            // The first matching case wins, so a button with an enabled Image is drawn as an
            // image.
            if (o.name() == "MiniMapCanvas") {
                canvas.textureRect(r, "minimap", {1, 1, 1, 1});
            } else if (auto* img = o.getComponent<Image>(); img && img->isActiveAndEnabled()) {
                // The image's outline in its colour, its fill as a faint panel: the world stays
                // in view behind full-screen panels.
                Color c = img->color;
                c.a *= 0.8f;
                outline(r, c);
                Rect filled = r;
                filled.width *= img->fillAmount();
                // c.a already carries the 0.8, so an opaque image fills at 0.18 * 0.8 = 0.144
                // alpha.
                canvas.fillRect(filled, {c.r * 0.3f, c.g * 0.3f, c.b * 0.35f, 0.18f * c.a});
            } else if (auto* b = o.getComponent<Button>(); b && b->isActiveAndEnabled()) {
                canvas.fillRect(r, {0.12f, 0.14f, 0.18f, 0.35f});
                outline(r, {0.95f, 0.75f, 0.2f, 0.9f});
            } else if (auto* s = o.getComponent<Slider>(); s && s->isActiveAndEnabled()) {
                canvas.fillRect(r, {0.1f, 0.1f, 0.1f, 0.5f});
                const float span = s->maxValue - s->minValue;
                // An empty range reads as 0 instead of dividing by zero; 4 between 2 and 10 gives
                // 0.25.
                const float f = span > 0 ? (s->value() - s->minValue) / span : 0;
                canvas.fillRect({r.x, r.y, r.width * clampf(f, 0, 1), r.height},
                                {0.3f, 0.8f, 0.35f, 0.85f});
            }
        }
        // Outside the RectTransform test, so children of an object without one are still visited.
        for (const GameObject* child : o.children()) visit(*child);
    }
};

}  // namespace

void UiCanvas::imageQuad(const std::array<Vec2, 4>& c, const std::array<Vec2, 4>&, const Image&,
                         Color tint) {
    // fillRect takes only upright boxes, so a rotated quad becomes the box around its corners.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    fillRect({x0, y0, x1 - x0, y1 - y0}, tint);
}

void SimpleUiPainter::paint(Engine& engine, UiCanvas& canvas) {
    const Device& d = engine.device();
    if (d.screenWidth() <= 0 || d.screenHeight() <= 0) return;
    Painter p{canvas, static_cast<float>(canvas.width()) / static_cast<float>(d.screenWidth()),
              static_cast<float>(canvas.height()) / static_cast<float>(d.screenHeight())};
    for (const GameObject* root : engine.roots()) p.visit(*root);
}

}  // namespace gw
