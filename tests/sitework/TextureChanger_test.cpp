// The paint stamp on a small terrain against hand-computed weights, and its restore, which
// happens on quit only.
#include "sitework/TextureChanger.h"

#include <gtest/gtest.h>

#include "SiteFixture.h"
#include "sitework/ExcavatorDigging.h"

namespace {

// An 8 x 8 weight map of 3 layers (layer 0 full), and a 2 x 2 stamp.
struct PaintTest : SiteTest {
    std::shared_ptr<gw::TerrainData> data;
    TextureChanger* paint = nullptr;
    std::vector<float> start;

    void SetUp() override {
        SiteTest::SetUp();
        data = std::make_shared<gw::TerrainData>(9, gw::Vec3{8, 10, 8}, 8, 3);
        // Taken before the painter exists, so a later take reports the painter's own writes and
        // nothing left from building the data.
        data->takeDirtyAlphamaps();
        scene([this](gw::Engine& e) {
            e.createObject("Terrain").addComponent<gw::Terrain>(data);
            paint = &e.createObject("Painter").addComponent<TextureChanger>();
            // Bottom row: 1, 0; top row: 0.25, 0.
            paint->tex = CraterStamp::Texture::FromAlpha(2, 2, {1, 0, 0.25f, 0});
        });
        // One frame lets the painter start and capture the map before a test turns digging on.
        engine.runFrames(1);
        start = data->getAlphamaps(0, 0, 8, 8).values;
    }
    // The map is addressed column first and a block row first, hence the swap; the 1 x 1 block
    // holds the wanted cell at 0, 0.
    float w(int row, int col, int layer) const {
        return data->getAlphamaps(col, row, 1, 1).at(0, 0, layer);
    }
};

TEST_F(PaintTest, CaptureReadsTheLayoutAndAllLayers) {
    EXPECT_EQ(paint->xRes, 8);
    EXPECT_EQ(paint->yRes, 8);
    EXPECT_EQ(paint->layers, 3);
    EXPECT_EQ(paint->saved.values.size(), 8u * 8u * 3u);
}

TEST_F(PaintTest, MovesWeightOntoLayerOneWithoutClamping) {
    ExcavatorDigging::hitPoint = {3, 0, 5};  // cx = 3, cz = 5: block at column 2, row 4
    ExcavatorDigging::isdigg = true;
    // The stamp is applied once a frame while the flag is up, so two frames move twice the alpha.
    // Under alpha 1, layer 0 goes 1, 0, -1, layer 1 reaches 2 and layer 2 falls to -2.
    engine.runFrames(2);
    ExcavatorDigging::isdigg = false;
    // Stamp (row 0, col 0) alpha 1 -> cell (4, 2); (row 1, col 0) alpha 0.25 -> cell (5, 2).
    EXPECT_FLOAT_EQ(w(4, 2, 0), 1 - 2 * 1.0f);
    EXPECT_FLOAT_EQ(w(4, 2, 1), 2 * 1.0f);
    EXPECT_FLOAT_EQ(w(4, 2, 2), -2 * 1.0f);
    EXPECT_FLOAT_EQ(w(5, 2, 0), 1 - 2 * 0.25f);
    EXPECT_FLOAT_EQ(w(5, 2, 1), 2 * 0.25f);
    EXPECT_FLOAT_EQ(w(5, 2, 2), -2 * 0.25f);
    // The first two cells lie under the stamp's zero-alpha column; the other two are just outside
    // the block, one row before it and one column before it.
    for (auto [row, col] : {std::pair{4, 3}, std::pair{5, 3}, std::pair{3, 2}, std::pair{4, 1}}) {
        SCOPED_TRACE(testing::Message() << row << "," << col);
        EXPECT_EQ(w(row, col, 0), 1);
        EXPECT_EQ(w(row, col, 1), 0);
    }
    const gw::DirtyRect dirty = data->takeDirtyAlphamaps();
    EXPECT_EQ(dirty.x, 2);
    EXPECT_EQ(dirty.y, 4);
    EXPECT_EQ(dirty.width, 2);
    EXPECT_EQ(dirty.height, 2);
}

TEST_F(PaintTest, PaintSurvivesDisableAndGoesOnQuit) {
    // At the corner the stamp's alpha 1 still lands on cell 0, 0, so a single frame gives layer 1
    // exactly 1.
    ExcavatorDigging::hitPoint = {0, 0, 0};
    ExcavatorDigging::isdigg = true;
    engine.runFrames(1);
    ExcavatorDigging::isdigg = false;
    paint->setEnabled(false);
    EXPECT_FLOAT_EQ(w(0, 0, 1), 1);
    paint->setEnabled(true);
    engine.quit();
    EXPECT_EQ(data->getAlphamaps(0, 0, 8, 8).values, start);
}

TEST_F(PaintTest, NotDiggingWritesNothing) {
    engine.runFrames(3);
    // Covers four frames, the one in SetUp included.
    EXPECT_TRUE(data->takeDirtyAlphamaps().empty());
}

}  // namespace
