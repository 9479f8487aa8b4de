// The horizon ring: pieces set round the site at fixed steps with a little scatter from the
// level's number, each standing on the terrain where it falls (or on the terrain's edge beyond
// it), so every level has the same horizon every time.
#include "content/SiteHorizon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "content/SceneKit.h"
#include "content/SiteRoad.h"
#include "content/SiteTerrain.h"
#include "platform/visuals.h"

namespace {

// The ring's inner and outer radius: past every site fence, inside the terrain's half width
// of 250 m (the hills of the hills skyline stand beyond it).
constexpr float kInner = 200;
constexpr float kOuter = 240;

class Dice {
public:
    explicit Dice(int seed) : state_(static_cast<std::uint32_t>(seed) * 747796405u + 2891336453u) {}
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    float between(float a, float b) { return a + (b - a) * next(); }

private:
    std::uint32_t state_;
};

struct Pieces {
    gw::MeshData box = gw::makeShapeMesh(gw::MeshShape::Box);
    // Seen only from afar: as few facets as the cones (the round shape's 320 triangles made
    // the ring of trees 100,000 triangles a frame).
    // The horizon's few thousand trees and the mesh pass's time go together: 3 x 6 balls and
    // 5-sided cones keep the ring near 10,000 triangles.
    gw::MeshData ball = gw::makeSphereMesh(3, 6);
    gw::MeshData cone = gw::makeTaperedCylinderMesh(0, 5);
    gw::MeshData trunk = gw::makeTaperedCylinderMesh(0.7f, 4);
};

// Ground height (relative to the site's flat ground) under a point of the site's plane.
float groundAt(const TerrainSpec& spec, const gw::TerrainData& ground, float x, float z) {
    const float lx = std::clamp(x - spec.corner.x, 0.0f, spec.size.x);
    const float lz = std::clamp(z - spec.corner.z, 0.0f, spec.size.z);
    return spec.corner.y + ground.interpolatedHeight(lx, lz);
}

// A tree; only the front row shows its trunk, the rows behind it are crowns over it.
void tree(gw::MeshData& out, const Pieces& p, Dice& d, gw::Vec3 at, bool trunked = true) {
    const float h = d.between(8, 15);
    const float w = h * d.between(0.35f, 0.5f);
    const gw::Color trunk{0.36f, 0.27f, 0.18f, 1};
    if (trunked)
        out.append(p.trunk, at + gw::Vec3{0, h * 0.15f, 0}, {}, {w * 0.12f, h * 0.3f, w * 0.12f},
                   trunk);
    const float shade = d.between(0.8f, 1.1f);
    const gw::Color leaves{0.2f * shade, 0.38f * shade, 0.16f * shade, 1};
    if (d.next() < 0.5f) {
        out.append(p.cone, at + gw::Vec3{0, h * 0.6f, 0}, {}, {w, h * 0.8f, w}, leaves);
    } else {
        out.append(p.ball, at + gw::Vec3{0, h * 0.62f, 0}, {}, {w * 1.3f, h * 0.7f, w * 1.3f},
                   leaves);
    }
}

void block(gw::MeshData& out, const Pieces& p, Dice& d, gw::Vec3 at, float facing) {
    constexpr gw::Color walls[] = {{0.72f, 0.7f, 0.66f, 1},
                                   {0.62f, 0.36f, 0.28f, 1},
                                   {0.82f, 0.78f, 0.68f, 1},
                                   {0.5f, 0.56f, 0.62f, 1}};
    const gw::Color wall = walls[static_cast<std::size_t>(d.next() * 4) % 4];
    const float h = d.between(10, 42), w = d.between(14, 26), depth = d.between(12, 20);
    const gw::Quat turn = gw::Quat::fromEuler({0, facing, 0});
    out.append(p.box, at + gw::Vec3{0, h / 2, 0}, turn, {w, h, depth}, wall);
    // Bands of windows up its face, darker glass.
    const gw::Color glass{0.2f, 0.26f, 0.32f, 1};
    for (float y = 3; y + 2 < h; y += 3.2f)
        out.append(p.box, at + gw::Vec3{0, y, 0}, turn, {w * 0.86f, 1.3f, depth + 0.2f}, glass);
}

void hill(gw::MeshData& out, const Pieces& p, Dice& d, gw::Vec3 at) {
    const float r = d.between(40, 70), h = d.between(18, 34);
    const float shade = d.between(0.85f, 1.05f);
    out.append(p.ball, at, {}, {r * 2, h * 2, r * 1.6f},
               {0.36f * shade, 0.5f * shade, 0.27f * shade, 1});
}

}  // namespace

