/*
 * Holds a square grid of heights and a grid of layer weights in flat row-major arrays, and answers
 * reads, writes, volume and height queries on them. Writes are clipped to the map, while block
 * reads repeat the edge cells for what lies outside it. Each write or relayout of either grid also
 * grows a dirty rectangle, which a take call hands out and clears, and adds a numbered journal
 * entry that editsSince replays. Terrain wraps a shared TerrainData, places it in the world and
 * registers itself as an engine service while enabled.
 */
#include "platform/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gw {

namespace {
int clampi(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// The cells [first, last) of a block's `count` cells from `base` that lie on a map of `size`
// cells (first == last when none do). Worked out in 64 bits: no base or count overflows.
struct Span {
    int first, last;
};
// With size 10, base -3 and count 5 give [3, 5), which are map cells 0 and 1; base 8 gives [0, 2),
// cells 8 and 9. A block wholly left of the map gives first == last == count, one wholly right
// gives 0 and 0, so the block readers fill it from the correct edge.
Span onMap(int base, int count, int size) {
    const std::int64_t b = base, n = std::max(0, count);
    const std::int64_t first = std::clamp<std::int64_t>(-b, 0, n);
    const std::int64_t last = std::clamp<std::int64_t>(std::int64_t{size} - b, first, n);
    return {static_cast<int>(first), static_cast<int>(last)};
}

// The map's row (or column) nearest to cell `base + offset`, without overflowing.
int nearestOnMap(int base, int offset, int size) {
    return static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{base} + offset, 0, std::int64_t{size} - 1));
}
}  // namespace

// Grows to the bounding box of both rectangles, so cells between two distant edits count as dirty
// too: a 2x2 at (0,0) plus a 1x1 at (5,5) becomes 6x6. An empty rectangle must take the new one as
// is, or its own x and y would be pulled into the box.
void DirtyRect::add(int x0, int y0, int w, int h) {
    if (w <= 0 || h <= 0) return;
    if (empty()) {
        x = x0;
        y = y0;
        width = w;
        height = h;
        return;
    }
    int x1 = std::max(x + width, x0 + w);
    int y1 = std::max(y + height, y0 + h);
    x = std::min(x, x0);
    y = std::min(y, y0);
    width = x1 - x;
    height = y1 - y;
}

TerrainData::TerrainData(int resolution, Vec3 size, int alphamapResolution, int alphamapLayers) {
    size_ = size;
    setHeightmapResolution(resolution);
    setAlphamapLayout(alphamapResolution, alphamapResolution, alphamapLayers);
}

void TerrainData::setHeightmapResolution(int resolution) {
    // At least 2 samples a side, so there is always one whole cell: other methods divide by
    // resolution_ - 1 and read cell resolution_ - 2.
    resolution_ = std::max(2, resolution);
    heights_.assign(static_cast<std::size_t>(resolution_) * resolution_, 0.f);
    // The old rectangle was measured on the old grid and may reach past the new one, so it is
    // dropped before the whole map is marked.
    dirtyHeights_ = {};
    dirtyHeights_.add(0, 0, resolution_, resolution_);
    journal(true, {0, 0, resolution_, resolution_});
    ++layoutVersion_;
}

void TerrainData::setSize(Vec3 size) {
    // The 0 comes first in each max so that a NaN size also ends up as 0. Heights are stored as
    // fractions of size_.y, so the grid itself needs no change.
    size_ = Vec3{std::max(0.f, size.x), std::max(0.f, size.y), std::max(0.f, size.z)};
    ++layoutVersion_;
}

