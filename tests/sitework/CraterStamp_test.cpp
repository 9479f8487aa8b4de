// The stamp's cell mapping at both edges, for odd stamps and for a zero-size terrain; the
// crater stamp on a small terrain against hand-computed heights; restore on disable and quit.
#include "sitework/CraterStamp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SiteFixture.h"
#include "sitework/ExcavatorDigging.h"

namespace {

// Checks how a world position on the terrain becomes a block of height cells, and how repeated
// frames dig a crater there and undo it. Two plain tests call BlockAt with no scene. The fixture
// tests then steer the stamp through the static isdigg and hitPoint of ExcavatorDigging, run
// frames, and read the shared terrain data back. A frame must have run before heights can be
// compared, because the stamp takes its snapshot of the map on the first one. Disable and quit are
// both measured against that snapshot.
struct BlockCase {
    const char* name;
    gw::Vec3 point;
    gw::Vec3 size;
    int res;
    int w;
    CraterStamp::Block expected;  // x, y, width, height
};

TEST(DiggBlock, MapsTheDiggingPointToAStampSizedBlockInsideTheMap) {
    const gw::Vec3 size{8, 10, 8};
    // Worked row: x = 5.4 on 8 units and 9 cells gives 5.4 / 8 * 9 = 6.075, so cell 6, and less
    // half of the 4-wide stamp the block starts at 4. Scaling by 8 instead would give cell 5 and
    // start 3. At the far edge the start is held to 9 - 4 = 5, so the block ends on the last cell.
    const BlockCase cases[] = {
        {"x = 0 clamps to the half width: block starts at 0", {0, 0, 4}, size, 9, 4, {0, 2, 4, 4}},
        {"middle of the terrain", {4, 0, 4}, size, 9, 4, {2, 2, 4, 4}},
        {"integer part, not rounding", {3.99f, 0, 4}, size, 9, 4, {2, 2, 4, 4}},
        {"resolution, not resolution - 1", {5.4f, 0, 4}, size, 9, 4, {4, 2, 4, 4}},
        {"beyond the far edge ends at the last cell", {100, 0, 100}, size, 9, 4, {5, 5, 4, 4}},
        {"exactly on the far edge", {8, 0, 8}, size, 8, 4, {4, 4, 4, 4}},
        {"negative coordinate", {-3, 0, -3}, size, 9, 4, {0, 0, 4, 4}},
        {"zero-size terrain sits at the low edge", {5, 0, 5}, {0, 10, 0}, 9, 4, {0, 0, 4, 4}},
        {"odd stamp at the far edge stays inside", {100, 0, 100}, size, 9, 3, {6, 6, 3, 3}},
        {"odd stamp at the near edge", {0, 0, 0}, size, 9, 3, {0, 0, 3, 3}},
        {"stamp wider than the map is cut to it", {4, 0, 4}, size, 9, 12, {0, 0, 9, 9}},
        {"not a number reads as the low edge", {NAN, 0, NAN}, size, 9, 4, {0, 0, 4, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CraterStamp::BlockAt(c.point, c.size, c.res, c.res, c.w, c.w), c.expected);
    }
}

TEST(DiggBlock, ColumnsFollowXAndRowsFollowZWithTheirOwnStampSides) {
    // The map and the stamp both have unequal sides here, so a swap of width and height shows up.
    // z = 100 is held to the far edge, and 8 rows less 6 stamp rows puts the start at row 2.
    const CraterStamp::Block b = CraterStamp::BlockAt({0, 0, 100}, {8, 1, 8}, 16, 8, 2, 6);
    EXPECT_EQ(b, (CraterStamp::Block{0, 2, 2, 6}));
}

// A 9 x 9 height map over 8 x 8 world units, flat at 0.5, and a 4 x 4 stamp.
struct DiggTest : SiteTest {
    std::shared_ptr<gw::TerrainData> data;
    CraterStamp* digg = nullptr;
    gw::GameObject* holder = nullptr;
    // Copy of the captured snapshot, marked cell included, that the restore tests compare the
    // whole map with.
    std::vector<float> flat;

    void SetUp() override {
        SiteTest::SetUp();
        data = std::make_shared<gw::TerrainData>(9, gw::Vec3{8, 10, 8}, 8, 3);
        data->setHeights(0, 0, gw::HeightBlock(9, 9, 0.5f));
        data->setHeights(0, 0, [] {
            gw::HeightBlock b(9, 9, 0.5f);
            b.at(8, 8) = 0.25f;  // one marked cell, so "restored" means "as captured"
            return b;
        }());
        // Drops the record of the writes made above, so that later dirty rectangles speak of the
        // stamp's own writes alone.
        data->takeDirtyHeights();
        scene([this](gw::Engine& e) {
            auto& t = e.createObject("Terrain");
            t.setTag("terrain");
            t.addComponent<gw::Terrain>(data);
            holder = &e.createObject("Digger");
            digg = &holder->addComponent<CraterStamp>();
            digg->DepthofDigg = 0.1f;
            // Alpha 1 at stamp column 3 of row 0 and 0.5 at column 0 of row 2; 0 elsewhere.
            std::vector<float> alpha(16, 0);
            // The index is column + row * 4. The two marks sit off the diagonal, so a stamp read
            // with rows and columns swapped would lower the wrong cells.
            alpha[3 + 0 * 4] = 1;
            alpha[0 + 2 * 4] = 0.5f;
            digg->DiggTexture = CraterStamp::Texture::FromAlpha(4, 4, alpha);
        });
        engine.runFrames(1);  // Start: capture
        flat = digg->saved.values;
    }
    float h(int row, int col) const { return data->height(row, col); }
};

TEST_F(DiggTest, CaptureTakesTheWholeMap) {
    EXPECT_EQ(digg->xRes, 9);
    EXPECT_EQ(digg->yRes, 9);
    EXPECT_EQ(digg->saved.width, 9);
    EXPECT_EQ(digg->saved.height, 9);
    EXPECT_EQ(digg->saved.at(8, 8), 0.25f);
    EXPECT_EQ(digg->craterData.size(), 16u);
}

TEST_F(DiggTest, CraterStampLowersTheHandComputedCellsOnly) {
    ExcavatorDigging::hitPoint = {4, 3, 4};  // block starts at column 2, row 2
    ExcavatorDigging::isdigg = true;
    engine.runFrames(1);
    EXPECT_TRUE(logged("isdig : True"));
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col) {
            SCOPED_TRACE(testing::Message() << row << "," << col);
            // The marked cell lies outside the block, which covers rows and columns 2 to 5, so it
            // must keep its 0.25.
            float expected = row == 8 && col == 8 ? 0.25f : 0.5f;
            if (row == 2 && col == 5) expected = 0.5f - 1.0f * 0.1f;  // stamp row 0, column 3
            if (row == 4 && col == 2) expected = 0.5f - 0.5f * 0.1f;  // stamp row 2, column 0
            EXPECT_FLOAT_EQ(h(row, col), expected);
        }
    // Only the stamp-sized block was written.
    const gw::DirtyRect dirty = data->takeDirtyHeights();
    EXPECT_EQ(dirty.x, 2);
    EXPECT_EQ(dirty.y, 2);
    EXPECT_EQ(dirty.width, 4);
    EXPECT_EQ(dirty.height, 4);

    // Three frames in all by now, each taking 0.1 off the current height: 0.5 - 0.3 = 0.2. The
    // repeated float subtraction is why the check allows a small error.
    engine.runFrames(2);  // deepens every frame
    EXPECT_NEAR(h(2, 5), 0.5f - 3 * 0.1f, 1e-6);
}

TEST_F(DiggTest, NotDiggingReadsAndWritesNothing) {
    // The point is a valid one, so it is only the digging flag, left unset here, that keeps the
    // map untouched.
    ExcavatorDigging::hitPoint = {4, 3, 4};
    engine.runFrames(5);
    EXPECT_TRUE(data->takeDirtyHeights().empty());
    EXPECT_FALSE(logged("isdig : True"));
}

TEST_F(DiggTest, DisableRestoresAtOnceAndReEnableDoesNotCaptureAgain) {
    ExcavatorDigging::hitPoint = {4, 3, 4};
    ExcavatorDigging::isdigg = true;
    engine.runFrames(3);
    // Disabled while isdigg is still true, and the map is compared with no frame in between, so
    // the restore has to happen inside the disabling call.
    digg->setEnabled(false);
    ExcavatorDigging::isdigg = false;
    EXPECT_EQ(data->getHeights(0, 0, 9, 9).values, flat);

    digg->setEnabled(true);
    ExcavatorDigging::isdigg = true;
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(h(2, 5), 0.4f);  // one frame from the restored surface
    engine.quit();
    EXPECT_EQ(data->getHeights(0, 0, 9, 9).values, flat);
}

TEST_F(DiggTest, QuitRestoresTheSceneStartHeights) {
    ExcavatorDigging::hitPoint = {100, 0, 100};
    ExcavatorDigging::isdigg = true;
    engine.runFrames(4);
    // Guards the last check: had nothing been dug, the heights would match the snapshot without a
    // restore. The block starts at row 5, column 5, so cells (5, 8) and (7, 5) are lowered.
    EXPECT_NE(data->getHeights(0, 0, 9, 9).values, flat);
    engine.quit();
    EXPECT_EQ(data->getHeights(0, 0, 9, 9).values, flat);
}

TEST_F(SiteTest, DiggWithoutTerrainSaysSoWhenRestoring) {
    scene([](gw::Engine& e) { e.createObject("Digger").addComponent<CraterStamp>(); });
    ExcavatorDigging::isdigg = true;
    engine.runFrames(2);
    engine.quit();
    // The flag is static and would otherwise stay on after this test.
    ExcavatorDigging::isdigg = false;
    EXPECT_TRUE(logged("ni set hua"));
}

}  // namespace
