// The terrain's paint as a colour picture.
#include "backends/terrain_paint.h"

#include <algorithm>
#include <cmath>

#include "backends/render_math.h"

namespace gw {

namespace {

// Rounds to the nearest step instead of cutting off: 0.5 gives 127.5 + 0.5 = 128. The clamp comes
// first because a float outside 0..255 has no defined conversion to a byte.
std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

}  // namespace

// Value noise in four independent channels, four bytes a pixel: random values on a coarse lattice,
// blended smoothly between its points, plus a per-pixel hash for the finer detail.
std::vector<std::uint8_t> grainPixels(int size) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
    for (int ch = 0; ch < 4; ++ch) {
        const int cells = ch == 2 ? 64 : (ch == 0 ? 16 : 32);
        auto lattice = [&](int x, int y) {
            // Wrapping makes the picture tile: in the last column ix + 1 equals `cells`, which
            // reads column 0 again, so the right edge blends into the left.
            x = (x % cells + cells) % cells;
            y = (y % cells + cells) % cells;
            const auto ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y);
            return hash01(ux * 73856093u ^ uy * 19349663u ^
                          static_cast<std::uint32_t>(ch) * 83492791u);
        };
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float fx = static_cast<float>(x) * cells / size;
                const float fy = static_cast<float>(y) * cells / size;
                const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                const float u = fx - ix, v = fy - iy;
                // Smoothstep weights have zero slope at 0 and 1, so the lattice lines don't show
                // as creases.
                const float su = u * u * (3 - 2 * u), sv = v * v * (3 - 2 * v);
                const float n =
                    (lattice(ix, iy) * (1 - su) + lattice(ix + 1, iy) * su) * (1 - sv) +
                    (lattice(ix, iy + 1) * (1 - su) + lattice(ix + 1, iy + 1) * su) * sv;
                // A second, finer octave.
                const float fine =
                    hash01(static_cast<std::uint32_t>((x * 7 + y * 131) ^ (ch * 977)));
                const float value = ch == 2 ? 0.6f * n + 0.4f * fine : 0.8f * n + 0.2f * fine;
                px[(static_cast<std::size_t>(y) * size + x) * 4 + static_cast<std::size_t>(ch)] =
                    static_cast<std::uint8_t>(std::clamp(value, 0.f, 1.f) * 255.f);
            }
    }
    return px;
}

TerrainPaint::TerrainPaint() {
    // The grass's grain is seen from afar and baked at two texels a cell: its channel at a
    // quarter of the picture's size, as a mipmap level would hold it.
    const std::vector<std::uint8_t> grain = grainPixels(kGrainSize);
    // Each coarse texel averages a 4 x 4 block of the second channel into 0..1, hence the division
    // by 255 * 16. kGrainSize must be a multiple of 4, or x / 4 would run past the end of a coarse
    // row.
    coarseSize_ = kGrainSize / 4;
    coarse_.assign(static_cast<std::size_t>(coarseSize_) * coarseSize_, 0);
    for (int y = 0; y < kGrainSize; ++y)
        for (int x = 0; x < kGrainSize; ++x)
            coarse_[static_cast<std::size_t>(y / 4 * coarseSize_ + x / 4)] +=
                grain[(static_cast<std::size_t>(y) * kGrainSize + x) * 4 + 1] / (255.f * 16.f);
}

float TerrainPaint::coarseGrain(float x, float z) const {
    // Bilinear and wrapping, as a repeating texture is read.
    const float fx = x * kCoarseGrainScale * static_cast<float>(coarseSize_) - 0.5f;
    // The half texel is taken off because a texel's value holds at its middle, not at its corner.
    const float fz = z * kCoarseGrainScale * static_cast<float>(coarseSize_) - 0.5f;
    const float x0 = std::floor(fx), z0 = std::floor(fz);
    const float u = fx - x0, v = fz - z0;
    auto at = [&](float cx, float cz) {
        // The remainder of a negative number is negative in C++, so the size is added and the
        // remainder taken again: with 64 texels, -1 becomes 63.
        const int ix = ((static_cast<int>(cx) % coarseSize_) + coarseSize_) % coarseSize_;
        const int iz = ((static_cast<int>(cz) % coarseSize_) + coarseSize_) % coarseSize_;
        return coarse_[static_cast<std::size_t>(iz * coarseSize_ + ix)];
    };
    return (at(x0, z0) * (1 - u) + at(x0 + 1, z0) * u) * (1 - v) +
           (at(x0, z0 + 1) * (1 - u) + at(x0 + 1, z0 + 1) * u) * v;
}

int TerrainPaint::width(int level) const {
    return levels_[static_cast<std::size_t>(level)].width;
}

int TerrainPaint::height(int level) const {
    return levels_[static_cast<std::size_t>(level)].height;
}

