// The widget pass's quads.
#include "backends/passes/widget_batch.h"

#include <algorithm>

namespace gw {

void WidgetBatch::clear(int width, int height) {
    width_ = width;
    height_ = height;
    pending_.clear();
    last_ = 0;
    lastIsScreenFill_ = false;
    flat_ = false;
}

void WidgetBatch::flatten() const {
    if (flat_) return;
    vertices_.clear();
    runs_.clear();
    for (const Pending& p : pending_) {
        runs_.push_back({p.texture, vertices_.size(), p.vertices.size(), p.mode});
        vertices_.insert(vertices_.end(), p.vertices.begin(), p.vertices.end());
    }
    flat_ = true;
}

const std::vector<SpriteVertex>& WidgetBatch::vertices() const {
    flatten();
    return vertices_;
}

const std::vector<WidgetBatch::Run>& WidgetBatch::runs() const {
    flatten();
    return runs_;
}

bool WidgetBatch::coversScreen(const std::array<Vec2, 4>& c) const {
    // An upright rectangle from the bottom left corner to the top right one.
    const bool upright =
        c[0].x == c[1].x && c[2].x == c[3].x && c[0].y == c[3].y && c[1].y == c[2].y;
    return upright && std::min(c[0].x, c[2].x) <= 0 && std::min(c[0].y, c[2].y) <= 0 &&
           std::max(c[0].x, c[2].x) >= static_cast<float>(width_) &&
           std::max(c[0].y, c[2].y) >= static_cast<float>(height_);
}

void WidgetBatch::add(const std::array<Vec2, 4>& c, const std::array<Vec2, 4>& uv, Color colour,
                      unsigned texture, int mode, bool flat) {
    if (colour.a <= 0) return;
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    if (x1 <= 0 || y1 <= 0 || x0 >= static_cast<float>(width_) ||
        y0 >= static_cast<float>(height_) || x0 >= x1 || y0 >= y1)
        return;
    const bool screenFill = (flat || mode == kPlain) && coversScreen(c);
    flat_ = false;
    if (screenFill && colour.a >= 1) {
        clear(width_, height_);  // nothing drawn before shows through
    } else if (screenFill && lastIsScreenFill_) {
        // Two see-through fills of the whole screen, one over the other, as one: the picture
        // keeps (1 - a1)(1 - a2) of itself and gets the rest from the two colours. (A fill of
        // the whole screen overlaps everything, so the last one is the last run's last quad.)
        std::vector<SpriteVertex>& verts = pending_.back().vertices;
        SpriteVertex* last = &verts[verts.size() - 6];
        const float a1 = last->a, a2 = colour.a;
        const float a = 1 - (1 - a1) * (1 - a2);
        const float w1 = a1 * (1 - a2) / a, w2 = a2 / a;
        for (int i = 0; i < 6; ++i) {
            SpriteVertex& v = last[i];
            v.r = v.r * w1 + colour.r * w2;
            v.g = v.g * w1 + colour.g * w2;
            v.b = v.b * w1 + colour.b * w2;
            v.a = a;
        }
        return;
    }
    if (mode == kPlain) texture = 0;
    // The earliest place it may go: the last run of its kind that nothing after overlaps.
    const Box box{x0, y0, x1, y1};
    auto overlaps = [&box](const Box& o) {
        return box.x0 < o.x1 && o.x0 < box.x1 && box.y0 < o.y1 && o.y0 < box.y1;
    };
    std::size_t to = pending_.size();
    for (std::size_t r = pending_.size(); r-- > 0;) {
        const Pending& p = pending_[r];
        if (p.texture == texture && p.mode == mode) {
            to = r;
            break;
        }
        if (std::any_of(p.boxes.begin(), p.boxes.end(), overlaps)) break;
    }
    if (to == pending_.size()) pending_.push_back({texture, mode, {}, {}});
    Pending& run = pending_[to];
    auto v = [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        return SpriteVertex{c[k].x,   c[k].y,   0,        uv[k].x, uv[k].y,
                            colour.r, colour.g, colour.b, colour.a};
    };
    const SpriteVertex q[6] = {v(0), v(1), v(2), v(0), v(2), v(3)};
    run.vertices.insert(run.vertices.end(), std::begin(q), std::end(q));
    run.boxes.push_back(box);
    last_ = to;
    lastIsScreenFill_ = screenFill;
}

}  // namespace gw
