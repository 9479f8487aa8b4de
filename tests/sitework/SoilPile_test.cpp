// Loose soil on the height map: a heap slumps until no slope of it is steeper than its repose
// angle, without making or losing volume, over flat ground, a slope and a pit; damp soil stands
// steeper; the ground under the soil never moves; the collider sees the pile.
#include "sitework/SoilPile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "SiteFixture.h"
#include "platform/physics/physics.h"
#include "platform/store.h"

namespace {

constexpr int kRes = 65;          // 64 cells of 1 m
constexpr float kSide = 64;       // metres
constexpr float kRange = 20;      // metres of height range
constexpr float kGround = 0.25f;  // flat ground at 5 m

enum class Base { Flat, Slope, Pit };

// The ground before any soil: flat, a 20 % slope along X, or a 2 m deep pit with vertical walls
// round the middle.
float baseHeight(Base base, int row, int col) {
    switch (base) {
        case Base::Flat:
            return kGround;
        case Base::Slope:
            return kGround + 0.2f * static_cast<float>(col) / kRange;
        case Base::Pit:
            return std::abs(row - 32) <= 3 && std::abs(col - 32) <= 3 ? kGround - 2 / kRange
                                                                      : kGround;
    }
    return kGround;
}

struct PileTest : SiteTest {
    gw::PhysicsWorld physics{engine};
    std::shared_ptr<gw::TerrainData> data;
    SoilPile* pile = nullptr;

    void build(Base base, bool withCollider = false) {
        data = std::make_shared<gw::TerrainData>(kRes, gw::Vec3{kSide, kRange, kSide}, 64, 4);
        gw::HeightBlock b(kRes, kRes);
        for (int r = 0; r < kRes; ++r)
            for (int c = 0; c < kRes; ++c) b.at(r, c) = baseHeight(base, r, c);
        data->setHeights(0, 0, b);
        scene([&](gw::Engine& e) {
            auto& t = e.createObject("Terrain");
            t.setTag("terrain");
            t.addComponent<gw::Terrain>(data);
            if (withCollider) t.addComponent<gw::TerrainCollider>();
            pile = &t.addComponent<SoilPile>();
        });
        engine.runFrames(1);
    }

    float metres(int row, int col) const { return data->height(row, col) * kRange; }

    // The steepest slope (rise over run) from a sample holding more than `soil` metres of loose
    // soil down to any of its eight neighbours.
    float steepestLooseSlope(float soil) const {
        float steepest = 0;
        for (int r = 1; r < kRes - 1; ++r)
            for (int c = 1; c < kRes - 1; ++c) {
                if (pile->looseAt(r, c) <= soil) continue;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        if (dr == 0 && dc == 0) continue;
                        const float run = std::sqrt(static_cast<float>(dr * dr + dc * dc));
                        steepest =
                            std::max(steepest, (metres(r, c) - metres(r + dr, c + dc)) / run);
                    }
            }
        return steepest;
    }
};

struct SlumpCase {
    const char* name;
    Base base;
    double volume;  // m3, all dropped at once
    float repose;   // degrees
    gw::Vec3 at;
    bool spreads;  // too steep where it is dropped: it must spread wider
};

TEST_F(PileTest, AHeapSlumpsToItsReposeAndKeepsItsVolume) {
    const SlumpCase cases[] = {
        {"a bucket on flat ground (stands as dropped)", Base::Flat, 1.0, 34, {32, 0, 32}, false},
        {"a full bed on flat ground", Base::Flat, 10.0, 34, {32, 0, 32}, true},
        {"a full bed of damp sand", Base::Flat, 10.0, 40, {32, 0, 32}, true},
        {"a full bed on a slope", Base::Slope, 10.0, 34, {30, 0, 30}, true},
        {"a full bed into a pit", Base::Pit, 10.0, 34, {32, 0, 32}, true},
        {"a full bed at the pit's edge", Base::Pit, 10.0, 34, {35.5f, 0, 32}, true},
    };
    for (const SlumpCase& k : cases) {
        SCOPED_TRACE(k.name);
        build(k.base);
        const gw::HeightBlock ground = data->getHeights(0, 0, kRes, kRes);
        const double before = data->volume();
        pile->repose = k.repose;
        const double placed = pile->Deposit(k.at, k.volume);
        EXPECT_NEAR(placed, k.volume, 1e-3 * k.volume);
        EXPECT_NEAR(data->volume() - before, k.volume, 1e-3 * k.volume);
        EXPECT_TRUE(pile->Settle(20000));
        pile->Publish();
        // No soil made or lost by the slumping.
        EXPECT_NEAR(data->volume() - before, k.volume, 1e-3 * k.volume);
        // Every slope of the loose soil at most a degree steeper than its repose.
        const float limit = std::tan((k.repose + 1.0f) * 3.14159265f / 180.0f);
        EXPECT_LE(steepestLooseSlope(0.002f), limit);
        // A heap too steep as dropped slumped wider than the nine samples it fell on.
        int covered = 0;
        for (int r = 0; r < kRes; ++r)
            for (int c = 0; c < kRes; ++c) {
                if (pile->looseAt(r, c) > 0.01f) ++covered;
                // Soil only ever lies on the ground: nothing sinks below it.
                EXPECT_GE(data->height(r, c), ground.at(r, c) - 1e-6f);
            }
        if (k.spreads) {
            EXPECT_GT(covered, 9);
        }
    }
}

