// The haul road's line and its paint on the terrain.
#include "content/SiteRoad.h"

#include <algorithm>
#include <cmath>

namespace {

// Dug earth (layer 1) is left to the digging, so a freshly dug spot stands out in the yard.
constexpr int kGravelLayer = 2;
constexpr int kSandLayer = 3;
// The wheels' tracks: two bands this far either side of the road's middle, a little lighter.
constexpr float kTrackOffset = 1.2f;
constexpr float kTrackHalfWidth = 0.5f;
constexpr float kTrackShade = 0.3f;
// The shoulders: packed sand and grit between the gravel and the grass.
constexpr float kShoulderSand = 0.7f;

gw::Vec2 flat(gw::Vec3 v) {
    return {v.x, v.z};
}

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Lays `w` of layer `layer` over a cell's weights, the others giving way.
void lay(float* cell, int layers, int layer, float w) {
    if (layer >= layers || w <= 0) return;
    for (int k = 0; k < layers; ++k) cell[k] = cell[k] * (1 - w) + (k == layer ? w : 0.0f);
}

}  // namespace

std::vector<gw::Vec2> haulRoadLine(const LevelSite& site) {
    std::vector<gw::Vec2> line{flat(site.start.position)};
    for (gw::Vec3 c : site.checkpoints) line.push_back(flat(c));
    if (site.parking) line.push_back(flat(site.parking->position));
    return line;
}

float haulRoadLength(const std::vector<gw::Vec2>& line) {
    float sum = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) sum += (line[i + 1] - line[i]).length();
    return sum;
}

float distanceToSegment(gw::Vec2 p, gw::Vec2 a, gw::Vec2 b) {
    const gw::Vec2 d = b - a;
    const float len2 = d.x * d.x + d.y * d.y;
    const float t =
        len2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2, 0.0f, 1.0f) : 0;
    return (p - (a + d * t)).length();
}

float distanceToRoad(const std::vector<gw::Vec2>& line, gw::Vec2 p) {
    if (line.empty()) return 1e9f;
    if (line.size() == 1) return (p - line[0]).length();
    float d = 1e9f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        d = std::min(d, distanceToSegment(p, line[i], line[i + 1]));
    return d;
}

void paintHaulRoad(const TerrainSpec& spec, const LevelSite& site, SiteTerrainMaps& maps) {
    const std::vector<gw::Vec2> line = haulRoadLine(site);
    if (line.empty() || maps.alphaWidth <= 0 || maps.alphaHeight <= 0) return;
    const gw::Vec3 corner = terrainCorner(spec, site);
    const float cellX = spec.size.x / static_cast<float>(maps.alphaWidth);
    const float cellZ = spec.size.z / static_cast<float>(maps.alphaHeight);
    const float reach = std::max(kRoadHalfWidth + kRoadShoulder, kYardRadius) + 1;
    // Only the cells around the road: its line's box, widened.
    float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
    for (gw::Vec2 p : line) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        z0 = std::min(z0, p.y);
        z1 = std::max(z1, p.y);
    }
    const auto cellOf = [](float metres, float cell, int count) {
        return static_cast<int>(
            std::clamp(std::floor(metres / cell), 0.0f, static_cast<float>(count - 1)));
    };
    const gw::Vec3 o = site.origin - corner;  // the origin in terrain-local metres
    const int c0 = cellOf(o.x + x0 - reach, cellX, maps.alphaWidth);
    const int c1 = cellOf(o.x + x1 + reach, cellX, maps.alphaWidth);
    const int r0 = cellOf(o.z + z0 - reach, cellZ, maps.alphaHeight);
    const int r1 = cellOf(o.z + z1 + reach, cellZ, maps.alphaHeight);
    const gw::Vec2 yards[2] = {line.front(), line.back()};
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            const gw::Vec2 p{(static_cast<float>(col) + 0.5f) * cellX - o.x,
                             (static_cast<float>(row) + 0.5f) * cellZ - o.z};
            float* cell = &maps.alphas[(static_cast<std::size_t>(row) * maps.alphaWidth + col) *
                                       static_cast<std::size_t>(maps.layers)];
            float yard = 0;
            for (gw::Vec2 y : yards)
                yard = std::max(yard, smooth((kYardRadius - (p - y).length()) / 2));
            const float d = distanceToRoad(line, p);
            const float shoulder = smooth((kRoadHalfWidth + kRoadShoulder - d) / kRoadShoulder);
            lay(cell, maps.layers, kSandLayer, shoulder * kShoulderSand);
            const float gravel = std::max(yard, smooth((kRoadHalfWidth - d) / 1.0f));
            lay(cell, maps.layers, kGravelLayer, gravel * 0.9f);
            const float track = smooth((kTrackHalfWidth - std::fabs(d - kTrackOffset)) * 2);
            lay(cell, maps.layers, kSandLayer, gravel * track * kTrackShade);
        }
}
