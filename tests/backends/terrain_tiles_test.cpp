// Terrain tiles: vertices where the height map puts them, normals that lean away from a slope,
// an edit that rebuilds only the tiles whose vertices it changes, and level-of-detail lists
// that stay inside a tile, and how far each level strays from the full grid.
#include "backends/terrain_tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using gw::TerrainTiling;

// 129 samples over 128 m: 4 x 4 tiles of 32 cells, one metre each.
gw::TerrainData slope() {
    gw::TerrainData data(129, gw::Vec3{128, 64, 128});
    gw::HeightBlock b(129, 129);
    for (int r = 0; r < 129; ++r)
        for (int c = 0; c < 129; ++c) b.at(r, c) = static_cast<float>(c) / 128.f * 0.5f;
    data.setHeights(0, 0, b);
    return data;
}

TEST(TerrainTiles, VerticesFollowTheHeightMapAndNormalsLeanAwayFromTheSlope) {
    const gw::TerrainData data = slope();
    const TerrainTiling tiling(data);
    ASSERT_EQ(tiling.tilesX(), 4);
    std::vector<gw::TerrainVertex> v;
    float lo = 0, hi = 0;
    tiling.buildTile(data, 1, 2, v, lo, hi);
    ASSERT_EQ(v.size(), static_cast<std::size_t>(TerrainTiling::kVerticesPerTile));
    const gw::TerrainVertex& corner = v[0];
    EXPECT_FLOAT_EQ(corner.px, 32);
    EXPECT_FLOAT_EQ(corner.pz, 64);
    EXPECT_NEAR(corner.py, 32.f / 128.f * 0.5f * 64.f, 1e-3f);
    // Height rises 0.25 m per metre along +X: the normal leans towards -X.
    EXPECT_LT(corner.nx, -0.2f);
    EXPECT_NEAR(corner.nz, 0, 1e-5f);
    EXPECT_GT(corner.ny, 0.9f);
    // Skirts hang below the edge.
    EXPECT_NEAR(v[TerrainTiling::kGrid * TerrainTiling::kGrid].py,
                corner.py - TerrainTiling::kSkirtDepth, 1e-4f);
    EXPECT_LE(lo, corner.py - TerrainTiling::kSkirtDepth + 1e-4f);
    EXPECT_GE(hi, v[TerrainTiling::kGrid - 1].py - 1e-4f);
}

struct EditCase {
    const char* name;
    gw::DirtyRect cells;
    std::vector<int> tiles;  // tz * 4 + tx
};

TEST(TerrainTiles, AnEditRebuildsOnlyTheTilesWhoseVerticesItChanges) {
    const gw::TerrainData data = slope();
    const TerrainTiling tiling(data);
    const EditCase cases[] = {
        {"inside one tile", {40, 40, 6, 6}, {5}},
        {"on a shared edge", {30, 40, 4, 4}, {4, 5}},
        // The normals one cell beyond the edit change too.
        {"next to an edge", {33, 40, 2, 2}, {4, 5}},
        {"at a corner of four", {31, 31, 2, 2}, {0, 1, 4, 5}},
        {"the whole map", {0, 0, 129, 129}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"the far corner", {126, 126, 3, 3}, {15}},
        {"nothing", {0, 0, 0, 0}, {}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> got = tiling.tilesTouched(c.cells);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.tiles);
    }
}

TEST(TerrainTiles, EveryLevelOfDetailCoversTheTileWithFewerTriangles) {
    std::size_t previous = 0;
    for (int level = 0; level < TerrainTiling::kLevels; ++level) {
        SCOPED_TRACE(level);
        const auto idx = TerrainTiling::indices(level);
        ASSERT_EQ(idx.size() % 3, 0u);
        for (auto i : idx)
            ASSERT_LT(i, static_cast<std::uint32_t>(TerrainTiling::kVerticesPerTile));
        const int step = 1 << level;
        const std::size_t quads = static_cast<std::size_t>((TerrainTiling::kTileCells / step) *
                                                           (TerrainTiling::kTileCells / step));
        const std::size_t skirts = static_cast<std::size_t>(4 * TerrainTiling::kTileCells / step);
        EXPECT_EQ(idx.size(), (quads + skirts) * 6);
        if (level > 0) {
            EXPECT_LT(idx.size(), previous);
        }
        previous = idx.size();
    }
}