TEST_F(PileTest, DampSandStandsSteeperThanDry) {
    float peak[2] = {};
    const float repose[2] = {34, 40};
    for (int i = 0; i < 2; ++i) {
        build(Base::Flat);
        pile->repose = repose[i];
        pile->Deposit({32, 0, 32}, 10.0);
        ASSERT_TRUE(pile->Settle(20000));
        pile->Publish();
        peak[i] = metres(32, 32) - kGround * kRange;
    }
    EXPECT_GT(peak[1], peak[0] + 0.1f);
    // A cone of 10 m3 at 34 degrees stands about 1.6 m; the grid rounds it a little.
    EXPECT_NEAR(peak[0], 1.6f, 0.4f);
}

TEST_F(PileTest, ThePlayModeChoosesTheSlope) {
    struct ModeCase {
        const char* mode;
        float repose;
    };
    const ModeCase cases[] = {{"CareerMode", 34}, {"RainyMode", 40}, {"", 34}};
    for (const ModeCase& k : cases) {
        SCOPED_TRACE(k.mode);
        engine.store().setString("Mode_selection", k.mode);
        build(Base::Flat);
        EXPECT_EQ(pile->repose, k.repose);
    }
}

TEST_F(PileTest, SlumpsOverFramesWhileTheGameRunsAndStopsWhenSettled) {
    build(Base::Flat);
    pile->Deposit({32, 0, 32}, 10.0);
    const float dropped = metres(32, 32);
    engine.runFrames(1);
    EXPECT_LT(metres(32, 32), dropped);  // the next frame already slumps and shows it
    EXPECT_FALSE(data->takeDirtyHeights().empty());
    for (int i = 0; i < 600 && !pile->settled(); ++i) engine.runFrames(1);
    EXPECT_TRUE(pile->settled());
    data->takeDirtyHeights();
    engine.runFrames(3);
    EXPECT_TRUE(data->takeDirtyHeights().empty());  // a settled pile writes nothing
}

TEST_F(PileTest, ThePileIsPaintedWithSand) {
    build(Base::Flat);
    pile->Deposit({32, 0, 32}, 10.0);
    pile->Settle(20000);
    pile->Publish();
    const gw::AlphaBlock under = data->getAlphamaps(32, 32, 1, 1);
    EXPECT_NEAR(under.at(0, 0, pile->sandLayer), 1.0f, 1e-4);
    EXPECT_NEAR(under.at(0, 0, 0), 0.0f, 1e-4);
    const gw::AlphaBlock away = data->getAlphamaps(5, 5, 1, 1);
    EXPECT_NEAR(away.at(0, 0, 0), 1.0f, 1e-4);
}

TEST_F(PileTest, TheColliderMeetsThePileTop) {
    build(Base::Flat, true);
    pile->Deposit({32, 0, 32}, 10.0);
    pile->Settle(20000);
    pile->Publish();
    engine.runFrames(2);
    gw::RaycastHit hit;
    ASSERT_TRUE(physics.raycast({32, 30, 32}, {0, -1, 0}, 100, &hit));
    EXPECT_NEAR(hit.point.y, metres(32, 32), 0.05f);
    EXPECT_GT(hit.point.y, kGround * kRange + 1.0f);
}

TEST_F(PileTest, WithoutATerrainNothingIsPlaced) {
    scene([&](gw::Engine& e) { pile = &e.createObject("Pile").addComponent<SoilPile>(); });
    engine.runFrames(1);
    EXPECT_EQ(pile->Deposit({1, 0, 1}, 5.0), 0.0);
    EXPECT_TRUE(pile->settled());
}

}  // namespace
