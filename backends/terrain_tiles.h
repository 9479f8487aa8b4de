// The terrain as the renderer draws it: the height map cut into square tiles of vertices with
// normals, each tile with a skirt hanging from its edges so that neighbours drawn at different
// levels of detail leave no cracks. Building knows nothing of OpenGL, so it is tested alone.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/terrain.h"

namespace gw {

struct TerrainVertex {
    float px, py, pz;  // terrain-local metres (the corner at the origin)
    float nx, ny, nz;
};

class TerrainTiling {
public:
    static constexpr int kTileCells = 32;
    static constexpr int kGrid = kTileCells + 1;  // vertices along a tile's side
    static constexpr int kVerticesPerTile = kGrid * kGrid + 4 * kGrid;
    static constexpr float kSkirtDepth = 1.5f;
    // Level-of-detail strides: every vertex, every 2nd, 4th, 8th, 16th.
    static constexpr int kLevels = 5;

    explicit TerrainTiling(const TerrainData& data);

    int tilesX() const { return tilesX_; }
    int tilesZ() const { return tilesZ_; }
    int tileCount() const { return tilesX_ * tilesZ_; }
    int tileIndex(int tx, int tz) const { return tz * tilesX_ + tx; }

    // The tile's grid vertices (row-major, kGrid x kGrid, past the map's edge they repeat the
    // edge), then its skirt: the four edges' vertices lowered by kSkirtDepth. `minY` and `maxY`
    // get the tile's height range, skirt included.
    void buildTile(const TerrainData& data, int tx, int tz, std::vector<TerrainVertex>& out,
                   float& minY, float& maxY) const;

    // How far, in metres up or down, each level's triangles stray from the tile's full grid
    // (`vertices` as buildTile makes them): 0 at level 0, never less at a coarser level. The
    // renderer turns it into pixels on screen to choose a tile's level.
    static std::array<float, kLevels> levelErrors(const std::vector<TerrainVertex>& vertices);

    // Tiles whose vertices change with an edit of these height cells (column x, row y): a
    // normal reads the heights one cell around it.
    std::vector<int> tilesTouched(const DirtyRect& cells) const;

    // Triangle indices into a tile's vertices at a level of detail (0 every vertex), skirt
    // included: the grid's, then the skirt's of edges 0 to 3. The same for every tile.
    static std::vector<std::uint32_t> indices(int level);
    // The grid's part alone, and one edge's skirt (0 the first row, 1 the last, 2 the first
    // column, 3 the last): a skirt is needed only where the neighbour across that edge is drawn
    // at another level, or not at all.
    static std::vector<std::uint32_t> gridIndices(int level);
    static std::vector<std::uint32_t> skirtIndices(int level, int edge);

    // The tile's extent on the ground plane, terrain-local metres.
    void tileArea(int tx, int tz, float& x0, float& z0, float& x1, float& z1) const;

private:
    int resolution_;
    float cellX_, cellZ_;
    int tilesX_, tilesZ_;
};

}  // namespace gw
