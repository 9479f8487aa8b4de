// The soil ledger: the bucket holds what the stamps dig up to its capacity and the rest spills,
// a counted pour fills the bed up to its capacity, a tip puts the bed's soil into the terrain;
// over random sequences of digging, pouring, spilling and tipping the soil measured in the
// height map plus what is carried and spilled stays what it was.
#include "sitework/SoilLedger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "SiteFixture.h"
#include "sitework/CraterStamp.h"
#include "sitework/DumperToolWorking.h"
#include "sitework/ExcavatorDigging.h"
#include "sitework/ExcavatorToolsWorking.h"

namespace {

// 65 samples over 64 m make cells of 1 m, so a sample's index equals its coordinate in metres.
// Heights are fractions of kRange: 0.25 of 20 m puts the ground at 5 m, the y used for the dig
// points.
constexpr int kRes = 65;
constexpr float kSide = 64;
constexpr float kRange = 20;
constexpr float kGround = 0.25f;

// Stamp, pile and ledger work on one terrain, so the tests can hold the ledger's accounts against
// the volume of the height map.
struct LedgerTest : SiteTest {
    std::shared_ptr<gw::TerrainData> data;
    SoilLedger* ledger = nullptr;
    SoilPile* pile = nullptr;
    CraterStamp* digg = nullptr;
    gw::GameObject* heap = nullptr;
    double start = 0;

    void SetUp() override {
        SiteTest::SetUp();
        data = std::make_shared<gw::TerrainData>(kRes, gw::Vec3{kSide, kRange, kSide}, 64, 4);
        data->setHeights(0, 0, gw::HeightBlock(kRes, kRes, kGround));
        scene([&](gw::Engine& e) {
            auto& t = e.createObject("Terrain");
            t.setTag("terrain");
            t.addComponent<gw::Terrain>(data);
            digg = &t.addComponent<CraterStamp>();
            digg->DepthofDigg = 0.002f;
            std::vector<float> crater(36);
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 6; ++c) {
                    // Makes a round, smooth bowl: d is the distance from the centre in units of
                    // the 3-cell radius, and a cosine falls from 1 at the centre to 0 at the rim.
                    // Cell (2, 2) has d = 0.24 and gets about 0.87; the corner has d = 1.18 and
                    // gets 0.
                    const float d = std::hypot(c - 2.5f, r - 2.5f) / 3.0f;
                    crater[r * 6 + c] = d < 1 ? 0.5f * (1 + std::cos(d * 3.14159265f)) : 0;
                }
            digg->DiggTexture = CraterStamp::Texture::FromAlpha(6, 6, crater);
            pile = &t.addComponent<SoilPile>();
            auto& root = e.createObject("SoilLedger");
            ledger = &root.addComponent<SoilLedger>();
            ledger->pile = pile;
            heap = &e.createObject("SpillHeap", &root);
            heap->setActive(false);
            ledger->spillHeap = heap;
        });
        engine.runFrames(1);
        start = data->volume();
    }

    // Measured in the height map, against the accounts.
    double measuredDrift() const {
        return data->volume() - start + ledger->bucket + ledger->bed + ledger->spill -
               ledger->brought;
    }
    // Total soil handled so far, used to scale the tolerance, as rounding errors grow with the
    // amount moved.
    double moved() const { return ledger->dug + ledger->tipped + ledger->brought; }

    // The inputs are static members shared by every test, so the place and the bucket's state are
    // set before digging starts. Digging is switched off again at the end, or later frames would
    // go on digging.
    void dig(gw::Vec3 at, bool curled, int frames) {
        ExcavatorDigging::hitPoint = at;
        ExcavatorToolsWorking::isShovelUp = curled;
        ExcavatorDigging::isdigg = true;
        engine.runFrames(frames);
        ExcavatorDigging::isdigg = false;
    }

    // BeginTip must get the same number of steps as the loop makes, and the last step is flagged
    // as such. A frame runs after each step, so the pile is worked on while soil is still
    // arriving.
    void tip(gw::Vec3 at, int steps) {
        ledger->BeginTip(steps);
        for (int i = 0; i < steps; ++i) {
            ledger->TipStep(at, i == steps - 1);
            engine.runFrames(1);
        }
    }
};