TEST(TerrainTiles, ALevelsListIsItsGridThenTheFourSkirts) {
    for (int level = 0; level < TerrainTiling::kLevels; ++level) {
        SCOPED_TRACE(level);
        std::vector<std::uint32_t> parts = TerrainTiling::gridIndices(level);
        for (int edge = 0; edge < 4; ++edge) {
            const auto skirt = TerrainTiling::skirtIndices(level, edge);
            // Each skirt triangle joins edge vertices to lowered copies of that edge only.
            const auto first = static_cast<std::uint32_t>(
                TerrainTiling::kGrid * TerrainTiling::kGrid + edge * TerrainTiling::kGrid);
            for (std::size_t k = 0; k < skirt.size(); ++k) {
                if (skirt[k] < TerrainTiling::kGrid * TerrainTiling::kGrid) continue;
                EXPECT_GE(skirt[k], first);
                EXPECT_LT(skirt[k], first + TerrainTiling::kGrid);
            }
            parts.insert(parts.end(), skirt.begin(), skirt.end());
        }
        EXPECT_EQ(parts, TerrainTiling::indices(level));
    }
}

}  // namespace

struct ErrorCase {
    const char* name;
    float (*height)(int row, int col);
    std::array<float, TerrainTiling::kLevels> errors;
};

TEST(TerrainTiles, ALevelsErrorIsHowFarItsTrianglesStrayFromTheFullGrid) {
    const ErrorCase cases[] = {
        {"flat ground", [](int, int) { return 2.f; }, {0, 0, 0, 0, 0}},
        // Any plane is drawn exactly by the coarsest triangles.
        {"a slope",
         [](int r, int c) { return 0.25f * static_cast<float>(c) - 0.1f * r; },
         {0, 0, 0, 0, 0}},
        // A vertex off the coarse grids: every coarser level flattens it.
        {"a bump off every coarse grid",
         [](int r, int c) { return r == 1 && c == 1 ? 0.3f : 0.f; },
         {0, 0.3f, 0.3f, 0.3f, 0.3f}},
        // On level 1's grid: level 1 keeps it but leans its neighbours half-way up.
        {"a bump on level 1's grid",
         [](int r, int c) { return r == 2 && c == 2 ? -0.3f : 0.f; },
         {0, 0.15f, 0.3f, 0.3f, 0.3f}},
        // On the last row, which every level keeps: each level leans the row's vertices nearer
        // to it up towards it, and level 4 (16 m apart) loses it.
        {"a peak on the last row",
         [](int r, int c) { return r == 32 && c == 8 ? 1.f : 0.f; },
         {0, 0.5f, 0.75f, 0.875f, 1.f}},
    };
    for (const ErrorCase& k : cases) {
        std::vector<gw::TerrainVertex> v(TerrainTiling::kVerticesPerTile);
        for (int r = 0; r < TerrainTiling::kGrid; ++r)
            for (int c = 0; c < TerrainTiling::kGrid; ++c)
                v[static_cast<std::size_t>(r * TerrainTiling::kGrid + c)].py = k.height(r, c);
        const auto errors = TerrainTiling::levelErrors(v);
        for (int l = 0; l < TerrainTiling::kLevels; ++l)
            EXPECT_NEAR(errors[static_cast<std::size_t>(l)], k.errors[static_cast<std::size_t>(l)],
                        1e-5f)
                << k.name << ", level " << l;
    }
}
