// The shipped levels as a level designer checks them: every driving level has a route of its
// own shape, the routes grow longer, their budgets larger and their turns sharper through the
// career, and every prop stands on the ground of its site and clear of the route (a gate is at
// least a checkpoint wide), the checkpoints, the parking zone or drop site, the water and the
// places where machines start, dig or load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/SiteData.h"
#include "content/SiteTerrain.h"

namespace {

// Room a machine has beside a prop along its road: half a checkpoint's width, so the narrowest
// gate between two props is as wide as a checkpoint (5 m).
constexpr float kRouteClearance = 2.5f;
// Room between a prop and a checkpoint, a zone or the water.
constexpr float kZoneClearance = 1;
constexpr float kMarkerClearance = 5;
// A prop's base may sit this far above or below the ground under it.
constexpr float kGroundTolerance = 0.3f;

struct Flat {
    float x, z;
};

Flat flat(gw::Vec3 v) {
    return {v.x, v.z};
}

float distanceToSegment(Flat p, Flat a, Flat b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0;
    t = std::clamp(t, 0.f, 1.f);
    return std::hypot(p.x - (a.x + t * dx), p.z - (a.z + t * dz));
}

float footprintRadius(gw::Vec3 size) {
    return 0.5f * std::hypot(size.x, size.z);
}

// A footprint on the ground: a rectangle of half extents (hx, hz) around its middle, turned by
// yaw degrees as the level data turns props and zones.
struct Rect {
    Flat middle;
    float hx, hz, yaw;
};

Rect footprint(gw::Vec3 position, gw::Vec3 size, float yaw) {
    return {{position.x, position.z}, size.x / 2, size.z / 2, yaw};
}

// A point in the rectangle's own frame (its width along x).
Flat local(const Rect& r, Flat p) {
    const float a = r.yaw * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    const float dx = p.x - r.middle.x, dz = p.z - r.middle.z;
    return {dx * c - dz * s, dx * s + dz * c};
}

Flat world(const Rect& r, Flat q) {
    const float a = r.yaw * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    return {r.middle.x + q.x * c + q.z * s, r.middle.z - q.x * s + q.z * c};
}

std::vector<Flat> corners(const Rect& r) {
    return {world(r, {r.hx, r.hz}), world(r, {-r.hx, r.hz}), world(r, {-r.hx, -r.hz}),
            world(r, {r.hx, -r.hz})};
}

float pointToRect(Flat p, const Rect& r) {
    const Flat q = local(r, p);
    return std::hypot(std::max(0.f, std::fabs(q.x) - r.hx), std::max(0.f, std::fabs(q.z) - r.hz));
}

// Whether the segment crosses the rectangle (clipped against its slabs in its own frame).
bool crosses(Flat a, Flat b, const Rect& r) {
    const Flat p = local(r, a), q = local(r, b);
    float t0 = 0, t1 = 1;
    const float d[2] = {q.x - p.x, q.z - p.z}, o[2] = {p.x, p.z}, h[2] = {r.hx, r.hz};
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(d[k]) < 1e-9f) {
            if (std::fabs(o[k]) > h[k]) return false;
            continue;
        }
        float u = (-h[k] - o[k]) / d[k], v = (h[k] - o[k]) / d[k];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

// Distance from a segment to a rectangle: 0 where they meet, else the nearer of the segment's
// ends to the rectangle and the rectangle's corners to the segment.
float segmentToRect(Flat a, Flat b, const Rect& r) {
    if (crosses(a, b, r)) return 0;
    float d = std::min(pointToRect(a, r), pointToRect(b, r));
    for (Flat c : corners(r)) d = std::min(d, distanceToSegment(c, a, b));
    return d;
}

float rectToRect(const Rect& a, const Rect& b) {
    float d = 1e9f;
    const std::vector<Flat> ca = corners(a), cb = corners(b);
    for (std::size_t i = 0; i < 4; ++i) {
        d = std::min(d, segmentToRect(ca[i], ca[(i + 1) % 4], b));
        d = std::min(d, segmentToRect(cb[i], cb[(i + 1) % 4], a));
    }
    return d;
}

// The route as the player drives it: from the start through every checkpoint to the parking.
std::vector<Flat> route(const LevelSite& l) {
    std::vector<Flat> r{flat(l.start.position)};
    for (gw::Vec3 c : l.checkpoints) r.push_back(flat(c));
    if (l.parking) r.push_back(flat(l.parking->position));
    return r;
}

float routeLength(const std::vector<Flat>& r) {
    float sum = 0;
    for (std::size_t i = 0; i + 1 < r.size(); ++i)
        sum += std::hypot(r[i + 1].x - r[i].x, r[i + 1].z - r[i].z);
    return sum;
}

// Everything that stands on a level's site: its own props, then the dressing laid out round
// its road.
std::vector<SiteProp> standing(const LevelSite& l) {
    std::vector<SiteProp> all = l.props;
    all.insert(all.end(), l.dressing.begin(), l.dressing.end());
    return all;
}

// A level the player drives: a route of some length, not the few metres of a digging level.
constexpr float kDrivingRoute = 30;
// Two routes whose points all lie within this of each other share a shape.
constexpr float kShapeTolerance = 4;

// The route moved to start at the origin and turned so its first leg heads along +Z.
std::vector<Flat> normalised(const std::vector<Flat>& r, bool mirrored) {
    const float dx = r[1].x - r[0].x, dz = r[1].z - r[0].z;
    const float len = std::hypot(dx, dz);
    const float c = dz / len, s = dx / len;
    std::vector<Flat> out;
    for (Flat p : r) {
        const float x = p.x - r[0].x, z = p.z - r[0].z;
        Flat q{x * c - z * s, x * s + z * c};
        if (mirrored) q.x = -q.x;
        out.push_back(q);
    }
    return out;
}

bool sameShape(const std::vector<Flat>& a, const std::vector<Flat>& b) {
    if (a.size() != b.size()) return false;
    for (bool mirrored : {false, true}) {
        const std::vector<Flat> na = normalised(a, false), nb = normalised(b, mirrored);
        bool close = true;
        for (std::size_t i = 0; i < na.size() && close; ++i)
            close = std::hypot(na[i].x - nb[i].x, na[i].z - nb[i].z) <= kShapeTolerance;
        if (close) return true;
    }
    return false;
}

// Ground height in world metres at a world point of a level's terrain (nearest sample).
struct Ground {
    const TerrainSpec& spec;
    const SiteTerrainMaps& maps;
    gw::Vec3 corner;
    bool inside(float x, float z) const {
        return x >= corner.x && z >= corner.z && x <= corner.x + spec.size.x &&
               z <= corner.z + spec.size.z;
    }
    float at(float x, float z) const {
        const int n = maps.resolution;
        const int col = static_cast<int>(std::lround((x - corner.x) / spec.size.x * (n - 1)));
        const int row = static_cast<int>(std::lround((z - corner.z) / spec.size.z * (n - 1)));
        const std::size_t i =
            static_cast<std::size_t>(std::clamp(row, 0, n - 1)) * static_cast<std::size_t>(n) +
            static_cast<std::size_t>(std::clamp(col, 0, n - 1));
        return corner.y + maps.heights[i] * spec.size.y;
    }
};

class ShippedLevels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto r = loadSiteData(defaultSiteDataPath());
        ASSERT_TRUE(r.ok()) << r.error;
        data_ = new SiteData(r.data);
        maps_ = new std::vector<SiteTerrainMaps>;
        for (const LevelSite& l : data_->levels)
            maps_->push_back(generateSiteTerrain(data_->terrain, l));
    }
    static void TearDownTestSuite() {
        delete data_;
        delete maps_;
    }
    static SiteData* data_;
    // The terrain of each level's site, in level order.
    static std::vector<SiteTerrainMaps>* maps_;
};
SiteData* ShippedLevels::data_ = nullptr;
std::vector<SiteTerrainMaps>* ShippedLevels::maps_ = nullptr;