TEST_F(LedgerTest, TheBucketHoldsWhatItCanAndTheRestSpills) {
    struct DigCase {
        const char* name;
        float bucketBefore;
        double removed;
        bool curled;
        float bucket, spill;  // after
    };
    // The bucket's capacity is 1.0. With 0.9 in it and 0.3 dug, 0.1 fits and 0.2 spills; uncurled,
    // it keeps nothing.
    const DigCase cases[] = {
        {"a curled bucket takes it all", 0, 0.4, true, 0.4f, 0},
        {"a full bucket spills the rest", 0, 1.5, true, 1.0f, 0.5f},
        {"the last of the room", 0.9f, 0.3, true, 1.0f, 0.2f},
        {"an open bucket pushes it all aside", 0, 0.5, false, 0, 0.5f},
        {"nothing taken, nothing moves", 0.3f, 0, true, 0.3f, 0},
    };
    for (const DigCase& k : cases) {
        SCOPED_TRACE(k.name);
        // Accounts are set by hand and Dug() is called directly, without touching the terrain, so
        // these cases check the split and not the overall balance.
        ledger->bucket = k.bucketBefore;
        ledger->spill = 0;
        ledger->Dug(k.removed, k.curled, {20, 5, 20});
        EXPECT_NEAR(ledger->bucket, k.bucket, 1e-6);
        EXPECT_NEAR(ledger->spill, k.spill, 1e-6);
    }
}

TEST_F(LedgerTest, APourFillsTheBedUpToItsCapacity) {
    struct PourCase {
        const char* name;
        float bucket, bedBefore;
        float bed, spill;  // after
    };
    // The bed's capacity is 10. Pouring 1.0 onto 9.5 fills it and spills 0.5. The bucket ends
    // empty even when the bed has no room, because the remainder is spilled and not kept.
    const PourCase cases[] = {
        {"into an empty bed", 1.0f, 0, 1.0f, 0},
        {"the last of the room", 1.0f, 9.5f, 10.0f, 0.5f},
        {"onto a full bed", 0.6f, 10.0f, 10.0f, 0.6f},
        {"an empty bucket", 0, 3.0f, 3.0f, 0},
    };
    for (const PourCase& k : cases) {
        SCOPED_TRACE(k.name);
        ledger->bucket = k.bucket;
        ledger->bed = k.bedBefore;
        ledger->spill = 0;
        ledger->PourIntoBed();
        EXPECT_EQ(ledger->bucket, 0);
        EXPECT_NEAR(ledger->bed, k.bed, 1e-6);
        EXPECT_NEAR(ledger->spill, k.spill, 1e-6);
    }
}

TEST_F(LedgerTest, ABucketEmptiedBesideTheBedSpillsAndALoadedBedIsBroughtOnce) {
    ledger->Dug(0.7, true, {20, 5, 20});
    ledger->EmptyBucket();
    EXPECT_EQ(ledger->bucket, 0);
    EXPECT_NEAR(ledger->spill, 0.7f, 1e-6);
    ledger->LoadBed();
    // The second call finds the bed full and must add nothing to brought, or the balance would be
    // off by a whole load.
    ledger->LoadBed();
    EXPECT_EQ(ledger->bed, ledger->bedCapacity);
    EXPECT_EQ(ledger->brought, ledger->bedCapacity);
    EXPECT_NEAR(ledger->drift(), 0.0, 1e-6);
    EXPECT_NEAR(ledger->bedMass(), 15000.0f, 1.0f);  // 10 m3 of sand at 1.5 t/m3
}

TEST_F(LedgerTest, DiggingMovesWhatTheStampsTakeOutOfTheTerrain) {
    dig({30, 5, 30}, true, 4);
    EXPECT_GT(ledger->dug, 0.1f);
    // This sets the height map against the ledger; the next check sets the ledger's own accounts
    // against each other.
    EXPECT_NEAR(start - data->volume(), ledger->dug, 1e-3);
    EXPECT_NEAR(ledger->bucket + ledger->spill, ledger->dug, 1e-4);
    EXPECT_NEAR(measuredDrift(), 0.0, 1e-3);
}

TEST_F(LedgerTest, TheSpillHeapLiesBesideTheCraterAsBigAsTheSpill) {
    // An open bucket keeps nothing, so all that is dug goes to the heap.
    dig({30, 5, 30}, false, 6);
    ASSERT_GT(ledger->spill, 0.5f);
    EXPECT_TRUE(heap->activeSelf());
    const gw::Vec3 s = heap->transform().localScale();
    // Half an ellipsoid has volume 2/3 pi abc. The scale gives full widths, hence the halves, and
    // the heap is centred at ground level so only its upper half shows. A scale of (2, 1, 2) would
    // hold about 1.05 m3.
    const double heapVolume = 2.0 / 3.0 * 3.14159265 * (s.x / 2) * (s.z / 2) * (s.y / 2);
    EXPECT_NEAR(heapVolume, ledger->spill, 0.01 * ledger->spill);
    const gw::Vec3 at = heap->transform().position();
    // The crater texture is 6 samples wide, 3 m from centre to edge, so the heap's centre must lie
    // at or beyond the rim.
    EXPECT_GE(std::hypot(at.x - 30, at.z - 30), 3.0f);
    EXPECT_NEAR(at.y, kGround * kRange, 1e-3);  // on the ground: the heap is no part of it
    EXPECT_NEAR(data->volume(), start - ledger->dug, 1e-3);
}