gw::MeshData makeSiteHorizon(const TerrainSpec& spec, const LevelSite& site,
                             const gw::TerrainData& ground) {
    gw::MeshData out;
    const Pieces pieces;
    Dice d(site.number * 31 + 7);
    const auto on = [&](float angle, float radius) {
        const float x = radius * std::cos(angle), z = radius * std::sin(angle);
        return gw::Vec3{x, groundAt(spec, ground, x, z) - 0.3f, z};
    };
    constexpr float kTurn = 2 * gw::kPi;
    switch (site.look.skyline) {
        case Skyline::Trees:
            // Three rows of trees, the outer ones denser.
            for (int row = 0; row < 3; ++row) {
                const int count = 120 + 50 * row;
                for (int i = 0; i < count; ++i) {
                    const float a = kTurn * (static_cast<float>(i) + d.next()) / count;
                    tree(out, pieces, d, on(a, kInner + 14.0f * row + d.between(-4, 4)), row == 0);
                }
            }
            break;
        case Skyline::Hills:
            for (int i = 0; i < 22; ++i) {
                const float a = kTurn * (static_cast<float>(i) + d.next() * 0.5f) / 22;
                hill(out, pieces, d, on(a, kOuter + d.between(10, 30)));
            }
            for (int i = 0; i < 110; ++i) {
                const float a = kTurn * (static_cast<float>(i) + d.next()) / 110;
                tree(out, pieces, d, on(a, kInner + d.between(-4, 8)));
            }
            break;
        case Skyline::Town:
            for (int i = 0; i < 46; ++i) {
                const float a = kTurn * (static_cast<float>(i) + d.next() * 0.4f) / 46;
                const gw::Vec3 at = on(a, kInner + 18 + d.between(0, 20));
                block(out, pieces, d, at, -a / gw::kDeg2Rad);
            }
            for (int i = 0; i < 70; ++i) {
                const float a = kTurn * (static_cast<float>(i) + d.next()) / 70;
                tree(out, pieces, d, on(a, kInner - 6 + d.between(-3, 3)));
            }
            break;
    }
    return out;
}

void buildSiteHorizon(gw::Engine& e, const TerrainSpec& spec, const LevelSite& site,
                      const gw::TerrainData& ground) {
    gw::GameObject& o = scenekit::object(e, "Horizon");
    o.transform().setPosition(site.origin);
    auto& mr = o.addComponent<gw::MeshRenderer>();
    mr.shape = gw::MeshShape::Custom;
    mr.mesh = std::make_shared<const gw::MeshData>(makeSiteHorizon(spec, site, ground));
    mr.castShadows = false;
}

gw::MeshData makeRoadPuddles(const LevelSite& site) {
    gw::MeshData out;
    const gw::MeshData disc = gw::makeTaperedCylinderMesh(1, 10);
    const std::vector<gw::Vec2> road = haulRoadLine(site);
    Dice d(site.number * 17 + 3);
    constexpr float kEvery = 9;
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        const gw::Vec2 a = road[i], step = road[i + 1] - road[i];
        const float length = step.length();
        if (length < 1) continue;
        const gw::Vec2 dir = step * (1 / length), side{-dir.y, dir.x};
        for (float t = d.between(2, kEvery); t < length;
             t += d.between(kEvery * 0.6f, kEvery * 1.6f)) {
            // In the wheels' ruts, where the water stands.
            const float off = (d.next() < 0.5f ? -1.2f : 1.2f) + d.between(-0.3f, 0.3f);
            const gw::Vec2 p = a + dir * t + side * off;
            bool shaped = false;
            for (const SiteShape& s : site.shapes)
                shaped = shaped || shapeCover(s, p.x, p.y, nullptr) > 0;
            if (shaped) continue;
            const float w = d.between(1.8f, 3.6f);
            out.append(disc, {p.x, 0.03f, p.y}, gw::Quat::fromEuler({0, d.between(0, 180), 0}),
                       {w, 0.02f, w * d.between(0.5f, 0.9f)}, {0.58f, 0.63f, 0.7f, 1});
        }
    }
    return out;
}

namespace {

constexpr float kPuddleDepth = 0.08f;  // water over the hollow's lowest point
constexpr float kPuddleReach = 18.0f;  // metres the ground must rise above it within
constexpr int kPuddleRays = 16;
constexpr std::size_t kMostPuddles = 60;

// How far from `at` the ground first rises above `surface` in each direction, the nearest of
// them; 0 when in some direction it never does within the reach (not a hollow).
float hollowReach(const gw::TerrainData& ground, gw::Vec2 at, float surface) {
    float nearest = kPuddleReach;
    for (int i = 0; i < kPuddleRays; ++i) {
        const float a = 2 * gw::kPi * static_cast<float>(i) / kPuddleRays;
        const gw::Vec2 dir{std::cos(a), std::sin(a)};
        float found = 0;
        for (float r = 0.25f; r <= kPuddleReach; r += 0.25f) {
            const gw::Vec2 p = at + dir * r;
            if (ground.interpolatedHeight(p.x, p.y) > surface) {
                found = r;
                break;
            }
        }
        if (found == 0) return 0;
        nearest = std::fmin(nearest, found);
    }
    return nearest;
}

}  // namespace