HeightBlock TerrainData::getHeights(int xBase, int yBase, int width, int height) const {
    HeightBlock block;
    block.width = std::max(0, width);
    block.height = std::max(0, height);
    std::vector<float>& out = block.values;
    out.reserve(static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height));
    // Each row is filled once, without clearing first: the columns left of the map repeat its
    // first cell, those inside are one run, those right of it repeat its last cell.
    const auto [inside0, inside1] = onMap(xBase, block.width, resolution_);
    for (int r = 0; r < block.height; ++r) {
        const int row = nearestOnMap(yBase, r, resolution_);
        const float* src = &heights_[static_cast<std::size_t>(row) * resolution_];
        out.insert(out.end(), static_cast<std::size_t>(inside0), src[0]);
        // The pointers are formed only when some column lies on the map, since xBase can otherwise
        // be far outside the row.
        if (inside1 > inside0) out.insert(out.end(), src + xBase + inside0, src + xBase + inside1);
        out.insert(out.end(), static_cast<std::size_t>(block.width - inside1),
                   src[resolution_ - 1]);
    }
    return block;
}

// `block.values` must hold width * height values, row by row. Cells off the map are skipped, and a
// block with no cell on it leaves no dirty mark or journal entry and calls no listener.
void TerrainData::setHeights(int xBase, int yBase, const HeightBlock& block) {
    // Only the part of the block that lies on the map is written.
    const auto [c0, c1] = onMap(xBase, block.width, resolution_);
    const auto [r0, r1] = onMap(yBase, block.height, resolution_);
    if (c0 >= c1 || r0 >= r1) return;
    for (int r = r0; r < r1; ++r) {
        const float* src = &block.values[static_cast<std::size_t>(r) * block.width];
        float* dst = &heights_[static_cast<std::size_t>(yBase + r) * resolution_ + xBase];
        for (int c = c0; c < c1; ++c) {
            const float v = src[c];
            // NaN becomes 0: a height must stay inside the height range.
            dst[c] = v >= 0.f ? (v <= 1.f ? v : 1.f) : 0.f;
        }
    }
    const DirtyRect written{xBase + c0, yBase + r0, c1 - c0, r1 - r0};
    dirtyHeights_.add(written.x, written.y, written.width, written.height);
    journal(true, written);
    // Listeners run last, so they already see the new heights and the journal entry. They must not
    // add or remove listeners from inside the call, as that changes the list being walked.
    for (HeightEditListener* l : listeners_.list) l->heightsEdited(written);
}

// The volume under one full-share sample at height 1: cell area times the height range. With 5
// samples a side and a size of 8 x 10 x 8, a cell is 2 x 2 and the result is 40.
double TerrainData::sampleVolume() const {
    const double cells = resolution_ - 1;
    return static_cast<double>(size_.x) / cells * (static_cast<double>(size_.z) / cells) *
           static_cast<double>(size_.y);
}

double TerrainData::volume() const {
    return volume(0, 0, resolution_, resolution_);
}

// Samples on the map's border count half and corners a quarter, as they have fewer cells around
// them. At resolution 3 with all heights 1, the rows sum to 2 each and the total is 1 + 2 + 1 = 4,
// the number of cells. Shares depend on the map's border and not the rectangle's, so rectangles
// that tile the map add up to its whole volume, bar rounding.
double TerrainData::volume(int xBase, int yBase, int width, int height) const {
    const auto [c0, c1] = onMap(xBase, width, resolution_);
    const auto [r0, r1] = onMap(yBase, height, resolution_);
    const int last = resolution_ - 1;
    double sum = 0;
    for (int r = r0; r < r1; ++r) {
        const int row = yBase + r;
        const float* src = &heights_[static_cast<std::size_t>(row) * resolution_];
        double rowSum = 0;
        for (int c = c0; c < c1; ++c) {
            const int col = xBase + c;
            const double share = (col == 0 || col == last) ? 0.5 : 1.0;
            rowSum += share * src[col];
        }
        sum += ((row == 0 || row == last) ? 0.5 : 1.0) * rowSum;
    }
    return sum * sampleVolume();
}

// Null and repeated listeners are ignored, so one edit calls a listener once. Only the pointer is
// kept: a listener must be removed before it is destroyed.
void TerrainData::addHeightListener(HeightEditListener* listener) {
    auto& list = listeners_.list;
    if (listener && std::find(list.begin(), list.end(), listener) == list.end())
        list.push_back(listener);
}

