// The shipped levels as a level designer checks them: every prop stands on the ground of its
// site and clear of the route, the checkpoints, the parking zone or drop site, the water and
// the places where machines start, dig or load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/SiteData.h"
#include "content/SiteTerrain.h"

namespace {

// Room a machine needs beside a prop: half a truck's width and a careful player's margin.
constexpr float kRouteClearance = 6;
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

// The route as the player drives it: from the start through every checkpoint to the parking.
std::vector<Flat> route(const LevelSite& l) {
    std::vector<Flat> r{flat(l.start.position)};
    for (gw::Vec3 c : l.checkpoints) r.push_back(flat(c));
    if (l.parking) r.push_back(flat(l.parking->position));
    return r;
}

// Ground height in world metres at a world point (nearest sample).
struct Ground {
    const TerrainSpec& spec;
    const SiteTerrainMaps& maps;
    bool inside(float x, float z) const {
        return x >= spec.corner.x && z >= spec.corner.z && x <= spec.corner.x + spec.size.x &&
               z <= spec.corner.z + spec.size.z;
    }
    float at(float x, float z) const {
        const int n = maps.resolution;
        const int col = static_cast<int>(std::lround((x - spec.corner.x) / spec.size.x * (n - 1)));
        const int row = static_cast<int>(std::lround((z - spec.corner.z) / spec.size.z * (n - 1)));
        const std::size_t i =
            static_cast<std::size_t>(std::clamp(row, 0, n - 1)) * static_cast<std::size_t>(n) +
            static_cast<std::size_t>(std::clamp(col, 0, n - 1));
        return spec.corner.y + maps.heights[i] * spec.size.y;
    }
};

class ShippedLevels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto r = loadSiteData(defaultSiteDataPath());
        ASSERT_TRUE(r.ok()) << r.error;
        data_ = new SiteData(r.data);
        maps_ = new SiteTerrainMaps(generateSiteTerrain(*data_));
    }
    static void TearDownTestSuite() {
        delete data_;
        delete maps_;
    }
    static SiteData* data_;
    static SiteTerrainMaps* maps_;
};
SiteData* ShippedLevels::data_ = nullptr;
SiteTerrainMaps* ShippedLevels::maps_ = nullptr;

TEST_F(ShippedLevels, EveryLevelIsDressedWithProps) {
    for (const LevelSite& l : data_->levels) EXPECT_GE(l.props.size(), 6u) << "level " << l.number;
}

TEST_F(ShippedLevels, NoPropStandsOnTheRouteOrInAZone) {
    for (const LevelSite& l : data_->levels) {
        const std::vector<Flat> legs = route(l);
        std::vector<Flat> markers;
        if (l.dumperStart) markers.push_back(flat(l.dumperStart->position));
        if (l.extraVehicle) markers.push_back(flat(l.extraVehicle->position));
        if (l.digSpot) markers.push_back(flat(*l.digSpot));
        for (gw::Vec3 s : l.stones) markers.push_back(flat(s));
        std::vector<SiteZone> zones = l.water;
        if (l.parking) zones.push_back(*l.parking);
        if (l.stoneZone) zones.push_back(*l.stoneZone);
        for (std::size_t i = 0; i < l.props.size(); ++i) {
            const SiteProp& p = l.props[i];
            SCOPED_TRACE("level " + std::to_string(l.number) + " prop " + std::to_string(i + 1) +
                         " (" + propKindName(p.kind) + ")");
            const Flat at = flat(p.position);
            const float r = footprintRadius(p.size);
            for (std::size_t k = 0; k + 1 < legs.size(); ++k) {
                EXPECT_GE(distanceToSegment(at, legs[k], legs[k + 1]), r + kRouteClearance)
                    << "too near the route's leg " << k + 1;
            }
            if (legs.size() == 1) {
                EXPECT_GE(std::hypot(at.x - legs[0].x, at.z - legs[0].z), r + kRouteClearance);
            }
            for (Flat m : markers) {
                EXPECT_GE(std::hypot(at.x - m.x, at.z - m.z), r + kMarkerClearance)
                    << "too near a start, dig or stone marker";
            }
            for (const SiteZone& z : zones) {
                // Distance from the prop's middle to the zone's rectangle (zones stand square).
                const float dx = std::max(0.f, std::abs(at.x - z.position.x) - z.size.x / 2);
                const float dz = std::max(0.f, std::abs(at.z - z.position.z) - z.size.z / 2);
                EXPECT_GE(std::hypot(dx, dz), r + 1) << "inside or against a zone or the water";
            }
        }
    }
}

TEST_F(ShippedLevels, EveryPropStandsOnTheGround) {
    const Ground ground{data_->terrain, *maps_};
    for (const LevelSite& l : data_->levels) {
        for (std::size_t i = 0; i < l.props.size(); ++i) {
            const SiteProp& p = l.props[i];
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

}  // namespace