TEST(RouteShapes, TheComparisonSeesThroughMovesTurnsAndMirrors) {
    const std::vector<Flat> zigzag{{0, 0}, {0, 20}, {-25, 40}, {-25, 65}, {5, 80}};
    std::vector<Flat> moved, mirrored, bent = zigzag;
    for (Flat p : zigzag) {
        moved.push_back({p.z + 100, -p.x + 40});  // turned a quarter and moved
        mirrored.push_back({-p.x, p.z});
    }
    bent[3].x = -15;
    EXPECT_TRUE(sameShape(zigzag, moved));
    EXPECT_TRUE(sameShape(zigzag, mirrored));
    EXPECT_FALSE(sameShape(zigzag, bent));
    EXPECT_FALSE(sameShape(zigzag, {zigzag.begin(), zigzag.end() - 1}));
}

TEST_F(ShippedLevels, NoTwoDrivingLevelsShareARouteShape) {
    const auto& levels = data_->levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::vector<Flat> a = route(levels[i]);
        if (routeLength(a) < kDrivingRoute) continue;
        for (std::size_t j = i + 1; j < levels.size(); ++j) {
            const std::vector<Flat> b = route(levels[j]);
            if (routeLength(b) < kDrivingRoute) continue;
            EXPECT_FALSE(sameShape(a, b)) << "levels " << levels[i].number << " and "
                                          << levels[j].number << " share a route shape";
        }
    }
}

