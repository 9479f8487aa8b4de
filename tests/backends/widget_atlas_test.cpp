// The widget pictures' pages: blocks never overlap and stay on the page, aligned so each mipmap
// level halves them exactly; a block repeats its picture's edges round it and its levels are
// the means of the level before, so neither the filter nor a smaller level reads a neighbour.
#include "backends/passes/widget_atlas.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct Box {
    int x, y, w, h;
};

bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(AtlasShelves, BlocksStayOnThePageApartAndAligned) {
    const struct {
        const char* name;
        std::vector<std::array<int, 2>> sizes;
        std::size_t placed;  // how many fit, in order
    } cases[] = {
        {"symbols and panels", {{192, 192}, {96, 30}, {128, 44}, {16, 128}, {64, 64}, {1, 1}}, 6},
        {"a glyph sheet among small ones", {{40, 40}, {1040, 1040}, {40, 40}, {300, 20}}, 4},
        {"the page full",
         {{1000, 1000}, {1000, 1000}, {1000, 1000}, {1000, 1000}, {1000, 1000}},
         4},
        {"too big for the page", {{2049, 10}, {10, 10}}, 1},
        {"nothing to place", {{0, 10}, {10, 0}, {8, 8}}, 1},
    };
    for (const auto& k : cases) {
        gw::AtlasShelves shelves(2048);
        std::vector<Box> boxes;
        for (const auto& s : k.sizes) {
            int x = -1, y = -1;
            if (!shelves.insert(s[0], s[1], x, y)) continue;
            const Box b{x, y, s[0], s[1]};
            EXPECT_EQ(x % gw::AtlasShelves::kAlign, 0) << k.name;
            EXPECT_EQ(y % gw::AtlasShelves::kAlign, 0) << k.name;
            EXPECT_TRUE(x >= 0 && y >= 0 && x + b.w <= 2048 && y + b.h <= 2048) << k.name;
            for (const Box& o : boxes) EXPECT_FALSE(overlap(o, b)) << k.name;
            boxes.push_back(b);
        }
        EXPECT_EQ(boxes.size(), k.placed) << k.name;
    }
}

std::array<int, 4> texel(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

TEST(AtlasBlock, RepeatsThePicturesEdgesAndAveragesItsLevels) {
    // A 3 x 2 picture, every texel its own colour.
    const int w = 3, h = 2, gutter = 8, levels = 4;
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.insert(px.end(), {static_cast<std::uint8_t>(40 * x + 10),
                                 static_cast<std::uint8_t>(100 * y + 20), 200, 255});
    const gw::AtlasBlock b = gw::atlasBlock(w, h, px.data(), gutter, levels);
    // Rounded up to the eighth that the fourth level needs.
    EXPECT_EQ(b.width, 24);
    EXPECT_EQ(b.height, 24);
    ASSERT_EQ(b.levels.size(), 4u);
    const struct {
        int bx, by;  // a texel of the block
        int px, py;  // the picture's texel it shows
    } cases[] = {
        {8, 8, 0, 0}, {10, 9, 2, 1},   // the picture itself
        {0, 0, 0, 0}, {23, 23, 2, 1},  // the corners of the gutter
        {9, 0, 1, 0}, {9, 23, 1, 1},   // above and below the middle column
        {0, 9, 0, 1}, {23, 8, 2, 0},   // left and right of the rows
    };
    for (const auto& c : cases)
        EXPECT_EQ(texel(b.levels[0], b.width, c.bx, c.by), texel(px, w, c.px, c.py))
            << c.bx << "," << c.by;
    for (std::size_t l = 1; l < b.levels.size(); ++l) {
        const int lw = b.width >> l, up = b.width >> (l - 1);
        ASSERT_EQ(b.levels[l].size(), static_cast<std::size_t>(lw * (b.height >> l) * 4));
        for (int y = 0; y < (b.height >> l); ++y)
            for (int x = 0; x < lw; ++x) {
                const auto a = texel(b.levels[l - 1], up, 2 * x, 2 * y);
                const auto r = texel(b.levels[l - 1], up, 2 * x + 1, 2 * y);
                const auto d = texel(b.levels[l - 1], up, 2 * x, 2 * y + 1);
                const auto e = texel(b.levels[l - 1], up, 2 * x + 1, 2 * y + 1);
                const auto got = texel(b.levels[l], lw, x, y);
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(got[static_cast<std::size_t>(k)],
                                (a[static_cast<std::size_t>(k)] + r[static_cast<std::size_t>(k)] +
                                 d[static_cast<std::size_t>(k)] + e[static_cast<std::size_t>(k)]) /
                                    4.0,
                                0.75);
            }
    }
}

TEST(AtlasBlock, NoPictureNoBlock) {
    const std::uint8_t one[4] = {1, 2, 3, 4};
    EXPECT_TRUE(gw::atlasBlock(0, 4, one, 8, 4).levels.empty());
    EXPECT_TRUE(gw::atlasBlock(4, 4, nullptr, 8, 4).levels.empty());
}

}  // namespace
