// Each frame of digging reads and writes only the stamp's block, so its cost does not grow with
// the terrain's resolution.
#include "sitework/CraterStamp.h"

#include <algorithm>
#include <cmath>

#include "sitework/ExcavatorDigging.h"
#include "sitework/ExcavatorToolsWorking.h"
#include "sitework/SoilLedger.h"

CraterStamp::Texture CraterStamp::Texture::FromAlpha(int width, int height,
                                                     const std::vector<float>& alpha) {
    Texture t;
    t.width = std::max(0, width);
    t.height = std::max(0, height);
    t.pixels.assign(static_cast<std::size_t>(t.width) * t.height, gw::Color{1, 1, 1, 0});
    for (std::size_t k = 0; k < t.pixels.size() && k < alpha.size(); ++k) t.pixels[k].a = alpha[k];
    return t;
}

namespace {

// The point's fraction along one side of the terrain, 0 for a side of no length.
float fractionAlong(float coordinate, float side) {
    if (side == 0.0f) return 0.0f;
    const float t = coordinate / side;
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    return t < 1.0f ? t : 1.0f;
}

// One axis of the block: the centre cell clamped so the stamp is centred where it can be,
// then the start kept inside the map (an odd stamp would otherwise reach one cell past it).
void axisSpan(float fraction, int res, int size, int& start, int& span) {
    res = std::max(0, res);
    size = std::max(0, size);
    int c = static_cast<int>(fraction * static_cast<float>(res));
    const int half = size / 2;
    c = std::max(c, half);
    c = std::min(c, res - half);
    span = std::min(size, res);
    start = std::clamp(c - half, 0, res - span);
}

}  // namespace

CraterStamp::Block CraterStamp::BlockAt(gw::Vec3 point, gw::Vec3 size, int xRes, int yRes, int w,
                                        int h) {
    Block b;
    axisSpan(fractionAlong(point.x, size.x), xRes, w, b.x, b.width);
    axisSpan(fractionAlong(point.z, size.z), yRes, h, b.y, b.height);
    return b;
}

void CraterStamp::Start() {
    auto* terrain = gw::Terrain::active(engine());
    if (!terrain) return;
    tData = terrain->sharedData();
    xRes = tData->heightmapResolution();
    yRes = tData->heightmapResolution();
    saved = tData->getHeights(0, 0, xRes, yRes);
    craterData = DiggTexture.pixels;
}

void CraterStamp::Update() {
    if (!ExcavatorDigging::isdigg || !tData) return;
    engine().log("isdig : True");
    const int w = DiggTexture.width;
    const int h = DiggTexture.height;
    // The hit point is a world position; the map starts at the terrain's corner, where this
    // object (the terrain's) stands.
    const gw::Vec3 hit = ExcavatorDigging::hitPoint - transform().position();
    const Block b = BlockAt(hit, tData->size(), xRes, yRes, w, h);
    if (b.width <= 0 || b.height <= 0) return;
    gw::HeightBlock heights = tData->getHeights(b.x, b.y, b.width, b.height);
    const double before = tData->volume(b.x, b.y, b.width, b.height);
    const std::size_t pixels = craterData.size();
    // Local indices keep the loop in registers; the fields end as the loop leaves them.
    int row = 0, col = 0;
    for (row = 0; row < b.height; ++row) {
        for (col = 0; col < b.width; ++col) {
            const std::size_t p = static_cast<std::size_t>(col) + static_cast<std::size_t>(row) * w;
            if (p >= pixels) continue;
            heights.at(row, col) = heights.at(row, col) - craterData[p].a * DepthofDigg;
        }
    }
    i = row;
    j = col;
    tData->setHeights(b.x, b.y, heights);
    // Measured after the write, so heights the map held at its floor count as they stand.
    if (auto* ledger = SoilLedger::instance.get())
        ledger->Dug(before - tData->volume(b.x, b.y, b.width, b.height),
                    ExcavatorToolsWorking::isShovelUp, ExcavatorDigging::hitPoint);
}

float CraterStamp::OriginalHeight(gw::Vec3 world) const {
    if (!tData || saved.width < 2 || saved.height < 2) return world.y;
    const gw::Vec3 size = tData->size();
    const gw::Vec3 local = world - transform().position();
    auto sample = [](float at, float side, int count) {
        if (!(side > 0)) return 0;
        const float f = std::clamp(at / side, 0.0f, 1.0f) * static_cast<float>(count - 1);
        return std::clamp(static_cast<int>(std::lround(f)), 0, count - 1);
    };
    const int col = sample(local.x, size.x, saved.width);
    const int row = sample(local.z, size.z, saved.height);
    return transform().position().y + saved.at(row, col) * size.y;
}

void CraterStamp::Restore() {
    if (!tData) {
        engine().log("ni set hua");
        return;
    }
    tData->setHeights(0, 0, saved);
    if (auto* ledger = SoilLedger::instance.get()) ledger->GroundRestored();
}

void CraterStamp::OnDisable() {
    Restore();
}

void CraterStamp::OnApplicationQuit() {
    Restore();
}

void CraterStamp::Describe(gw::ClassBuilder<CraterStamp>& c) {
    GW_FIELD(c, DepthofDigg);
    GW_FIELD(c, xRes);
    GW_FIELD(c, yRes);
    GW_FIELD(c, i);
    GW_FIELD(c, j);
}