// The career's first third drives the shortest routes on average, its last third the longest,
// and the last level's route is the longest of all.
TEST_F(ShippedLevels, RoutesGrowLongerThroughTheCareer) {
    float sums[3] = {}, longest = 0;
    int counts[3] = {};
    for (const LevelSite& l : data_->levels) {
        const float length = routeLength(route(l));
        if (length < kDrivingRoute) continue;
        const int third = std::min(2, (l.number - 1) / 5);
        sums[third] += length;
        ++counts[third];
        longest = std::max(longest, length);
    }
    for (int t = 0; t < 3; ++t) ASSERT_GT(counts[t], 0);
    EXPECT_LT(sums[0] / counts[0], sums[1] / counts[1]);
    EXPECT_LT(sums[1] / counts[1], sums[2] / counts[2]);
    EXPECT_EQ(routeLength(route(data_->levels.back())), longest);
}

// The machine a driving level is played with: the tracked excavator crawls, so its routes are
// compared among themselves.
bool tracked(int level) {
    return level == 2 || level == 5 || level == 9;
}

// Level by level, for each kind of machine: a longer route and a larger budget than the level
// before.
TEST_F(ShippedLevels, EachDrivingLevelIsLongerAndTakesLongerThanTheLastOfItsMachine) {
    for (bool crawler : {false, true}) {
        const LevelSite* last = nullptr;
        for (const LevelSite& l : data_->levels) {
            if (routeLength(route(l)) < kDrivingRoute || tracked(l.number) != crawler) continue;
            ASSERT_TRUE(l.budget.has_value()) << "level " << l.number;
            if (last) {
                EXPECT_GT(routeLength(route(l)), routeLength(route(*last)))
                    << "level " << l.number << " after level " << last->number;
                EXPECT_GT(*l.budget, *last->budget)
                    << "level " << l.number << " after level " << last->number;
            }
            last = &l;
        }
    }
}

// The sharpest turn of a route (degrees between one leg's heading and the next).
float sharpestTurn(const std::vector<Flat>& r) {
    float sharpest = 0;
    for (std::size_t i = 0; i + 2 < r.size(); ++i) {
        const float h1 = std::atan2(r[i + 1].x - r[i].x, r[i + 1].z - r[i].z);
        const float h2 = std::atan2(r[i + 2].x - r[i + 1].x, r[i + 2].z - r[i + 1].z);
        float turn = std::fabs(h2 - h1) * 180 / 3.14159265f;
        if (turn > 180) turn = 360 - turn;
        sharpest = std::max(sharpest, turn);
    }
    return sharpest;
}

// The turns tighten: on average, each third of the career has sharper sharpest turns than the
// one before.
TEST_F(ShippedLevels, TurnsTightenThroughTheCareer) {
    float sums[3] = {};
    int counts[3] = {};
    for (const LevelSite& l : data_->levels) {
        const std::vector<Flat> r = route(l);
        if (routeLength(r) < kDrivingRoute) continue;
        const int third = std::min(2, (l.number - 1) / 5);
        sums[third] += sharpestTurn(r);
        ++counts[third];
    }
    for (int t = 0; t < 3; ++t) ASSERT_GT(counts[t], 0);
    EXPECT_LT(sums[0] / counts[0], sums[1] / counts[1]);
    EXPECT_LT(sums[1] / counts[1], sums[2] / counts[2]);
}

TEST_F(ShippedLevels, EveryLevelIsDressedWithProps) {
    for (const LevelSite& l : data_->levels) EXPECT_GE(l.props.size(), 6u) << "level " << l.number;
}

