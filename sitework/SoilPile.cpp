// The soil lies on interior samples only, where every sample stands for the same volume of
// ground, so moving height from one sample to another keeps the volume exactly; each pass moves
// soil from a sample to its lower neighbours in proportion to how far each lies below the
// repose slope, never more than the soil the sample holds.
#include "sitework/SoilPile.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine.h"
#include "platform/store.h"

namespace {

// Cells around a drop point that the soil may spread over, on each side.
constexpr int kReach = 16;
// The largest area the loose soil of one level may cover, in cells along a side.
constexpr int kMaxSide = 160;
// Metres of movement per pass below which the soil counts as settled.
constexpr float kSettledMetres = 0.001f;
// Metres of loose soil that show it fully in the paint.
constexpr float kFullPaintMetres = 0.1f;
// A pass moves at most this share of the largest excess, so no neighbour overshoots.
constexpr float kShare = 0.45f;

struct Neighbour {
    int dc, dr;
    bool diagonal;
};
constexpr std::array<Neighbour, 8> kNeighbours = {{{1, 0, false},
                                                   {-1, 0, false},
                                                   {0, 1, false},
                                                   {0, -1, false},
                                                   {1, 1, true},
                                                   {-1, 1, true},
                                                   {1, -1, true},
                                                   {-1, -1, true}}};

}  // namespace

gw::TerrainData* SoilPile::data() {
    gw::Terrain* t = gw::Terrain::active(engine());
    return t ? &t->terrainData() : nullptr;
}

void SoilPile::Start() {
    repose = engine().store().getString("Mode_selection") == "RainyMode" ? reposeWet : reposeDry;
}

bool SoilPile::Cover(int col, int row) {
    gw::TerrainData* d = data();
    if (!d) return false;
    const int last = d->heightmapResolution() - 2;  // the map's edge samples stay out
    if (last < 1) return false;
    int x0 = std::clamp(col - kReach, 1, last), x1 = std::clamp(col + kReach, 1, last);
    int y0 = std::clamp(row - kReach, 1, last), y1 = std::clamp(row + kReach, 1, last);
    if (area_.width > 0) {
        if (area_.contains(col, row) && col - kReach / 2 >= area_.x &&
            col + kReach / 2 < area_.x + area_.width && row - kReach / 2 >= area_.y &&
            row + kReach / 2 < area_.y + area_.height)
            return true;
        x0 = std::min(x0, area_.x);
        y0 = std::min(y0, area_.y);
        x1 = std::max(x1, area_.x + area_.width - 1);
        y1 = std::max(y1, area_.y + area_.height - 1);
    }
    if (x1 - x0 + 1 > kMaxSide || y1 - y0 + 1 > kMaxSide) return false;
    if (dirty_) Publish();
    const Area old = area_;
    const std::vector<float> oldLoose = std::move(loose_);
    const gw::AlphaBlock oldPaint = std::move(paintUnder_);
    const int oldPaintX = paintX_, oldPaintY = paintY_;

    area_ = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    heights_ = d->getHeights(area_.x, area_.y, area_.width, area_.height);
    loose_.assign(static_cast<std::size_t>(area_.width) * area_.height, 0.0f);
    for (int r = 0; r < old.height; ++r)
        for (int c = 0; c < old.width; ++c)
            loose_[static_cast<std::size_t>(old.y + r - area_.y) * area_.width + old.x + c -
                   area_.x] = oldLoose[static_cast<std::size_t>(r) * old.width + c];

    // The paint under the soil, kept as it was before any soil lay on it.
    const gw::Vec3 size = d->size();
    const float cells = static_cast<float>(d->heightmapResolution() - 1);
    const int aw = d->alphamapWidth(), ah = d->alphamapHeight();
    auto alphaCell = [&](int sample, int count) {
        return std::clamp(static_cast<int>(std::floor(static_cast<float>(sample) / cells *
                                                      static_cast<float>(count))),
                          0, count - 1);
    };
    if (aw > 0 && ah > 0 && size.x > 0 && size.z > 0) {
        paintX_ = alphaCell(area_.x, aw);
        paintY_ = alphaCell(area_.y, ah);
        const int pw = alphaCell(area_.x + area_.width, aw) - paintX_ + 1;
        const int ph = alphaCell(area_.y + area_.height, ah) - paintY_ + 1;
        paintUnder_ = d->getAlphamaps(paintX_, paintY_, pw, ph);
        for (int r = 0; r < oldPaint.height; ++r)
            for (int c = 0; c < oldPaint.width; ++c)
                for (int l = 0; l < oldPaint.layers && l < paintUnder_.layers; ++l)
                    paintUnder_.at(oldPaintY + r - paintY_, oldPaintX + c - paintX_, l) =
                        oldPaint.at(r, c, l);
    }
    return true;
}

