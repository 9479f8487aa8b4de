// Weight-map blocks: reads past an edge repeat the edge cells, writes past an edge are cut at
// it, and both keep every layer of every cell where it belongs.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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
    {"all left of the map", -6, 2, 3, 2},
    {"no columns", 2, 2, 0, 3},
    // Cell numbers as far off as an int goes: nothing on the way may overflow.
    {"as far left and up as can be", INT_MIN, INT_MIN, 3, 2},
    {"as far right and down as can be", INT_MAX - 3, INT_MAX - 3, 3, 2},
};

TEST(TerrainWeightBlocks, ReadsRepeatTheEdgeCells) {
    const gw::TerrainData data = numberedMap();
    for (const BlockCase& b : kBlocks) {
        SCOPED_TRACE(b.name);
        const gw::AlphaBlock read = data.getAlphamaps(b.x, b.y, b.width, b.height);
        ASSERT_EQ(read.width, b.width);
        ASSERT_EQ(read.height, b.height);
        ASSERT_EQ(read.values.size(), static_cast<std::size_t>(b.width * b.height * kLayers));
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

// The same reads of the height map, whose every sample tells its cell apart.
TEST(TerrainHeightBlocks, ReadsRepeatTheEdgeCells) {
    gw::TerrainData data(kSide, gw::Vec3{8, 4, 8}, kSide, kLayers);
    auto numbered = [](int row, int col) {
        row = std::clamp(row, 0, kSide - 1);
        col = std::clamp(col, 0, kSide - 1);
        return static_cast<float>(row * 10 + col) / 100.0f;
    };
    gw::HeightBlock all(kSide, kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) all.at(r, c) = numbered(r, c);
    data.setHeights(0, 0, all);
    for (const BlockCase& b : kBlocks) {
        SCOPED_TRACE(b.name);
        const gw::HeightBlock read = data.getHeights(b.x, b.y, b.width, b.height);
        ASSERT_EQ(read.width, b.width);
        ASSERT_EQ(read.height, b.height);
        ASSERT_EQ(read.values.size(), static_cast<std::size_t>(b.width * b.height));
        for (int r = 0; r < b.height; ++r)
            for (int c = 0; c < b.width; ++c)
                ASSERT_EQ(read.at(r, c), numbered(b.y + r, b.x + c)) << r << "," << c;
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

namespace {

// The edit journal the renderer follows: every block write in order, read without consuming,
// and a plain "reread everything" once a reader has fallen too far behind.
TEST(TerrainEditJournal, ReadersSeeEveryEditInOrderWithoutTakingIt) {
    gw::TerrainData data(17, gw::Vec3{16, 4, 16}, 8, 2);
    const std::uint64_t start = data.editSerial();
    data.setHeights(2, 3, gw::HeightBlock(4, 2, 0.5f));
    data.setAlphamaps(1, 1, gw::AlphaBlock(2, 2, 2, 0.5f));
    data.setHeights(-2, 14, gw::HeightBlock(4, 4, 0.1f));  // cut at the map's edge
    std::vector<gw::TerrainEdit> edits;
    ASSERT_TRUE(data.editsSince(start, edits));
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_TRUE(edits[0].heights);
    EXPECT_EQ(edits[0].cells.x, 2);
    EXPECT_EQ(edits[0].cells.y, 3);
    EXPECT_EQ(edits[0].cells.width, 4);
    EXPECT_FALSE(edits[1].heights);
    EXPECT_EQ(edits[2].cells.x, 0);
    EXPECT_EQ(edits[2].cells.width, 2);
    EXPECT_EQ(edits[2].cells.height, 3);
    // A second reader sees the same; the dirty rectangles are untouched.
    std::vector<gw::TerrainEdit> again;
    ASSERT_TRUE(data.editsSince(edits[0].serial, again));
    EXPECT_EQ(again.size(), 2u);
    EXPECT_FALSE(data.dirtyHeights().empty());
    std::vector<gw::TerrainEdit> none;
    EXPECT_TRUE(data.editsSince(data.editSerial(), none));
    EXPECT_TRUE(none.empty());
}

TEST(TerrainEditJournal, AReaderTooFarBehindIsToldToRereadTheMap) {
    gw::TerrainData data(17, gw::Vec3{16, 4, 16}, 8, 2);
    const std::uint64_t start = data.editSerial();
    for (std::size_t i = 0; i < gw::TerrainData::kEditJournal + 1; ++i)
        data.setHeights(0, 0, gw::HeightBlock(1, 1, 0.2f));
    std::vector<gw::TerrainEdit> edits;
    EXPECT_FALSE(data.editsSince(start, edits));
    // One behind the oldest kept edit is still whole.
    edits.clear();
    EXPECT_TRUE(data.editsSince(start + 1, edits));
    EXPECT_EQ(edits.size(), gw::TerrainData::kEditJournal);
}

}  // namespace

// The volume under the surface: exact for a plane (the samples are its corners' heights), the
// same summed over a partition of the map as over the whole, nothing for a block off the map.
TEST(TerrainVolume, IntegratesTheSurfaceAsTheSamplesSpanIt) {
    struct Surface {
        const char* name;
        float (*height)(int row, int col);  // fraction of the height range
        double expected;                    // m3 on a 8 x 4 x 8 m terrain of 9 x 9 samples
    };
    const Surface kSurfaces[] = {
        {"flat at a quarter", [](int, int) { return 0.25f; }, 8.0 * 8.0 * 4.0 * 0.25},
        {"rising along X", [](int, int c) { return c / 8.0f; }, 8.0 * 8.0 * 4.0 * 0.5},
        {"rising along X and Z", [](int r, int c) { return (r + c) / 16.0f; },
         8.0 * 8.0 * 4.0 * 0.5},
        {"empty", [](int, int) { return 0.0f; }, 0.0},
    };
    for (const Surface& s : kSurfaces) {
        SCOPED_TRACE(s.name);
        gw::TerrainData data(9, gw::Vec3{8, 4, 8});
        gw::HeightBlock all(9, 9);
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) all.at(r, c) = s.height(r, c);
        data.setHeights(0, 0, all);
        EXPECT_NEAR(data.volume(), s.expected, 1e-6);
        const double parts = data.volume(0, 0, 4, 9) + data.volume(4, 0, 5, 3) +
                             data.volume(4, 3, 5, 6) + data.volume(-20, -20, 5, 5);
        EXPECT_NEAR(parts, s.expected, 1e-6);
        EXPECT_EQ(data.volume(9, 0, 3, 3), 0.0);
    }
}

TEST(TerrainVolume, OneInteriorSampleStandsForItsCell) {
    gw::TerrainData data(9, gw::Vec3{16, 10, 8});
    const double before = data.volume();
    gw::HeightBlock one(1, 1, 0.5f);
    data.setHeights(3, 4, one);
    EXPECT_NEAR(data.volume() - before, 0.5 * data.sampleVolume(), 1e-9);
    EXPECT_NEAR(data.sampleVolume(), 2.0 * 1.0 * 10.0, 1e-12);
}