TEST(Footprints, DistancesSeeTurnsAndCrossings) {
    const Rect barrier = footprint({10, 0, 0}, {2, 1, 0.6f}, 90);  // its width along Z now
    EXPECT_NEAR(segmentToRect({0, -5}, {0, 5}, barrier), 9.7f, 1e-4f);
    EXPECT_NEAR(segmentToRect({12, -5}, {12, 5}, barrier), 1.7f, 1e-4f);
    EXPECT_EQ(segmentToRect({0, 0.5f}, {20, 0.5f}, barrier), 0);  // through it
    EXPECT_NEAR(segmentToRect({0, 3}, {20, 3}, barrier), 2, 1e-4f);
    const Rect zone = footprint({10, 0, 4}, {4, 1, 2}, 0);
    EXPECT_NEAR(rectToRect(barrier, zone), 2, 1e-4f);
    EXPECT_EQ(rectToRect(footprint({10, 0, 0}, {0.2f, 1, 0.2f}, 0), barrier), 0);  // inside
}

TEST_F(ShippedLevels, NoPropStandsOnTheRouteOrInAZone) {
    for (const LevelSite& l : data_->levels) {
        const std::vector<Flat> legs = route(l);
        std::vector<Flat> markers{flat(l.start.position)};
        if (l.dumperStart) markers.push_back(flat(l.dumperStart->position));
        if (l.extraVehicle) markers.push_back(flat(l.extraVehicle->position));
        if (l.digSpot) markers.push_back(flat(*l.digSpot));
        for (gw::Vec3 s : l.stones) markers.push_back(flat(s));
        std::vector<Rect> zones;
        for (const SiteZone& w : l.water) zones.push_back(footprint(w.position, w.size, w.yaw));
        if (l.parking)
            zones.push_back(footprint(l.parking->position, l.parking->size, l.parking->yaw));
        if (l.stoneZone)
            zones.push_back(footprint(l.stoneZone->position, l.stoneZone->size, l.stoneZone->yaw));
        // The checkpoints' triggers stand square, 5 m wide and 2 m deep.
        for (gw::Vec3 c : l.checkpoints) zones.push_back(footprint(c, {5, 3, 2}, 0));
        const std::vector<SiteProp> all = standing(l);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const SiteProp& p = all[i];
            SCOPED_TRACE("level " + std::to_string(l.number) + " prop " + std::to_string(i + 1) +
                         " (" + propKindName(p.kind) + ")");
            const Flat at = flat(p.position);
            const Rect base = footprint(p.position, p.size, p.yaw);
            for (std::size_t k = 0; k + 1 < legs.size(); ++k) {
                EXPECT_GE(segmentToRect(legs[k], legs[k + 1], base), kRouteClearance)
                    << "too near the route's leg " << k + 1;
            }
            if (legs.size() == 1) {
                EXPECT_GE(pointToRect(legs[0], base), kRouteClearance);
            }
            for (Flat m : markers) {
                EXPECT_GE(std::hypot(at.x - m.x, at.z - m.z),
                          footprintRadius(p.size) + kMarkerClearance)
                    << "too near a start, dig or stone marker";
            }
            for (const Rect& z : zones)
                EXPECT_GE(rectToRect(base, z), kZoneClearance)
                    << "inside or against a checkpoint, a zone or the water";
        }
    }
}

TEST_F(ShippedLevels, EveryPropStandsOnTheGround) {
    for (const LevelSite& l : data_->levels) {
        const Ground ground{data_->terrain, (*maps_)[static_cast<std::size_t>(l.number - 1)],
                            terrainCorner(data_->terrain, l)};
        const std::vector<SiteProp> all = standing(l);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const SiteProp& p = all[i];
            SCOPED_TRACE("level " + std::to_string(l.number) + " prop " + std::to_string(i + 1));
            const gw::Vec3 base = l.origin + p.position;
            const float a = p.yaw * 3.14159265f / 180;
            const float c = std::cos(a), s = std::sin(a);
            const float hx = p.size.x / 2, hz = p.size.z / 2;
            const float corners[5][2] = {{0, 0}, {hx, hz}, {-hx, hz}, {hx, -hz}, {-hx, -hz}};
            for (const auto& k : corners) {
                const float x = base.x + k[0] * c + k[1] * s;
                const float z = base.z - k[0] * s + k[1] * c;
                ASSERT_TRUE(ground.inside(x, z)) << "off the terrain at " << x << ", " << z;
                EXPECT_NEAR(ground.at(x, z), base.y, kGroundTolerance) << "at " << x << ", " << z;
            }
        }
    }
}

