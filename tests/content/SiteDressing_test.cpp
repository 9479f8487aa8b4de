// The site furniture laid out round a small made-up level: bounds line both sides of the road,
// nothing stands on the road, in the water, on a pit or on the level's own props, and the same
// level is furnished the same way every time.
#include "content/SiteDressing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/SiteRoad.h"
#include "content/SiteTerrain.h"

namespace {

// An L-shaped road: 80 m north, then 70 m east to a parking zone; water, a pit and a prop of
// the level's own beside it.
LevelSite lShapedSite() {
    LevelSite l;
    l.number = 1;
    l.start = {{0, 0.5f, -70}, 0};
    l.checkpoints = {{0, 1, 10}};
    l.parking = SiteZone{{70, 1.5f, 10}, {6, 3, 8}, 90};
    l.water.push_back({{-20, 0, -10}, {8, 2, 20}, 0});
    SiteShape pit;
    pit.kind = ShapeKind::Pit;
    pit.position = {25, -3, -15};
    pit.width = pit.length = 10;
    pit.side = 4;
    l.shapes.push_back(pit);
    SiteProp hut;
    hut.kind = PropKind::SiteHut;
    hut.position = {12, 0, -20};
    hut.size = defaultPropSize(PropKind::SiteHut);
    l.props.push_back(hut);
    l.flatRadius = 100;
    return l;
}

// Where a footprint of the site's plane lies from a point: 0 inside it.
float outside(const SiteProp& p, gw::Vec2 q) {
    const float a = p.yaw * gw::kDeg2Rad, c = std::cos(a), s = std::sin(a);
    const float dx = q.x - p.position.x, dz = q.y - p.position.z;
    const float u = dx * c - dz * s, v = dx * s + dz * c;
    return std::hypot(std::max(0.0f, std::fabs(u) - p.size.x / 2),
                      std::max(0.0f, std::fabs(v) - p.size.z / 2));
}

bool covered(const std::vector<SiteProp>& pieces, gw::Vec2 q) {
    return std::any_of(pieces.begin(), pieces.end(),
                       [&](const SiteProp& p) { return outside(p, q) == 0; });
}

// Points round a piece's footprint and its middle.
std::vector<gw::Vec2> outline(const SiteProp& p) {
    const float a = p.yaw * gw::kDeg2Rad, c = std::cos(a), s = std::sin(a);
    std::vector<gw::Vec2> points{{p.position.x, p.position.z}};
    for (float fu : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f})
        for (float fv : {-1.0f, 0.0f, 1.0f}) {
            const float u = fu * p.size.x / 2, v = fv * p.size.z / 2;
            points.push_back({p.position.x + u * c + v * s, p.position.z - u * s + v * c});
        }
    return points;
}

TEST(SiteDressing, BoundsLineBothSidesOfTheRoadAwayFromItsTurn) {
    const TerrainSpec spec;
    const LevelSite site = lShapedSite();
    const std::vector<SiteProp> pieces = dressSite(spec, site);
    // Just beyond the clearance on either side of each leg's middle stretch, something stands.
    struct Probe {
        const char* where;
        gw::Vec2 point;
    };
    const float off = kBoundsClearance + 0.3f;
    const Probe probes[] = {
        {"west of the first leg", {-off, -30}},
        {"east of the first leg", {off, -30}},
        {"west of the first leg, further", {-off, -40}},
        {"south of the second leg", {40, 10 - off}},
        {"north of the second leg", {40, 10 + off}},
    };
    for (const Probe& p : probes) EXPECT_TRUE(covered(pieces, p.point)) << p.where;
}

TEST(SiteDressing, NothingStandsOnTheRoadTheWaterThePitOrTheLevelsOwnProps) {
    const TerrainSpec spec;
    const LevelSite site = lShapedSite();
    const std::vector<SiteProp> pieces = dressSite(spec, site);
    const std::vector<gw::Vec2> road = haulRoadLine(site);
    SiteProp water;
    water.position = site.water[0].position;
    water.size = site.water[0].size;
    for (const SiteProp& p : pieces) {
        SCOPED_TRACE(std::string(propKindName(p.kind)) + " at " + std::to_string(p.position.x) +
                     ", " + std::to_string(p.position.z));
        for (gw::Vec2 q : outline(p)) {
            EXPECT_GE(distanceToRoad(road, q), kBoundsClearance - 0.01f) << "on the road";
            EXPECT_GT(outside(water, q), 0) << "in the water";
            EXPECT_GT(outside(site.props[0], q), 0) << "on the level's own hut";
            EXPECT_EQ(shapeCover(site.shapes[0], q.x, q.y, nullptr), 0) << "on the pit's slope";
            EXPECT_LE(q.length(), *site.flatRadius) << "off the flat ground";
        }
    }
}

TEST(SiteDressing, TheSameLevelIsFurnishedTheSameWayAndAnotherDifferently) {
    const TerrainSpec spec;
    LevelSite site = lShapedSite();
    const std::vector<SiteProp> once = dressSite(spec, site), again = dressSite(spec, site);
    ASSERT_EQ(once.size(), again.size());
    for (std::size_t i = 0; i < once.size(); ++i) {
        EXPECT_EQ(once[i].kind, again[i].kind) << i;
        EXPECT_EQ(once[i].position, again[i].position) << i;
        EXPECT_EQ(once[i].yaw, again[i].yaw) << i;
    }
    site.number = 2;  // another level: fences for barriers, its yards laid out anew
    const std::vector<SiteProp> other = dressSite(spec, site);
    const auto kinds = [](const std::vector<SiteProp>& v, PropKind k) {
        return std::count_if(v.begin(), v.end(), [k](const SiteProp& p) { return p.kind == k; });
    };
    EXPECT_GT(kinds(once, PropKind::Barrier), kinds(other, PropKind::Barrier));
}

}  // namespace
