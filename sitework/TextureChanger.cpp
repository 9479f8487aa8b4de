// Weights are neither clamped nor renormalised: repeated frames keep pushing layer 1 up and the
// others down, and the terrain store keeps them as written.
#include "sitework/TextureChanger.h"

#include "sitework/ExcavatorDigging.h"

void TextureChanger::Start() {
    auto* terrain = gw::Terrain::active(engine());
    if (!terrain) return;
    tData = terrain->sharedData();
    yRes = tData->alphamapHeight();
    xRes = tData->alphamapWidth();
    layers = tData->alphamapLayers();
    craterData = tex.pixels;
    saved = tData->getAlphamaps(0, 0, xRes, yRes);
}

void TextureChanger::Update() {
    if (!ExcavatorDigging::isdigg || !tData) return;
    const int w = tex.width;
    const int h = tex.height;
    // The hit point is a world position; the map starts at the terrain's corner, where this
    // object (the terrain's) stands.
    const gw::Vec3 hit = ExcavatorDigging::hitPoint - transform().position();
    const CraterStamp::Block b = CraterStamp::BlockAt(hit, tData->size(), xRes, yRes, w, h);
    if (b.width <= 0 || b.height <= 0) return;
    gw::AlphaBlock weights = tData->getAlphamaps(b.x, b.y, b.width, b.height);
    const int n = weights.layers;
    const std::size_t pixels = craterData.size();
    // Local indices keep the loop in registers; the fields end as the loop leaves them.
    int row = 0, col = 0, layer = 0;
    for (row = 0; row < b.height; ++row) {
        for (col = 0; col < b.width; ++col) {
            const std::size_t p = static_cast<std::size_t>(col) + static_cast<std::size_t>(row) * w;
            if (p >= pixels) continue;
            const float a = craterData[p].a;
            float* cell = &weights.at(row, col, 0);
            for (layer = 0; layer < n; ++layer)
                cell[layer] = layer == kPaintLayer ? cell[layer] + a : cell[layer] - a;
        }
    }
    x = row;
    y = col;
    z = layer;
    tData->setAlphamaps(b.x, b.y, weights);
}

void TextureChanger::OnApplicationQuit() {
    // Without a terrain there is nothing that could have been painted.
    if (!tData) return;
    tData->setAlphamaps(0, 0, saved);
}

void TextureChanger::Describe(gw::ClassBuilder<TextureChanger>& c) {
    GW_FIELD(c, xRes);
    GW_FIELD(c, yRes);
    GW_FIELD(c, x);
    GW_FIELD(c, y);
    GW_FIELD(c, z);
    GW_FIELD(c, layers);
}