// How much of the road's own paint (anything but grass) a point of a level's site shows.
float roadPaintAt(const TerrainSpec& t, const SiteTerrainMaps& m, const LevelSite& l, Flat p) {
    const gw::Vec3 corner = terrainCorner(t, l);
    const int col =
        std::clamp(static_cast<int>((l.origin.x + p.x - corner.x) / t.size.x * m.alphaWidth), 0,
                   m.alphaWidth - 1);
    const int row =
        std::clamp(static_cast<int>((l.origin.z + p.z - corner.z) / t.size.z * m.alphaHeight), 0,
                   m.alphaHeight - 1);
    const std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(m.alphaWidth) +
                           static_cast<std::size_t>(col)) *
                          static_cast<std::size_t>(m.layers);
    return 1 - m.alphas[i];
}

// The steepest a loaded machine climbs: 1 m in 4.
constexpr float kClimbLimit = 0.25f;
// Slopes are measured over this many metres of road, a few terrain cells.
constexpr float kSlopeRun = 3;

// Along its whole line every road shows its paint, and nowhere does it climb or fall more
// steeply than a machine climbs.
TEST_F(ShippedLevels, EveryHaulRoadIsPaintedEndToEndAndClimbable) {
    for (const LevelSite& l : data_->levels) {
        const SiteTerrainMaps& maps = (*maps_)[static_cast<std::size_t>(l.number - 1)];
        const Ground ground{data_->terrain, maps, terrainCorner(data_->terrain, l)};
        const std::vector<Flat> legs = route(l);
        for (std::size_t k = 0; k + 1 < legs.size(); ++k) {
            const Flat a = legs[k], b = legs[k + 1];
            const float length = std::hypot(b.x - a.x, b.z - a.z);
            for (float t = 0; t <= length; t += 0.5f) {
                const float u = length > 0 ? t / length : 0;
                const Flat p{a.x + (b.x - a.x) * u, a.z + (b.z - a.z) * u};
                SCOPED_TRACE("level " + std::to_string(l.number) + " leg " + std::to_string(k + 1) +
                             " at " + std::to_string(t) + " m");
                EXPECT_GE(roadPaintAt(data_->terrain, maps, l, p), 0.5f) << "no road here";
                if (t + kSlopeRun > length) continue;
                const float v = (t + kSlopeRun) / length;
                const Flat q{a.x + (b.x - a.x) * v, a.z + (b.z - a.z) * v};
                const float rise = ground.at(l.origin.x + q.x, l.origin.z + q.z) -
                                   ground.at(l.origin.x + p.x, l.origin.z + p.z);
                EXPECT_LE(std::fabs(rise) / kSlopeRun, kClimbLimit) << "too steep";
            }
        }
    }
}

// Every site is furnished as a construction site: at least 40 pieces laid out round its road.
TEST_F(ShippedLevels, EverySiteHasItsFurniture) {
    for (const LevelSite& l : data_->levels)
        EXPECT_GE(l.dressing.size(), 40u) << "level " << l.number;
}

// Two levels played one after the other never look alike: the light or the ground changes.
TEST_F(ShippedLevels, NeighbouringLevelsDifferInLightOrGround) {
    const auto& levels = data_->levels;
    for (std::size_t i = 1; i < levels.size(); ++i)
        EXPECT_TRUE(levels[i].look.time != levels[i - 1].look.time ||
                    levels[i].look.soil != levels[i - 1].look.soil)
            << "levels " << levels[i - 1].number << " and " << levels[i].number;
}

// Where the road winds, the straight way from its start to its goal runs into something solid
// or the water: the way to the goal is the road.
TEST_F(ShippedLevels, NoStraightCutFromStartToGoalWhereTheRoadWinds) {
    constexpr float kWinding = 1.2f;
    for (const LevelSite& l : data_->levels) {
        const std::vector<Flat> r = route(l);
        const Flat a = r.front(), b = r.back();
        const float direct = std::hypot(b.x - a.x, b.z - a.z);
        if (routeLength(r) < kDrivingRoute || routeLength(r) < kWinding * direct) continue;
        bool blocked = false;
        for (const SiteProp& p : standing(l))
            blocked = blocked || crosses(a, b, footprint(p.position, p.size, p.yaw));
        for (const SiteZone& w : l.water)
            blocked = blocked || crosses(a, b, footprint(w.position, w.size, w.yaw));
        EXPECT_TRUE(blocked) << "level " << l.number << ": a straight cut to the goal is open";
    }
}

}  // namespace
