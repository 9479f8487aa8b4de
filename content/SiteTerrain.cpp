// Terrain generation: deterministic for a seed, flat where the level is played, shaped where
// its data says.
#include "content/SiteTerrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/SiteRoad.h"

namespace {

// Turns terrain settings and a level's site into height and paint maps, and makes the stamps used
// for digging. Generation layers its results: hills go over a flat base, then the site's shapes
// are blended in; for paint, grass comes first, then the haul road, then the shapes. The order
// matters because later layers cover earlier ones. Height and paint both take a shape's outline
// from shapeCover, so the dug look matches the dug ground. Three frames are in play: world metres,
// metres relative to the site's origin, and cells counted from the terrain's corner.
constexpr float kDegrees = 3.14159265f / 180.0f;
// Hills fade in over this many metres beyond the site's flat ground.
constexpr float kHillFade = 30;

// Has no clamp, so t must already lie in 0..1; shapeCover ensures this by returning early beyond
// the side.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

float flatGroundFraction(const TerrainSpec& spec) {
    return -spec.corner.y / spec.size.y;
}

gw::Vec3 terrainCorner(const TerrainSpec& spec, const LevelSite& site) {
    return site.origin + spec.corner;
}

// A site's own radius wins even when it is 0, since the test is for presence.
float siteFlatRadius(const TerrainSpec& spec, const LevelSite& site) {
    return site.flatRadius ? *site.flatRadius : spec.flatRadius;
}

// Levels count from 1, so number 1 is index 0. The result refers into `data`, or to a static empty
// site, and must not outlive `data`.
const LevelSite& siteForLevel(const SiteData& data, int number) {
    static const LevelSite bare;
    if (data.levels.empty()) return bare;
    if (number < 1 || static_cast<std::size_t>(number) > data.levels.size())
        return data.levels.front();
    return data.levels[static_cast<std::size_t>(number - 1)];
}

float shapeCover(const SiteShape& s, float x, float z, float* target) {
    // Into the shape's own frame: u across its width, v along its length.
    const float c = std::cos(s.yaw * kDegrees), sn = std::sin(s.yaw * kDegrees);
    const float dx = x - s.position.x, dz = z - s.position.z;
    // At yaw 0 the length runs along z; at yaw 90 v equals dx, so it runs along x.
    const float u = dx * c - dz * sn, v = dx * sn + dz * c;
    // Distance past the footprint on each axis, zero inside it. Combined as a hypotenuse, they
    // give the side rounded corners.
    const float outU = std::max(std::fabs(u) - s.width / 2, 0.0f);
    const float outV = std::max(std::fabs(v) - s.length / 2, 0.0f);
    const float out = std::sqrt(outU * outU + outV * outV);
    // `target` is left unwritten here, so callers must not rely on it when the cover is 0.
    if (out >= s.side) return 0;
    if (target) {
        *target = s.position.y;
        // A ramp climbs along v from position.y to position.y + rise. With length 10 and rise 2, v
        // = 2.5 gives 0.75 of the way, so 1.5 m is added. The clamp keeps the sides past both ends
        // from climbing further.
        if (s.kind == ShapeKind::Ramp)
            *target += s.rise * std::clamp(v / s.length + 0.5f, 0.0f, 1.0f);
    }
    return smooth(1 - out / s.side);
}

// Moves the ground towards the shape's face by its cover: ground 2, face -4 and cover 0.5 give -1.
// Only the sign of the face's height makes a shape dig or raise.
float shapedHeight(const SiteShape& s, float x, float z, float ground) {
    float target = 0;
    const float w = shapeCover(s, x, z, &target);
    if (w == 0) return ground;
    return ground + (target - ground) * w;
}

int shapePaintLayer(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Pit:
            return 1;
        case ShapeKind::Ramp:
            return 2;
        case ShapeKind::Embankment:
            break;
    }
    return -1;
}