void TerrainData::removeHeightListener(HeightEditListener* listener) {
    auto& list = listeners_.list;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

// Gives the stored fraction, not yet scaled by size_.y; coordinates off the map read the nearest
// edge sample.
float TerrainData::height(int row, int col) const {
    return heights_[static_cast<std::size_t>(clampi(row, 0, resolution_ - 1)) * resolution_ +
                    clampi(col, 0, resolution_ - 1)];
}

float TerrainData::interpolatedHeight(float localX, float localZ) const {
    const float cellX = size_.x / static_cast<float>(resolution_ - 1);
    const float cellZ = size_.z / static_cast<float>(resolution_ - 1);
    float fx = cellX > 0 ? localX / cellX : 0.f;
    float fz = cellZ > 0 ? localZ / cellZ : 0.f;
    const float maxIndex = static_cast<float>(resolution_ - 1);
    // Non-finite values must go before the cast to int below, which is undefined for them.
    fx = std::isfinite(fx) ? clampf(fx, 0.f, maxIndex) : 0.f;
    fz = std::isfinite(fz) ? clampf(fz, 0.f, maxIndex) : 0.f;
    // On the far edge the last cell is used with u = 1: at resolution 5, fx = 4 gives col 3, so
    // col + 1 stays on the map.
    int col = std::min(static_cast<int>(fx), resolution_ - 2);
    int row = std::min(static_cast<int>(fz), resolution_ - 2);
    const float u = fx - static_cast<float>(col), v = fz - static_cast<float>(row);
    const float h00 = height(row, col), h10 = height(row, col + 1);
    const float h01 = height(row + 1, col), h11 = height(row + 1, col + 1);
    // The collider splits each cell along the diagonal from (0,0) to (1,1).
    float h;
    // At u = 0.75, v = 0.25 this weighs h00 by 0.25, h10 by 0.5 and h11 by 0.25; h01 plays no
    // part. Both branches agree on the diagonal, so the surface has no step there.
    if (u >= v)
        h = h00 + (h10 - h00) * u + (h11 - h10) * v;
    else
        h = h00 + (h01 - h00) * v + (h11 - h01) * u;
    return h * size_.y;
}

void TerrainData::setAlphamapLayout(int width, int height, int layers) {
    alphaWidth_ = std::max(1, width);
    alphaHeight_ = std::max(1, height);
    layers_ = std::max(1, layers);
    alphas_.assign(static_cast<std::size_t>(alphaWidth_) * alphaHeight_ * layers_, 0.f);
    // A cell's layer weights lie side by side, so stepping by layers_ visits layer 0 of each cell:
    // the new map is fully layer 0. The minimum of one layer also keeps this loop moving.
    for (std::size_t i = 0; i < alphas_.size(); i += static_cast<std::size_t>(layers_))
        alphas_[i] = 1.f;
    dirtyAlphas_ = {};
    dirtyAlphas_.add(0, 0, alphaWidth_, alphaHeight_);
    journal(false, {0, 0, alphaWidth_, alphaHeight_});
}

AlphaBlock TerrainData::getAlphamaps(int x, int y, int width, int height) const {
    AlphaBlock block;
    block.width = std::max(0, width);
    block.height = std::max(0, height);
    block.layers = layers_;
    const auto L = static_cast<std::size_t>(layers_);
    std::vector<float>& out = block.values;
    out.reserve(static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height) * L);
    // Each row is filled once, without clearing first: the cells left of the map repeat its
    // first cell, those inside are one run, those right of it repeat its last cell.
    const auto [inside0, inside1] = onMap(x, block.width, alphaWidth_);
    for (int r = 0; r < block.height; ++r) {
        const int row = nearestOnMap(y, r, alphaHeight_);
        const float* mapRow = &alphas_[static_cast<std::size_t>(row) * alphaWidth_ * L];
        const float* last = mapRow + static_cast<std::size_t>(alphaWidth_ - 1) * L;
        for (int c = 0; c < inside0; ++c) out.insert(out.end(), mapRow, mapRow + L);
        if (inside1 > inside0)
            out.insert(out.end(), mapRow + static_cast<std::size_t>(x + inside0) * L,
                       mapRow + static_cast<std::size_t>(x + inside1) * L);
        for (int c = inside1; c < block.width; ++c) out.insert(out.end(), last, last + L);
    }
    return block;
}

