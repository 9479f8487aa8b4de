// Terrain generation: deterministic for a seed, flat where the levels are played.
#include "content/SiteTerrain.h"

#include <algorithm>
#include <cmath>

float flatGroundFraction(const TerrainSpec& spec) {
    return -spec.corner.y / spec.size.y;
}

SiteTerrainMaps generateSiteTerrain(const SiteData& data) {
    const TerrainSpec& t = data.terrain;
    SiteTerrainMaps m;
    m.resolution = t.resolution;
    m.heights.assign(static_cast<std::size_t>(t.resolution) * t.resolution, 0);
    const float base = flatGroundFraction(t);
    const float amp = t.relief / t.size.y;
    const float ph = static_cast<float>(t.seed % 1000) * 0.37f;
    const float cell = t.size.x / static_cast<float>(t.resolution - 1);
    for (int row = 0; row < t.resolution; ++row) {
        for (int col = 0; col < t.resolution; ++col) {
            float x = t.corner.x + col * cell,
                  z = t.corner.z + row * (t.size.z / (t.resolution - 1));
            float nearest = 1e9f;
            for (const auto& l : data.levels) {
                float dx = x - l.origin.x, dz = z - l.origin.z;
                nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
            }
            // Hills fade in over 30 m beyond each site's flat radius.
            float w = std::clamp((nearest - t.flatRadius) / 30.0f, 0.0f, 1.0f);
            float hills = std::sin(x / 23.0f + ph) * std::cos(z / 29.0f - ph) +
                          0.5f * std::sin((x + z) / 11.0f);
            m.heights[static_cast<std::size_t>(row) * t.resolution + col] = base + amp * w * hills;
        }
    }
    m.alphaWidth = m.alphaHeight = t.resolution - 1;
    m.layers = t.paintLayers;
    m.alphas.assign(static_cast<std::size_t>(m.alphaWidth) * m.alphaHeight * m.layers, 0);
    for (int row = 0; row < m.alphaHeight; ++row)
        for (int col = 0; col < m.alphaWidth; ++col) {
            std::size_t i = (static_cast<std::size_t>(row) * m.alphaWidth + col) * m.layers;
            m.alphas[i] = 1;  // grass everywhere; the sites' gravel is painted by the scene
        }
    return m;
}

std::vector<float> makeCraterStamp(int size, float depthFraction) {
    std::vector<float> s(static_cast<std::size_t>(size) * size, 0);
    float c = size / 2.0f;
    for (int r = 0; r < size; ++r)
        for (int q = 0; q < size; ++q) {
            float dx = (q + 0.5f - c) / c, dz = (r + 0.5f - c) / c;
            float d = std::sqrt(dx * dx + dz * dz);
            s[static_cast<std::size_t>(r) * size + q] =
                d < 1 ? -depthFraction * 0.5f * (1 + std::cos(d * 3.14159265f)) : 0;
        }
    return s;
}

std::vector<float> makePaintStamp(int size) {
    std::vector<float> s(static_cast<std::size_t>(size) * size, 0);
    float c = size / 2.0f;
    for (int r = 0; r < size; ++r)
        for (int q = 0; q < size; ++q) {
            float dx = (q + 0.5f - c) / c, dz = (r + 0.5f - c) / c;
            s[static_cast<std::size_t>(r) * size + q] =
                std::clamp(1.2f - std::sqrt(dx * dx + dz * dz), 0.0f, 1.0f);
        }
    return s;
}