// The pointer holds until the next bakeAll, which rebuilds the levels; bake writes into the same
// storage.
const std::uint8_t* TerrainPaint::pixels(int level) const {
    return levels_[static_cast<std::size_t>(level)].rgba.data();
}

std::array<std::uint8_t, 4> TerrainPaint::texel(int level, int x, int y) const {
    const Level& l = levels_[static_cast<std::size_t>(level)];
    const std::size_t i = (static_cast<std::size_t>(y) * l.width + x) * 4;
    return {l.rgba[i], l.rgba[i + 1], l.rgba[i + 2], l.rgba[i + 3]};
}

// Maps a rectangle of level 0 to the texels it touches on a smaller level. The last texel is
// shifted, not the width: x 3, width 2 covers texels 3 and 4, which fall in texels 1 and 2 of
// level 1.
TexelRect TerrainPaint::atLevel(const TexelRect& r, int level) const {
    if (r.empty()) return {};
    const int x0 = r.x >> level, y0 = r.y >> level;
    // Halving drops an odd last column: widths go 6, 3, 1, and texel 5 >> 2 is 1, outside level 2.
    // The limit cuts it off, and the result may have no width, which downsample takes as nothing
    // to do.
    const int x1 = std::min(width(level), ((r.x + r.width - 1) >> level) + 1);
    const int y1 = std::min(height(level), ((r.y + r.height - 1) >> level) + 1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void TerrainPaint::bakeAll(const TerrainData& data) {
    const int w = std::max(1, data.alphamapWidth() * kTexelsPerCell);
    const int h = std::max(1, data.alphamapHeight() * kTexelsPerCell);
    levels_.clear();
    // Each side halves down to 1 and stays there until the other arrives: 8 x 2, 4 x 1, 2 x 1, 1 x
    // 1. An empty map still gets one zeroed texel.
    for (int lw = w, lh = h;; lw = std::max(1, lw / 2), lh = std::max(1, lh / 2)) {
        levels_.push_back(
            {lw, lh, std::vector<std::uint8_t>(static_cast<std::size_t>(lw) * lh * 4)});
        if (lw == 1 && lh == 1) break;
    }
    // The levels must exist at their final size first, since bake returns early when level 0
    // doesn't match the map.
    bake(data, {0, 0, data.alphamapWidth(), data.alphamapHeight()});
}

// Repaints the texels that the changed cells can affect and returns them as a level 0 rectangle,
// empty if nothing was painted. Layer colours are read afresh here, but texels outside the
// rectangle keep the old ones until they are baked again.
TexelRect TerrainPaint::bake(const TerrainData& data, const DirtyRect& cells) {
    const int alphaW = data.alphamapWidth(), alphaH = data.alphamapHeight();
    for (std::size_t l = 0; l < colours_.size(); ++l)
        colours_[l] =
            l < data.layerColors.size()
                ? Vec3{data.layerColors[l].r, data.layerColors[l].g, data.layerColors[l].b}
                : kLayerColours[l];
    // After the map changes size, bakeAll has to run before this can paint again.
    if (levels_.empty() || width(0) != std::max(1, alphaW * kTexelsPerCell) ||
        height(0) != std::max(1, alphaH * kTexelsPerCell) || alphaW <= 0 || alphaH <= 0 ||
        cells.empty())
        return {};
    // A texel reads the weights of the cells around its middle: one cell more on each side.
    const long long cx0 = std::max<long long>(0, static_cast<long long>(cells.x) - 1);
    const long long cy0 = std::max<long long>(0, static_cast<long long>(cells.y) - 1);
    const long long cx1 =
        std::min<long long>(alphaW, static_cast<long long>(cells.x) + cells.width + 1);
    const long long cy1 =
        std::min<long long>(alphaH, static_cast<long long>(cells.y) + cells.height + 1);
    if (cx0 >= cx1 || cy0 >= cy1) return {};
    const TexelRect r{
        static_cast<int>(cx0) * kTexelsPerCell, static_cast<int>(cy0) * kTexelsPerCell,
        static_cast<int>(cx1 - cx0) * kTexelsPerCell, static_cast<int>(cy1 - cy0) * kTexelsPerCell};
    // The weights those texels read: one cell beyond them again, clipped to the map.
    const int bx0 = std::max(0, static_cast<int>(cx0) - 1);
    const int by0 = std::max(0, static_cast<int>(cy0) - 1);
    const int bx1 = std::min(alphaW, static_cast<int>(cx1) + 1);
    const int by1 = std::min(alphaH, static_cast<int>(cy1) + 1);
    const AlphaBlock weights = data.getAlphamaps(bx0, by0, bx1 - bx0, by1 - by0);
    bakeTexels(weights, bx0, by0, r, data.size(), alphaW, alphaH);
    // Levels go in ascending order because each is averaged from the one before it.
    for (int level = 1; level < levels(); ++level) downsample(level, atLevel(r, level));
    return r;
}

void TerrainPaint::bakeTexels(const AlphaBlock& weights, int blockX, int blockY, const TexelRect& r,
                              Vec3 size, int alphaW, int alphaH) {
    Level& out = levels_[0];
    // Only the first four layers are painted; with fewer, the remaining weights stay 0.
    const int layers = std::min(weights.layers, 4);
    const float metresX = size.x / static_cast<float>(out.width);
    const float metresZ = size.z / static_cast<float>(out.height);
    for (int ty = r.y; ty < r.y + r.height; ++ty)
        for (int tx = r.x; tx < r.x + r.width; ++tx) {
            // The texel's middle in weight cells (a cell's weight holds at its middle), read
            // bilinear with the map's edge repeated beyond it.
            const float ax = (static_cast<float>(tx) + 0.5f) / kTexelsPerCell - 0.5f;
            const float ay = (static_cast<float>(ty) + 0.5f) / kTexelsPerCell - 0.5f;
            // Floor, not a cast, which would round towards zero: at two texels a cell, texel 0
            // gives -0.25, so the cell is -1 and the fraction 0.75. Both neighbours then clamp to
            // cell 0.
            const float fx = std::floor(ax), fy = std::floor(ay);
            const float u = ax - fx, v = ay - fy;
            const int x0 = std::clamp(static_cast<int>(fx), 0, alphaW - 1);
            const int x1 = std::clamp(static_cast<int>(fx) + 1, 0, alphaW - 1);
            const int y0 = std::clamp(static_cast<int>(fy), 0, alphaH - 1);
            const int y1 = std::clamp(static_cast<int>(fy) + 1, 0, alphaH - 1);
            std::array<float, 4> w{};
            float total = 0;
            for (int l = 0; l < layers; ++l) {
                auto at = [&](int x, int y) {
                    // The block starts at (blockX, blockY), so map coordinates are shifted into
                    // it; the row comes first.
                    return std::clamp(weights.at(y - blockY, x - blockX, l), 0.f, 1.f);
                };
                const float value = (at(x0, y0) * (1 - u) + at(x1, y0) * u) * (1 - v) +
                                    (at(x0, y1) * (1 - u) + at(x1, y1) * u) * v;
                w[static_cast<std::size_t>(l)] = value;
                total += value;
            }
            // Weights are scaled to add up to 1, so 0.5 and 0.25 become 2/3 and 1/3 and the
            // brightness doesn't follow their sum. Where almost nothing is painted, the first
            // layer takes all, which also avoids dividing by zero.
            if (total > 0.001f) {
                for (float& value : w) value /= total;
            } else {
                w = {1, 0, 0, 0};
            }
            // Grain of 0..1 becomes a factor of 0.85 to 1.15, applied to the first layer only. It
            // is sampled by position on the whole terrain, so a partial bake matches the texels
            // around it.
            const float grass =
                0.85f + 0.3f * coarseGrain((static_cast<float>(tx) + 0.5f) * metresX,
                                           (static_cast<float>(ty) + 0.5f) * metresZ);
            Vec3 colour;
            float fine = 0;
            for (std::size_t l = 0; l < 4; ++l) {
                colour += colours_[l] * (w[l] * (l == 0 ? grass : 1.f));
                fine += kFineGrain[l] * w[l];
            }
            std::uint8_t* p = &out.rgba[(static_cast<std::size_t>(ty) * out.width + tx) * 4];
            p[0] = byte(colour.x);
            p[1] = byte(colour.y);
            p[2] = byte(colour.z);
            // The fourth byte is not opacity: it holds the layers' kFineGrain values blended by
            // weight.
            p[3] = byte(fine);
        }
}

// Averages the level above into the given texels, all four channels alike. The level above must
// already be up to date there.
void TerrainPaint::downsample(int level, const TexelRect& r) {
    const Level& from = levels_[static_cast<std::size_t>(level - 1)];
    Level& to = levels_[static_cast<std::size_t>(level)];
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            for (int c = 0; c < 4; ++c) {
                // The 2 x 2 texels below (fewer at an odd edge).
                int sum = 0, n = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // The clamp acts only when a side is already one texel long: that texel is
                        // then read twice, and the average still comes out right.
                        const int sx = std::min(x * 2 + dx, from.width - 1);
                        const int sy = std::min(y * 2 + dy, from.height - 1);
                        sum += from.rgba[(static_cast<std::size_t>(sy) * from.width + sx) * 4 +
                                         static_cast<std::size_t>(c)];
                        ++n;
                    }
                // Adding half of n rounds to nearest: 10, 10, 11, 11 sum to 42, and 44 / 4 gives
                // 11. Plain division would give 10 and darken the picture a little at each level.
                to.rgba[(static_cast<std::size_t>(y) * to.width + x) * 4 +
                        static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + n / 2) / n);
            }
}

}  // namespace gw