double SoilPile::Deposit(gw::Vec3 world, double volume) {
    gw::TerrainData* d = data();
    if (!d || !(volume > 0)) return 0;
    const gw::Vec3 local = world - gw::Terrain::active(engine())->position();
    const float cells = static_cast<float>(d->heightmapResolution() - 1);
    const gw::Vec3 size = d->size();
    if (size.x <= 0 || size.z <= 0 || size.y <= 0) return 0;
    const float fx = std::clamp(local.x / size.x, 0.0f, 1.0f) * cells;
    const float fz = std::clamp(local.z / size.z, 0.0f, 1.0f) * cells;
    const int col = static_cast<int>(std::lround(fx)), row = static_cast<int>(std::lround(fz));
    if (!Cover(col, row)) return 0;
    heights_ = d->getHeights(area_.x, area_.y, area_.width, area_.height);
    // A narrow heap under the pour: a quarter in the middle, the rest around it.
    const double total = volume / d->sampleVolume();
    static constexpr float kKernel[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    double added = 0;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            const int c = std::clamp(col + dc, area_.x, area_.x + area_.width - 1) - area_.x;
            const int r = std::clamp(row + dr, area_.y, area_.y + area_.height - 1) - area_.y;
            float& h = heights_.at(r, c);
            const float before = h;
            h = std::min(1.0f, static_cast<float>(h + total * kKernel[dr + 1][dc + 1] / 16.0));
            const float rose = h - before;
            loose_[static_cast<std::size_t>(r) * area_.width + c] += rose;
            added += rose;
        }
    settled_ = false;
    dirty_ = true;
    Publish();
    return added * d->sampleVolume();
}

float SoilPile::Relax() {
    gw::TerrainData* d = data();
    if (!d || area_.width < 3 || area_.height < 3) return 0;
    const gw::Vec3 size = d->size();
    if (size.y <= 0) return 0;
    const float cells = static_cast<float>(d->heightmapResolution() - 1);
    const float dx = size.x / cells, dz = size.z / cells;
    const float slope = std::tan(repose * 3.14159265f / 180.0f);
    std::array<float, kNeighbours.size()> talus{};
    for (std::size_t k = 0; k < kNeighbours.size(); ++k) {
        const Neighbour& n = kNeighbours[k];
        const float run = n.diagonal ? std::sqrt(dx * dx + dz * dz) : (n.dc != 0 ? dx : dz);
        talus[k] = slope * run / size.y;
    }
    const int w = area_.width;
    float moved = 0;
    std::array<float, kNeighbours.size()> excess{};
    // The area's border ring takes soil but gives none, so no soil leaves the area.
    for (int r = 1; r < area_.height - 1; ++r)
        for (int c = 1; c < w - 1; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * w + c;
            const float soil = loose_[i];
            if (soil <= 0) continue;
            const float h = heights_.values[i];
            float sum = 0, largest = 0;
            for (std::size_t k = 0; k < kNeighbours.size(); ++k) {
                const float below =
                    h - heights_.at(r + kNeighbours[k].dr, c + kNeighbours[k].dc) - talus[k];
                excess[k] = below > 0 ? below : 0;
                sum += excess[k];
                largest = std::max(largest, excess[k]);
            }
            if (largest <= 0) continue;
            const float move = std::min(soil, kShare * largest);
            heights_.values[i] = h - move;
            loose_[i] = soil - move;
            float given = 0;
            std::size_t lastK = 0;
            for (std::size_t k = 0; k < kNeighbours.size(); ++k) {
                if (excess[k] <= 0) continue;
                lastK = k;
            }
            for (std::size_t k = 0; k < kNeighbours.size(); ++k) {
                if (excess[k] <= 0) continue;
                // The last share takes what rounding left over, so nothing is lost.
                const float share = k == lastK ? move - given : move * excess[k] / sum;
                given += share;
                const std::size_t j =
                    static_cast<std::size_t>(r + kNeighbours[k].dr) * w + c + kNeighbours[k].dc;
                heights_.values[j] += share;
                loose_[j] += share;
            }
            moved = std::max(moved, move);
        }
    if (moved > 0) dirty_ = true;
    return moved * size.y;
}

