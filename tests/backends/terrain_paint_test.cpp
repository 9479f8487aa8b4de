// The terrain's baked paint: each layer's own colour where it lies alone, a rebaked rectangle
// (mipmaps included) the same as baking the whole map afresh, and rectangles reaching past the
// map clipped to it.
#include "backends/terrain_paint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using gw::TerrainPaint;

constexpr int kCells = 64;

// 64 x 64 weight cells of four layers over 64 m, all of layer `layer`.
gw::TerrainData paintedWith(int layer) {
    gw::TerrainData data(65, gw::Vec3{64, 10, 64}, kCells, 4);
    gw::AlphaBlock b(kCells, kCells, 4);
    for (int r = 0; r < kCells; ++r)
        for (int c = 0; c < kCells; ++c) b.at(r, c, layer) = 1;
    data.setAlphamaps(0, 0, b);
    return data;
}

int channel(float v) {
    return static_cast<int>(std::lround(v * 255.f));
}

TEST(TerrainPaint, ALayerAloneShowsItsOwnColourAndGrainStrength) {
    for (int layer = 0; layer < 4; ++layer) {
        const gw::TerrainData data = paintedWith(layer);
        TerrainPaint paint;
        paint.bakeAll(data);
        ASSERT_EQ(paint.width(0), kCells * TerrainPaint::kTexelsPerCell);
        const gw::Vec3 colour = TerrainPaint::kLayerColours[static_cast<std::size_t>(layer)];
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{37, 90}, std::pair{127, 127}}) {
            const auto t = paint.texel(0, x, y);
            EXPECT_NEAR(t[3], channel(TerrainPaint::kFineGrain[static_cast<std::size_t>(layer)]), 1)
                << "layer " << layer;
            if (layer == 0) {
                // The grass carries its coarse grain: 0.85 to 1.15 times its colour.
                EXPECT_GE(t[1], channel(colour.y * 0.85f) - 1) << "at " << x << "," << y;
                EXPECT_LE(t[1], channel(colour.y * 1.15f) + 1) << "at " << x << "," << y;
            } else {
                EXPECT_NEAR(t[0], channel(colour.x), 1) << "layer " << layer;
                EXPECT_NEAR(t[1], channel(colour.y), 1) << "layer " << layer;
                EXPECT_NEAR(t[2], channel(colour.z), 1) << "layer " << layer;
            }
        }
    }
}

// A terrain that names its layers' colours (a site's soil) shows those; the layers it leaves
// out keep the renderer's own.
TEST(TerrainPaint, ATerrainsOwnLayerColoursReplaceTheDefaults) {
    struct Case {
        int layer;
        gw::Vec3 expected;
    };
    const Case cases[] = {
        {1, {0.6f, 0.3f, 0.1f}}, {2, {0.2f, 0.4f, 0.8f}}, {3, TerrainPaint::kLayerColours[3]}};
    for (const Case& c : cases) {
        gw::TerrainData data = paintedWith(c.layer);
        data.layerColors = {{0.3f, 0.5f, 0.2f, 1}, {0.6f, 0.3f, 0.1f, 1}, {0.2f, 0.4f, 0.8f, 1}};
        TerrainPaint paint;
        paint.bakeAll(data);
        const auto t = paint.texel(0, 40, 21);
        EXPECT_NEAR(t[0], channel(c.expected.x), 1) << "layer " << c.layer;
        EXPECT_NEAR(t[1], channel(c.expected.y), 1) << "layer " << c.layer;
        EXPECT_NEAR(t[2], channel(c.expected.z), 1) << "layer " << c.layer;
    }
}

struct RebakeCase {
    const char* name;
    gw::DirtyRect cells;  // painted with dug earth, then rebaked
};

TEST(TerrainPaint, ARebakedRectangleMatchesBakingTheWholeMapAfresh) {
    const RebakeCase cases[] = {
        {"inside", {20, 24, 6, 5}},
        {"one cell", {31, 7, 1, 1}},
        {"at the corner", {0, 0, 3, 3}},
        {"on the far edges", {58, 60, 6, 4}},
    };
    for (const RebakeCase& k : cases) {
        gw::TerrainData data = paintedWith(0);
        TerrainPaint paint;
        paint.bakeAll(data);
        gw::AlphaBlock dug(k.cells.width, k.cells.height, 4);
        for (int r = 0; r < k.cells.height; ++r)
            for (int c = 0; c < k.cells.width; ++c) dug.at(r, c, 1) = 1;
        data.setAlphamaps(k.cells.x, k.cells.y, dug);
        const gw::TexelRect changed = paint.bake(data, k.cells);
        EXPECT_FALSE(changed.empty()) << k.name;

        TerrainPaint fresh;
        fresh.bakeAll(data);
        ASSERT_EQ(paint.levels(), fresh.levels());
        int differing = 0;
        for (int level = 0; level < paint.levels(); ++level)
            for (int y = 0; y < paint.height(level); ++y)
                for (int x = 0; x < paint.width(level); ++x)
                    if (paint.texel(level, x, y) != fresh.texel(level, x, y)) ++differing;
        EXPECT_EQ(differing, 0) << k.name;
        // The middle of the dug cells shows dug earth (a lone cell blends with its neighbours).
        if (k.cells.width < 3 || k.cells.height < 3) continue;
        const int mx = (k.cells.x * 2 + k.cells.width) * TerrainPaint::kTexelsPerCell / 2;
        const int my = (k.cells.y * 2 + k.cells.height) * TerrainPaint::kTexelsPerCell / 2;
        EXPECT_NEAR(paint.texel(0, mx, my)[0], channel(TerrainPaint::kLayerColours[1].x), 1)
            << k.name;
    }
}

TEST(TerrainPaint, RectanglesPastTheMapAreClippedToIt) {
    const gw::TerrainData data = paintedWith(2);
    TerrainPaint paint;
    paint.bakeAll(data);
    const int w = paint.width(0);
    const struct {
        const char* name;
        gw::DirtyRect cells;
        gw::TexelRect texels;  // what is rebaked
    } cases[] = {
        {"over the far corner", {60, 62, 40, 40}, {118, 122, w - 118, w - 122}},
        {"before the first cell", {-5, -5, 7, 7}, {0, 0, 6, 6}},
        {"wholly outside", {200, 10, 4, 4}, {}},
        {"nothing", {10, 10, 0, 0}, {}},
    };
    for (const auto& k : cases) {
        const gw::TexelRect r = paint.bake(data, k.cells);
        EXPECT_EQ(r.empty(), k.texels.empty()) << k.name;
        if (k.texels.empty()) continue;
        EXPECT_EQ(r.x, k.texels.x) << k.name;
        EXPECT_EQ(r.y, k.texels.y) << k.name;
        EXPECT_EQ(r.width, k.texels.width) << k.name;
        EXPECT_EQ(r.height, k.texels.height) << k.name;
    }
}

}  // namespace