std::vector<Puddle> findHollowPuddles(const LevelSite& site, const gw::TerrainData& ground,
                                      gw::Vec3 toSite) {
    const int n = ground.heightmapResolution();
    if (n < 8) return {};
    const gw::Vec3 size = ground.size();
    const float cell = size.x / static_cast<float>(n - 1);
    const float range = size.y;
    // Low points: no sample within two of them lower, looked at every other sample.
    std::vector<Puddle> found;
    for (int row = 2; row + 2 < n; row += 2)
        for (int col = 2; col + 2 < n; col += 2) {
            const float h = ground.height(row, col);
            bool lowest = true;
            for (int dr = -2; dr <= 2 && lowest; ++dr)
                for (int dc = -2; dc <= 2 && lowest; ++dc)
                    lowest = ground.height(row + dr, col + dc) >= h;
            if (!lowest) continue;
            const gw::Vec2 at{static_cast<float>(col) * cell, static_cast<float>(row) * cell};
            const float surface = h * range + kPuddleDepth;
            const float reach = hollowReach(ground, at, surface);
            if (reach < 1.0f) continue;
            // Water stands in a pit's floor but not on a ramp or an embankment, nor where the
            // bucket digs.
            const gw::Vec3 p = gw::Vec3{at.x, 0, at.y} + toSite;
            bool dry = false;
            for (const SiteShape& s : site.shapes)
                dry = dry || (s.kind != ShapeKind::Pit && shapeCover(s, p.x, p.z, nullptr) > 0);
            if (site.digSpot)
                dry =
                    dry || std::hypot(p.x - site.digSpot->x, p.z - site.digSpot->z) < reach + 6.0f;
            if (dry) continue;
            found.push_back({{at.x, surface, at.y}, reach * 0.9f});
        }
    // The nearest to the site's middle, and none overlapping one nearer.
    const auto fromSite = [&](const Puddle& q) {
        const gw::Vec3 p = q.centre + toSite;
        return p.x * p.x + p.z * p.z;
    };
    std::sort(found.begin(), found.end(),
              [&](const Puddle& a, const Puddle& b) { return fromSite(a) < fromSite(b); });
    std::vector<Puddle> kept;
    for (const Puddle& q : found) {
        bool apart = true;
        for (const Puddle& k : kept) {
            const float dx = q.centre.x - k.centre.x, dz = q.centre.z - k.centre.z;
            apart = apart && std::hypot(dx, dz) > q.radius + k.radius;
        }
        if (apart) kept.push_back(q);
        if (kept.size() == kMostPuddles) break;
    }
    return kept;
}

gw::MeshData makeHollowPuddles(const std::vector<Puddle>& puddles) {
    gw::MeshData out;
    const gw::MeshData disc = gw::makeTaperedCylinderMesh(1, 12);
    for (const Puddle& q : puddles)
        out.append(disc, q.centre - gw::Vec3{0, 0.01f, 0}, {}, {q.radius * 2, 0.02f, q.radius * 2},
                   {0.5f, 0.56f, 0.64f, 1});
    return out;
}

gw::MeshData makeSkyClouds(const LevelSite& site) {
    gw::MeshData out;
    const gw::MeshData ball = gw::makeSphereMesh(4, 7);  // far off: few facets
    Dice d(site.number * 13 + 11);
    const gw::Color white{0.98f, 0.98f, 0.97f, 1};
    constexpr int kClouds = 22;
    for (int i = 0; i < kClouds; ++i) {
        const float a = 2 * gw::kPi * (static_cast<float>(i) + d.next()) / kClouds;
        const float r = d.between(200, 340), h = d.between(34, 62);
        const gw::Vec3 middle{r * std::cos(a), h, r * std::sin(a)};
        // A few puffs side by side, the middle ones biggest, flat underneath.
        const int puffs = 3 + static_cast<int>(d.next() * 4);
        const float size = d.between(14, 26);
        for (int k = 0; k < puffs; ++k) {
            const float along = (static_cast<float>(k) - (puffs - 1) / 2.0f) * size * 0.38f;
            const float big = size * (1 - 0.3f * std::fabs(along) / size) * d.between(0.6f, 1.2f);
            const float depth = d.between(-0.25f, 0.25f) * size;
            const gw::Vec3 at{middle.x - std::sin(a) * along + std::cos(a) * depth,
                              middle.y + big * 0.18f,
                              middle.z + std::cos(a) * along + std::sin(a) * depth};
            out.append(ball, at, gw::Quat::fromEuler({0, -a / gw::kDeg2Rad, 0}),
                       {big * 0.9f, big * 0.45f, big * 0.7f}, white);
        }
    }
    return out;
}