// Only the layers both sides have are written: a 2-layer block on a 4-layer map leaves layers 2
// and 3 as they were. Weights are stored as given, neither clamped nor rescaled to sum to 1.
void TerrainData::setAlphamaps(int x, int y, const AlphaBlock& block) {
    const auto [c0, c1] = onMap(x, block.width, alphaWidth_);
    const auto [r0, r1] = onMap(y, block.height, alphaHeight_);
    const int n = std::min(block.layers, layers_);
    if (c0 >= c1 || r0 >= r1 || n <= 0) return;
    for (int r = r0; r < r1; ++r) {
        const float* src =
            &block.values[(static_cast<std::size_t>(r) * block.width + c0) * block.layers];
        float* dst = &alphas_[(static_cast<std::size_t>(y + r) * alphaWidth_ + (x + c0)) * layers_];
        if (n == layers_ && n == block.layers) {
            // Same layout on both sides: the row's run is one copy.
            std::copy(src, src + static_cast<std::size_t>(c1 - c0) * n, dst);
            continue;
        }
        // Each side steps by its own layer count, which keeps the cells aligned when the counts
        // differ.
        for (int c = c0; c < c1; ++c, src += block.layers, dst += layers_)
            std::copy(src, src + n, dst);
    }
    dirtyAlphas_.add(x + c0, y + r0, c1 - c0, r1 - r0);
    journal(false, {x + c0, y + r0, c1 - c0, r1 - r0});
}

// Serials rise by one per edit without gaps, which editsSince relies on to work out the oldest
// entry from the journal's size.
void TerrainData::journal(bool heights, const DirtyRect& cells) {
    journal_.push_back({++editSerial_, heights, cells});
    if (journal_.size() > kEditJournal) journal_.pop_front();
}

// Appends the edits made after `serial` to `out`, oldest first, without clearing it. False means
// some were already dropped, and `out` is untouched: the caller has to reread the whole map.
bool TerrainData::editsSince(std::uint64_t serial, std::vector<TerrainEdit>& out) const {
    if (serial >= editSerial_) return true;
    // The journal holds serials editSerial_ - size + 1 .. editSerial_.
    const std::uint64_t oldestKept = editSerial_ - journal_.size() + 1;
    // With editSerial_ 10 and 4 entries, 7 is the oldest kept: a caller at 6 gets 7 to 10, but one
    // at 5 has lost edit 6.
    if (serial + 1 < oldestKept) return false;
    for (const TerrainEdit& e : journal_)
        if (e.serial > serial) out.push_back(e);
    return true;
}

// Taking clears the rectangle, so this suits a single consumer; several readers can each follow
// editsSince with their own serial.
DirtyRect TerrainData::takeDirtyHeights() {
    return std::exchange(dirtyHeights_, DirtyRect{});
}
DirtyRect TerrainData::takeDirtyAlphamaps() {
    return std::exchange(dirtyAlphas_, DirtyRect{});
}

Terrain::Terrain() : data_(std::make_shared<TerrainData>()) {}
Terrain::Terrain(std::shared_ptr<TerrainData> data)
    : data_(data ? std::move(data) : std::make_shared<TerrainData>()) {}

void Terrain::setTerrainData(std::shared_ptr<TerrainData> data) {
    // Null is ignored, as in the constructor, so data_ can be used without a check.
    if (data) data_ = std::move(data);
}

// Uses only the offset from the terrain's position; rotation and scale have no effect, and
// worldPosition.y is ignored.
float Terrain::sampleHeight(Vec3 worldPosition) const {
    const Vec3 corner = position();
    return data_->interpolatedHeight(worldPosition.x - corner.x, worldPosition.z - corner.z) +
           corner.y;
}

void Terrain::OnEnable() {
    engine().setService<Terrain>(this);
}

void Terrain::OnDisable() {
    // Another terrain enabled later may have taken over the service, and must keep it when this
    // one is disabled.
    if (engine().service<Terrain>() == this) engine().setService<Terrain>(nullptr);
}

}  // namespace gw