SiteTerrainMaps generateSiteTerrain(const TerrainSpec& t, const LevelSite& site) {
    SiteTerrainMaps m;
    m.resolution = t.resolution;
    const auto n = static_cast<std::size_t>(t.resolution);
    m.heights.assign(n * n, 0);
    const float base = flatGroundFraction(t);
    const float amp = t.relief / t.size.y;
    // Shifts the hill waves by seed; seeds 7 and 1007 share a phase of 2.59 and so the same hills.
    const float ph = static_cast<float>(t.seed % 1000) * 0.37f;
    const gw::Vec3 corner = terrainCorner(t, site);
    // Heights are samples on the grid's corners, so n samples span n - 1 cells and the last lies
    // on the far edge. The resolution must be at least 2.
    const float cellX = t.size.x / static_cast<float>(t.resolution - 1);
    const float cellZ = t.size.z / static_cast<float>(t.resolution - 1);
    const float flatRadius = siteFlatRadius(t, site);
    // The hills' separable factors, once per column and per row (in world metres, so the hills
    // are the same wherever a site's terrain is laid).
    std::vector<float> xs(n), zs(n), sinX(n), cosZ(n);
    for (std::size_t i = 0; i < n; ++i) {
        xs[i] = corner.x + static_cast<float>(i) * cellX;
        zs[i] = corner.z + static_cast<float>(i) * cellZ;
        sinX[i] = std::sin(xs[i] / 23.0f + ph);
        cosZ[i] = std::cos(zs[i] / 29.0f - ph);
    }
    for (std::size_t row = 0; row < n; ++row) {
        const float dz = zs[row] - site.origin.z;
        for (std::size_t col = 0; col < n; ++col) {
            const float dx = xs[col] - site.origin.x;
            // Share of the hills let in: with a flat radius of 50, a point 65 m out gets 0.5.
            const float w =
                std::clamp((std::sqrt(dx * dx + dz * dz) - flatRadius) / kHillFade, 0.0f, 1.0f);
            float& h = m.heights[row * n + col];
            if (w == 0) {
                h = base;  // flat site ground: no hills to add
                continue;
            }
            // The last term mixes x and z, so it can't be taken from the per-column and per-row
            // tables.
            const float hills =
                sinX[col] * cosZ[row] + 0.5f * std::sin((xs[col] + zs[row]) / 11.0f);
            h = base + amp * w * hills;
        }
    }
    // The site's shapes, in order, each only over the cells it reaches.
    for (const SiteShape& s : site.shapes) {
        // Half the footprint's diagonal plus the side bounds the shape at any yaw: width 6, length
        // 8 and side 2 reach 7 m.
        const float reach = std::hypot(s.width, s.length) / 2 + s.side;
        const float x0 = site.origin.x + s.position.x - reach - corner.x;
        const float z0 = site.origin.z + s.position.z - reach - corner.z;
        // Clamps before the cast, because converting a negative float to an unsigned index is
        // undefined. The far bounds add one cell to take in the sample beyond the edge.
        const auto first = [&](float metres, float cell) {
            return static_cast<std::size_t>(
                std::clamp(std::floor(metres / cell), 0.0f, static_cast<float>(n - 1)));
        };
        const std::size_t c0 = first(x0, cellX), c1 = first(x0 + 2 * reach + cellX, cellX);
        const std::size_t r0 = first(z0, cellZ), r1 = first(z0 + 2 * reach + cellZ, cellZ);
        for (std::size_t row = r0; row <= r1; ++row)
            for (std::size_t col = c0; col <= c1; ++col) {
                float& h = m.heights[row * n + col];
                // Shapes work in metres above flat ground, so the stored fraction is converted and
                // then converted back. With base 0.25 and a 40 m range, a face at -3 stores 0.175,
                // and nothing can go deeper than 10 m. Reading the current height lets a later
                // shape build on earlier ones.
                const float metres = (h - base) * t.size.y;
                const float shaped =
                    shapedHeight(s, xs[col] - site.origin.x, zs[row] - site.origin.z, metres);
                h = std::clamp(base + shaped / t.size.y, 0.0f, 1.0f);
            }
    }
    // Paint belongs to the cells between height samples, hence one fewer per axis, and is
    // evaluated at cell centres below.
    m.alphaWidth = m.alphaHeight = t.resolution - 1;
    m.layers = t.paintLayers;
    m.alphas.assign(static_cast<std::size_t>(m.alphaWidth) * m.alphaHeight * m.layers, 0);
    for (int row = 0; row < m.alphaHeight; ++row)
        for (int col = 0; col < m.alphaWidth; ++col) {
            std::size_t i = (static_cast<std::size_t>(row) * m.alphaWidth + col) * m.layers;
            // Starts the weights at a sum of 1, which the later blends preserve. Needs at least
            // one paint layer.
            m.alphas[i] = 1;  // grass, but where a shape paints its own ground
        }
    // Must follow the grass fill, which it blends over, and precede the shapes, so that a pit on
    // the road still shows dug earth.
    paintHaulRoad(t, site, m);
    // Pits show dug earth, ramps gravel, each over its footprint and fading over its side.
    const float alphaCellX = t.size.x / static_cast<float>(m.alphaWidth);
    const float alphaCellZ = t.size.z / static_cast<float>(m.alphaHeight);
    const auto layers = static_cast<std::size_t>(m.layers);
    for (const SiteShape& s : site.shapes) {
        const int layer = shapePaintLayer(s.kind);
        // Skips shapes that keep the existing paint, and layers this terrain doesn't have, which
        // would otherwise fade the cell with nothing added.
        if (layer < 0 || layer >= m.layers) continue;
        const float reach = std::hypot(s.width, s.length) / 2 + s.side;
        const float x0 = site.origin.x + s.position.x - reach - corner.x;
        const float z0 = site.origin.z + s.position.z - reach - corner.z;
        const auto cellOf = [](float metres, float cell, int count) {
            return static_cast<int>(
                std::clamp(std::floor(metres / cell), 0.0f, static_cast<float>(count - 1)));
        };
        const int c0 = cellOf(x0, alphaCellX, m.alphaWidth);
        const int c1 = cellOf(x0 + 2 * reach, alphaCellX, m.alphaWidth);
        const int r0 = cellOf(z0, alphaCellZ, m.alphaHeight);
        const int r1 = cellOf(z0 + 2 * reach, alphaCellZ, m.alphaHeight);
        for (int row = r0; row <= r1; ++row)
            for (int col = c0; col <= c1; ++col) {
                const float x = corner.x + (static_cast<float>(col) + 0.5f) * alphaCellX;
                const float z = corner.z + (static_cast<float>(row) + 0.5f) * alphaCellZ;
                const float w = shapeCover(s, x - site.origin.x, z - site.origin.z, nullptr);
                if (w == 0) continue;
                float* cell =
                    &m.alphas[(static_cast<std::size_t>(row) * m.alphaWidth + col) * layers];
                // Scales the old weights down and gives the freed share to the shape's layer:
                // grass 1 at cover 0.25 becomes grass 0.75, shape 0.25.
                for (std::size_t k = 0; k < layers; ++k)
                    cell[k] = cell[k] * (1 - w) + (static_cast<int>(k) == layer ? w : 0.0f);
            }
    }
    return m;
}

// A cosine bowl: full depth at the centre, half at half the radius, level at the rim. Offsets are
// taken at cell centres, so with an even size no cell sits exactly in the middle; at size 4 the
// deepest cells reach about 0.72 of the depth.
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
            // Full paint out to 0.2 of the radius, then a linear fade that still leaves 0.2 at the
            // radius itself, so the paint spreads a little past a crater of equal size.
            s[static_cast<std::size_t>(r) * size + q] =
                std::clamp(1.2f - std::sqrt(dx * dx + dz * dz), 0.0f, 1.0f);
        }
    return s;
}
