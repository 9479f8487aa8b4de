// Terrain generation: deterministic for a seed, flat where the levels are played.
#include "content/SiteTerrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    const auto n = static_cast<std::size_t>(t.resolution);
    // The hills' separable factors, once per column and per row.
    std::vector<float> xs(n), zs(n), sinX(n), cosZ(n);
    for (int i = 0; i < t.resolution; ++i) {
        const auto k = static_cast<std::size_t>(i);
        xs[k] = t.corner.x + i * cell;
        zs[k] = t.corner.z + i * (t.size.z / (t.resolution - 1));
        sinX[k] = std::sin(xs[k] / 23.0f + ph);
        cosZ[k] = std::cos(zs[k] / 29.0f - ph);
    }
    // Farther than `reach` from every site the hills stand at full height, so a row only looks
    // at the sites within `reach` of it along Z (the others are farther than that anyway).
    const float reach = t.flatRadius + 31.0f;
    const float reachSquared = reach * reach;
    const bool prune = reach - t.flatRadius > 30.5f;  // a radius too large to add 31 m to: none
    std::vector<const LevelSite*> near;
    for (std::size_t row = 0; row < n; ++row) {
        const float z = zs[row];
        near.clear();
        for (const auto& l : data.levels)
            if (!prune || std::fabs(z - l.origin.z) < reach) near.push_back(&l);
        for (std::size_t col = 0; col < n; ++col) {
            const float x = xs[col];
            // The nearest site by squared distance: the root of the least square is the least
            // root, so one root per cell gives the same distance.
            float nearest = 1e9f;
            bool farFromAll = false;
            if (!data.levels.empty()) {
                float least = std::numeric_limits<float>::infinity();
                for (const LevelSite* l : near) {
                    float dx = x - l->origin.x, dz = z - l->origin.z;
                    least = std::min(least, dx * dx + dz * dz);
                }
                if (prune && least >= reachSquared)
                    farFromAll = true;
                else
                    nearest = std::min(nearest, std::sqrt(least));
            }
            // Hills fade in over 30 m beyond each site's flat radius.
            float w = farFromAll ? 1.0f : std::clamp((nearest - t.flatRadius) / 30.0f, 0.0f, 1.0f);
            float& h = m.heights[row * n + col];
            if (w == 0) {
                h = base;  // flat site ground: no hills to add
                continue;
            }
            float hills = sinX[col] * cosZ[row] + 0.5f * std::sin((x + z) / 11.0f);
            h = base + amp * w * hills;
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