TEST_F(LedgerTest, ATippedLoadRaisesTheTerrainAtTheDropSiteByTheCarriedVolume) {
    ledger->LoadBed();
    const gw::Vec3 site{30, 0, 34};
    // The window of 21 by 21 samples is centred on the drop site. Finding the same 10 m3 here and
    // over the whole map shows that nothing landed elsewhere.
    const double around = data->volume(20, 24, 21, 21);
    tip(site, DumperToolWorking::kUnloadSteps);
    // Waits only as long as the pile needs. If 600 frames are not enough, the check that follows
    // fails.
    for (int i = 0; i < 600 && !pile->settled(); ++i) engine.runFrames(1);
    EXPECT_TRUE(pile->settled());
    EXPECT_EQ(ledger->bed, 0);
    EXPECT_NEAR(ledger->tipped, 10.0f, 1e-3);
    EXPECT_NEAR(data->volume(20, 24, 21, 21) - around, 10.0, 0.01);
    EXPECT_NEAR(data->volume() - start, 10.0, 0.01);
    EXPECT_GT(data->height(34, 30) * kRange, kGround * kRange + 1.0f);
    EXPECT_NEAR(measuredDrift(), 0.0, 0.01);
}

// The property: whatever the order of the movements, the soil adds up.
TEST_F(LedgerTest, TheSoilAddsUpOverRandomDiggingPouringSpillingAndTipping) {
    // Fixed seeds make a failing sequence repeatable.
    const unsigned seeds[] = {1, 2, 3, 7, 42, 1234, 99991, 31337};
    for (unsigned seed : seeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Replaces the terrain, the ledger and the starting volume, so no soil or error carries
        // over between seeds.
        SetUp();  // a fresh site for every seed
        std::mt19937 rng(seed);
        auto coin = [&] { return (rng() & 1u) != 0; };
        auto spot = [&] {
            // Keeps 10 m from the edges at 0 and 64, so the 6 m craters lie fully on the terrain.
            // The braces below also fix the drawing order, x before z.
            std::uniform_real_distribution<float> along(10, 54);
            return gw::Vec3{along(rng), 5, along(rng)};
        };
        for (int op = 0; op < 40; ++op) {
            // Digging gets two of the six cases so that there is usually soil to move. A fresh
            // load comes in one operation out of 24 on average, and pours or tips may well meet an
            // empty bucket or bed.
            switch (rng() % 6) {
                case 0:
                case 1:
                    dig(spot(), coin(), 1 + static_cast<int>(rng() % 6));
                    break;
                case 2:
                    ledger->PourIntoBed();
                    break;
                case 3:
                    ledger->EmptyBucket();
                    break;
                case 4:
                    tip(spot(), 5 + static_cast<int>(rng() % 67));
                    break;
                default:
                    if (rng() % 4 == 0) ledger->LoadBed();
                    engine.runFrames(1 + static_cast<int>(rng() % 5));
                    break;
            }
            // The tolerance is 0.5 % of the soil moved, but at least 0.005 m3; after 20 m3 it is
            // 0.1. Checking after each operation names the one that broke the balance, and the
            // next check asks the ledger's own drift to agree.
            ASSERT_LE(std::abs(measuredDrift()), 0.005 * std::max(1.0, moved()))
                << "after operation " << op;
            ASSERT_NEAR(ledger->drift(), measuredDrift(), 0.005 * std::max(1.0, moved()));
        }
        for (int i = 0; i < 600 && !pile->settled(); ++i) engine.runFrames(1);
        EXPECT_LE(std::abs(measuredDrift()), 0.005 * std::max(1.0, moved()));
        // Without this, a sequence that moved almost nothing would pass with no real test.
        EXPECT_GT(moved(), 1.0);
    }
}

TEST_F(LedgerTest, PuttingTheHeightsBackKeepsTheAccountsAddingUp) {
    dig({30, 5, 30}, true, 5);
    ledger->PourIntoBed();
    tip({40, 0, 40}, 10);
    // Disabling the stamp undoes the tipped soil along with the craters and leaves the pile
    // settled. The ledger has to follow: terrainChange returns to 0, and drift() stays at 0
    // although the soil was dug, poured and tipped before.
    digg->setEnabled(false);  // the heights are put back
    EXPECT_NEAR(data->volume(), start, 1e-3);
    EXPECT_NEAR(ledger->terrainChange, 0.0f, 1e-3);
    EXPECT_NEAR(ledger->drift(), 0.0, 1e-3);
    EXPECT_TRUE(pile->settled());
}

}  // namespace
