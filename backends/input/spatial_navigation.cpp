// Distances are measured between edges, not middles, so a wide control (a settings row) and a
// small one beside it (its arrow) both count as straight ahead of the controls above them.
#include "backends/input/spatial_navigation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace gw::nav {

namespace {

// A rectangle seen along a direction: `along` grows in the direction, `across` is the other axis.
struct Span {
    float alongLow, alongHigh, acrossLow, acrossHigh;
    float alongMid() const { return (alongLow + alongHigh) / 2; }
    float acrossMid() const { return (acrossLow + acrossHigh) / 2; }
};

Span spanOf(Rect r, Direction d) {
    switch (d) {
        case Direction::Right:
            return {r.x, r.x + r.width, r.y, r.y + r.height};
        case Direction::Left:
            return {-(r.x + r.width), -r.x, r.y, r.y + r.height};
        case Direction::Up:
            return {r.y, r.y + r.height, r.x, r.x + r.width};
        case Direction::Down:
            break;
    }
    return {-(r.y + r.height), -r.y, r.x, r.x + r.width};
}

bool finite(Rect r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

// How well a candidate suits: lower is better.
struct Score {
    bool offBeam = false;  // shares no row or column with the current control
    float distance = 0;
    float drift = 0;  // of the middles across the direction, to break ties
    bool operator<(const Score& o) const {
        if (offBeam != o.offBeam) return !offBeam;
        if (distance != o.distance) return distance < o.distance;
        return drift < o.drift;
    }
};

}  // namespace

std::optional<std::size_t> nearest(const std::vector<Rect>& rects, std::size_t from, Direction d) {
    if (from >= rects.size() || !finite(rects[from])) return std::nullopt;
    const Span here = spanOf(rects[from], d);
    std::optional<std::size_t> best;
    Score bestScore;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (i == from || !finite(rects[i]) || rects[i].width <= 0 || rects[i].height <= 0) continue;
        const Span there = spanOf(rects[i], d);
        // Beyond the middle, and not reaching back behind the current control.
        if (there.alongMid() <= here.alongMid() + 0.5f || there.alongHigh <= here.alongHigh)
            continue;
        const float gapAlong = std::max(0.0f, there.alongLow - here.alongHigh);
        const float gapAcross =
            std::max({0.0f, there.acrossLow - here.acrossHigh, here.acrossLow - there.acrossHigh});
        // Off to a side, only what lies wholly beyond the current control: Right on a wide
        // row does not climb to the row above.
        if (gapAcross > 0 && gapAlong <= 0) continue;
        // Off to a side costs twice what straight ahead does.
        Score s{gapAcross > 0, gapAlong + 2 * gapAcross,
                std::fabs(there.acrossMid() - here.acrossMid())};
        if (!best || s < bestScore) {
            best = i;
            bestScore = s;
        }
    }
    return best;
}

std::vector<std::size_t> readingOrder(const std::vector<Rect>& rects) {
    std::vector<std::size_t> order(rects.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    auto midY = [&](std::size_t i) { return rects[i].y + rects[i].height / 2; };
    auto midX = [&](std::size_t i) { return rects[i].x + rects[i].width / 2; };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return midY(a) > midY(b); });
    // Rows from the top: each takes the rectangles whose middles lie close to its first one's.
    for (std::size_t start = 0; start < order.size();) {
        const std::size_t first = order[start];
        std::size_t end = start + 1;
        while (end < order.size()) {
            const std::size_t i = order[end];
            const float half = std::min(rects[first].height, rects[i].height) / 2;
            if (!(std::fabs(midY(first) - midY(i)) < half)) break;
            ++end;
        }
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(start),
                         order.begin() + static_cast<std::ptrdiff_t>(end),
                         [&](std::size_t a, std::size_t b) { return midX(a) < midX(b); });
        start = end;
    }
    return order;
}

}  // namespace gw::nav