bool SoilPile::Settle(int passes) {
    for (int p = 0; p < passes && !settled_; ++p)
        if (Relax() < kSettledMetres) settled_ = true;
    return settled_;
}

void SoilPile::Clear() {
    area_ = {};
    heights_ = {};
    loose_.clear();
    paintUnder_ = {};
    settled_ = true;
    dirty_ = false;
}

float SoilPile::looseAt(int row, int col) const {
    if (!area_.contains(col, row)) return 0;
    const float f = loose_[static_cast<std::size_t>(row - area_.y) * area_.width + col - area_.x];
    const gw::Terrain* t = gw::Terrain::active(engine());
    return t ? f * t->terrainData().size().y : 0;
}

void SoilPile::Publish() {
    gw::TerrainData* d = data();
    if (!d || area_.width <= 0) return;
    d->setHeights(area_.x, area_.y, heights_);
    Paint();
    dirty_ = false;
}

void SoilPile::Paint() {
    gw::TerrainData* d = data();
    if (!d || paintUnder_.width <= 0 || paintUnder_.layers <= 0) return;
    const int layer = std::clamp(sandLayer, 0, paintUnder_.layers - 1);
    const float cells = static_cast<float>(d->heightmapResolution() - 1);
    gw::AlphaBlock out = paintUnder_;
    for (int r = 0; r < out.height; ++r)
        for (int c = 0; c < out.width; ++c) {
            // The sample nearest the middle of the paint cell.
            const float mx = (static_cast<float>(paintX_ + c) + 0.5f) /
                             static_cast<float>(d->alphamapWidth()) * cells;
            const float mz = (static_cast<float>(paintY_ + r) + 0.5f) /
                             static_cast<float>(d->alphamapHeight()) * cells;
            const float soil =
                looseAt(static_cast<int>(std::lround(mz)), static_cast<int>(std::lround(mx)));
            const float w = std::clamp(soil / kFullPaintMetres, 0.0f, 1.0f);
            if (w <= 0) continue;
            for (int l = 0; l < out.layers; ++l)
                out.at(r, c, l) = out.at(r, c, l) * (1 - w) + (l == layer ? w : 0.0f);
        }
    d->setAlphamaps(paintX_, paintY_, out);
}

void SoilPile::Update() {
    if (settled_ || engine().time().deltaTime <= 0) return;
    gw::TerrainData* d = data();
    if (!d || area_.width <= 0) return;
    // The bucket may have dug into the soil since the last frame.
    heights_ = d->getHeights(area_.x, area_.y, area_.width, area_.height);
    Settle(passesPerFrame);
    Publish();
}

void SoilPile::Describe(gw::ClassBuilder<SoilPile>& c) {
    GW_FIELD(c, reposeDry);
    GW_FIELD(c, reposeWet);
    GW_FIELD(c, sandLayer);
    GW_FIELD(c, passesPerFrame);
    GW_FIELD(c, repose);
}
