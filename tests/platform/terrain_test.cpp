// Weight-map blocks: reads past an edge repeat the edge cells, writes past an edge are cut at
// it, and both keep every layer of every cell where it belongs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/terrain.h"

namespace {

constexpr int kSide = 8;
constexpr int kLayers = 3;

// A map whose every weight tells its cell and layer apart.
gw::TerrainData numberedMap() {
    gw::TerrainData data(9, gw::Vec3{8, 4, 8}, kSide, kLayers);
    gw::AlphaBlock all(kSide, kSide, kLayers);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            for (int l = 0; l < kLayers; ++l)
                all.at(r, c, l) = static_cast<float>(r * 100 + c * 10 + l);
    data.setAlphamaps(0, 0, all);
    return data;
}

float expectedAt(int row, int col, int layer) {
    row = std::clamp(row, 0, kSide - 1);
    col = std::clamp(col, 0, kSide - 1);
    return static_cast<float>(row * 100 + col * 10 + layer);
}

struct BlockCase {
    const char* name;
    int x, y, width, height;
};

const BlockCase kBlocks[] = {
    {"inside", 2, 3, 4, 2},
    {"left edge", -2, 1, 4, 3},
    {"right edge", 6, 1, 4, 3},
    {"top edge", 1, -3, 3, 4},
    {"bottom edge", 1, 6, 3, 4},
    {"corner", 6, 6, 5, 5},
    {"wider than the map", -3, 2, 14, 2},
    {"all outside", 10, 10, 2, 2},
};

TEST(TerrainWeightBlocks, ReadsRepeatTheEdgeCells) {
    const gw::TerrainData data = numberedMap();
    for (const BlockCase& b : kBlocks) {
        SCOPED_TRACE(b.name);
        const gw::AlphaBlock read = data.getAlphamaps(b.x, b.y, b.width, b.height);
        ASSERT_EQ(read.width, b.width);
        ASSERT_EQ(read.height, b.height);
        for (int r = 0; r < b.height; ++r)
            for (int c = 0; c < b.width; ++c)
                for (int l = 0; l < kLayers; ++l)
                    ASSERT_EQ(read.at(r, c, l), expectedAt(b.y + r, b.x + c, l))
                        << r << "," << c << "," << l;
    }
}

TEST(TerrainWeightBlocks, WritesAreCutAtTheEdgesAndTouchOnlyTheirCells) {
    for (const BlockCase& b : kBlocks) {
        SCOPED_TRACE(b.name);
        gw::TerrainData data = numberedMap();
        gw::AlphaBlock block(b.width, b.height, kLayers, -1.0f);
        data.setAlphamaps(b.x, b.y, block);
        const gw::AlphaBlock all = data.getAlphamaps(0, 0, kSide, kSide);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) {
                const bool written =
                    c >= b.x && c < b.x + b.width && r >= b.y && r < b.y + b.height;
                for (int l = 0; l < kLayers; ++l)
                    ASSERT_EQ(all.at(r, c, l), written ? -1.0f : expectedAt(r, c, l))
                        << r << "," << c << "," << l;
            }
    }
}

TEST(TerrainWeightBlocks, ABlockWithFewerLayersWritesOnlyThose) {
    gw::TerrainData data = numberedMap();
    gw::AlphaBlock two(2, 1, 2, -1.0f);
    data.setAlphamaps(3, 4, two);
    const gw::AlphaBlock read = data.getAlphamaps(3, 4, 2, 1);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(read.at(0, c, 0), -1.0f);
        EXPECT_EQ(read.at(0, c, 1), -1.0f);
        EXPECT_EQ(read.at(0, c, 2), expectedAt(4, 3 + c, 2));
    }
}

}  // namespace
