// Rain water stands in the ground's hollows: a bowl in flat ground holds a puddle below its rim,
// flat ground and an even slope hold none, a pit's floor holds water but a ramp, an embankment
// and the spot the bucket digs stay dry.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "content/SiteHorizon.h"
#include "content/SiteTerrain.h"

namespace {

constexpr int kSamples = 129;  // 1 m apart
constexpr float kRange = 10;   // metres of height

// A terrain whose height in metres at terrain-local (x, z) is `metres(x, z)`.
gw::TerrainData ground(const std::function<float(float, float)>& metres) {
    gw::TerrainData t(kSamples, {kSamples - 1.0f, kRange, kSamples - 1.0f});
    gw::HeightBlock h(kSamples, kSamples);
    for (int row = 0; row < kSamples; ++row)
        for (int col = 0; col < kSamples; ++col)
            h.values[static_cast<std::size_t>(row * kSamples + col)] =
                metres(static_cast<float>(col), static_cast<float>(row)) / kRange;
    t.setHeights(0, 0, h);
    return t;
}

// 5 m of flat ground with bowls `depth` deep and 8 m across at each of `at`.
float bowls(float x, float z, const std::vector<gw::Vec2>& at, float depth) {
    float h = 5;
    for (gw::Vec2 c : at) {
        const float d2 = (x - c.x) * (x - c.x) + (z - c.y) * (z - c.y);
        h -= depth * std::fmax(0.0f, 1 - d2 / 64);
    }
    return h;
}

const gw::Vec3 kToSite{-64, 0, -64};  // the site's origin in the terrain's middle

TEST(HollowPuddles, ABowlHoldsAPuddleBelowItsRim) {
    for (float depth : {0.3f, 0.8f}) {
        const gw::TerrainData t = ground([&](float x, float z) {
            return bowls(x, z, {{40, 90}}, depth);
        });
        const std::vector<Puddle> found = findHollowPuddles(LevelSite{}, t, kToSite);
        ASSERT_EQ(found.size(), 1u) << "a bowl " << depth << " m deep";
        const Puddle& q = found[0];
        EXPECT_NEAR(q.centre.x, 40, 1.5f);
        EXPECT_NEAR(q.centre.z, 90, 1.5f);
        EXPECT_GT(q.centre.y, 5 - depth) << "above the bowl's bottom";
        EXPECT_LT(q.centre.y, 5 - depth + 0.2f) << "a shallow puddle";
        EXPECT_GT(q.radius, 1.0f);
        EXPECT_LT(q.radius, 8.0f) << "inside the bowl";
        // The ground round the puddle's edge stands above its surface: no water seen hanging
        // over lower ground.
        for (int i = 0; i < 32; ++i) {
            const float a = 2 * gw::kPi * static_cast<float>(i) / 32;
            const float r = q.radius / 0.9f + 0.3f;
            EXPECT_GT(
                t.interpolatedHeight(q.centre.x + r * std::cos(a), q.centre.z + r * std::sin(a)),
                q.centre.y)
                << "at " << a;
        }
    }
}

TEST(HollowPuddles, FlatGroundAndAnEvenSlopeStayDry) {
    const gw::TerrainData flat = ground([](float, float) { return 5.0f; });
    EXPECT_TRUE(findHollowPuddles(LevelSite{}, flat, kToSite).empty());
    const gw::TerrainData slope =
        ground([](float x, float z) { return 2 + 0.03f * x + 0.01f * z; });
    EXPECT_TRUE(findHollowPuddles(LevelSite{}, slope, kToSite).empty());
    // A bowl only just dented: the water would stand on the rim.
    const gw::TerrainData dent = ground([](float x, float z) {
        return bowls(x, z, {{60, 60}}, 0.05f);
    });
    EXPECT_TRUE(findHollowPuddles(LevelSite{}, dent, kToSite).empty());
}

// Three bowls in the site's plane at (-34, -34), (36, 36) and (-34, 36): a shape laid over the
// second, the level's dig spot at the third.
TEST(HollowPuddles, WaterStandsInAPitButNotOnARampAnEmbankmentOrWhereTheBucketDigs) {
    const gw::TerrainData t = ground([](float x, float z) {
        return bowls(x, z, {{30, 30}, {100, 100}, {30, 100}}, 0.6f);
    });
    struct Case {
        ShapeKind kind;
        bool secondWet;
    } cases[] = {{ShapeKind::Pit, true}, {ShapeKind::Ramp, false}, {ShapeKind::Embankment, false}};
    for (const Case& c : cases) {
        LevelSite site;
        SiteShape shape;
        shape.kind = c.kind;
        shape.position = {36, 0, 36};
        shape.width = shape.length = 10;
        shape.side = 2;
        site.shapes.push_back(shape);
        site.digSpot = gw::Vec3{-34, 0, 36};
        bool first = false, second = false, dug = false;
        for (const Puddle& q : findHollowPuddles(site, t, kToSite)) {
            first = first || std::hypot(q.centre.x - 30, q.centre.z - 30) < 2;
            second = second || std::hypot(q.centre.x - 100, q.centre.z - 100) < 2;
            dug = dug || std::hypot(q.centre.x - 30, q.centre.z - 100) < 8;
        }
        const int kind = static_cast<int>(c.kind);
        EXPECT_TRUE(first) << "shape kind " << kind;
        EXPECT_EQ(second, c.secondWet) << "shape kind " << kind;
        EXPECT_FALSE(dug) << "shape kind " << kind;
    }
}

TEST(HollowPuddles, TheMeshLaysEachPuddleAtItsSurface) {
    const std::vector<Puddle> puddles{{{10, 4.2f, 20}, 2}, {{50, 3.0f, 8}, 3.5f}};
    const gw::MeshData m = makeHollowPuddles(puddles);
    ASSERT_FALSE(m.vertices.empty());
    for (const gw::MeshVertex& v : m.vertices) {
        bool onOne = false;
        for (const Puddle& q : puddles)
            onOne =
                onOne || (std::hypot(v.px - q.centre.x, v.pz - q.centre.z) <= q.radius + 1e-3f &&
                          std::fabs(v.py - q.centre.y) <= 0.025f);
        EXPECT_TRUE(onOne) << v.px << " " << v.py << " " << v.pz;
    }
}

}  // namespace
