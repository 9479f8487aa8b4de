// Tile vertices, normals, skirts and level-of-detail indices of the terrain.
#include "backends/terrain_tiles.h"

#include <algorithm>
#include <cmath>

namespace gw {

// Cuts the height map into tiles of kTileCells by kTileCells cells and works out their vertices,
// skirts, triangle indices and level-of-detail errors. buildTile lays out the grid vertices first
// and the four lowered edges after them, and gridIndices and skirtIndices count on exactly that
// layout. levelErrors reads the same grid back to measure what each coarser stride loses.
// tilesTouched turns an edit of the heights into the tiles to build again. The cell sizes and tile
// counts are fixed here, so a new resolution needs a new object.
TerrainTiling::TerrainTiling(const TerrainData& data) : resolution_(data.heightmapResolution()) {
    const Vec3 size = data.size();
    cellX_ = size.x / static_cast<float>(resolution_ - 1);
    cellZ_ = size.z / static_cast<float>(resolution_ - 1);
    const int cells = resolution_ - 1;
    tilesX_ = tilesZ_ = (cells + kTileCells - 1) / kTileCells;
}

void TerrainTiling::buildTile(const TerrainData& data, int tx, int tz,
                              std::vector<TerrainVertex>& out, float& minY, float& maxY) const {
    out.resize(kVerticesPerTile);
    const float sy = data.size().y;
    const int last = resolution_ - 1;
    minY = 1e30f;
    maxY = -1e30f;
    auto h = [&](int row, int col) { return data.height(row, col) * sy; };
    for (int r = 0; r < kGrid; ++r) {
        // The last tile may reach past the map. Its surplus rows and columns repeat the edge
        // samples, so the triangles there shrink to nothing and every tile can share one index
        // list.
        const int row = std::min(tz * kTileCells + r, last);
        for (int c = 0; c < kGrid; ++c) {
            const int col = std::min(tx * kTileCells + c, last);
            const float y = h(row, col);
            // Central differences, one-sided at the map's edge (the height read clamps).
            const float dx =
                (h(row, col + 1) - h(row, col - 1)) /
                (cellX_ * static_cast<float>(std::min(col + 1, last) - std::max(col - 1, 0)));
            // The divisor is the distance really spanned: two cells inside the map, one on its
            // first or last row, where the clamped read returns the vertex's own height on one
            // side.
            const float dz =
                (h(row + 1, col) - h(row - 1, col)) /
                (cellZ_ * static_cast<float>(std::min(row + 1, last) - std::max(row - 1, 0)));
            // A surface y = h(x, z) has the upward normal (-dh/dx, 1, -dh/dz). The fixed 1 keeps
            // the vector from ever having zero length.
            const Vec3 n = Vec3{-dx, 1, -dz}.normalized();
            out[static_cast<std::size_t>(r * kGrid + c)] = {static_cast<float>(col) * cellX_,
                                                            y,
                                                            static_cast<float>(row) * cellZ_,
                                                            n.x,
                                                            n.y,
                                                            n.z};
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    // Skirts: bottom edge (r = 0), top (r = kGrid - 1), left (c = 0), right (c = kGrid - 1).
    std::size_t k = static_cast<std::size_t>(kGrid * kGrid);
    for (int edge = 0; edge < 4; ++edge)
        for (int i = 0; i < kGrid; ++i) {
            const int r = edge == 0 ? 0 : edge == 1 ? kGrid - 1 : i;
            const int c = edge == 2 ? 0 : edge == 3 ? kGrid - 1 : i;
            // The copy keeps the edge vertex's normal, so a skirt is lit like the ground it hangs
            // from. Corner vertices are copied twice, once for each edge they belong to.
            TerrainVertex v = out[static_cast<std::size_t>(r * kGrid + c)];
            v.py -= kSkirtDepth;
            out[k++] = v;
        }
    // The skirts only lower the tile, so maxY stays as the grid left it.
    minY -= kSkirtDepth;
}

std::array<float, TerrainTiling::kLevels> TerrainTiling::levelErrors(
    const std::vector<TerrainVertex>& vertices) {
    std::array<float, kLevels> errors{};
    if (vertices.size() < static_cast<std::size_t>(kGrid * kGrid)) return errors;
    auto h = [&](int r, int c) { return vertices[static_cast<std::size_t>(r * kGrid + c)].py; };
    for (int level = 1; level < kLevels; ++level) {
        const int step = 1 << level;
        // Starting from the finer level's worst error keeps the errors from falling as the level
        // rises, even where a coarser grid happens to fit better.
        float worst = errors[static_cast<std::size_t>(level - 1)];
        for (int r = 0; r < kGrid; ++r)
            for (int c = 0; c < kGrid; ++c) {
                // The coarse cell holding the vertex, split along its (0,0)-(1,1) diagonal as
                // gridIndices splits it; the last row and column lie on the coarse grid.
                const int r0 = std::min(r / step * step, kGrid - 1 - step);
                // The clamp puts the last vertex into the last coarse cell. With step 8, c = 32
                // gives c0 = 24 and u = 1, so no read goes past the grid.
                const int c0 = std::min(c / step * step, kGrid - 1 - step);
                const float u = static_cast<float>(c - c0) / static_cast<float>(step);
                const float v = static_cast<float>(r - r0) / static_cast<float>(step);
                const float a = h(r0, c0), b = h(r0, c0 + step), d = h(r0 + step, c0),
                            e = h(r0 + step, c0 + step);
                // Each side of the diagonal is its own plane. At u = 0.5, v = 0.25 the vertex lies
                // in triangle a, b, e, and the height is a + 0.5(b - a) + 0.25(e - b).
                const float coarse =
                    u >= v ? a + u * (b - a) + v * (e - b) : a + v * (d - a) + u * (e - d);
                worst = std::max(worst, std::fabs(h(r, c) - coarse));
            }
        errors[static_cast<std::size_t>(level)] = worst;
    }
    return errors;
}

std::vector<int> TerrainTiling::tilesTouched(const DirtyRect& cells) const {
    std::vector<int> tiles;
    if (cells.empty()) return tiles;
    // Vertices from one before the edit to one after it; a tile owns vertices
    // [t * kTileCells, t * kTileCells + kTileCells].
    const int c0 = cells.x - 1, c1 = cells.x + cells.width;
    const int r0 = cells.y - 1, r1 = cells.y + cells.height;
    // A vertex on a tile border belongs to both tiles, so the search starts one tile early. An
    // edit of column 33 reaches vertices 32 to 34, and tile 0 owns vertex 32 as well as tile 1.
    const int tx0 = std::max(0, std::max(c0, 0) / kTileCells - 1);
    const int tx1 = std::min(tilesX_ - 1, std::max(c1, 0) / kTileCells);
    const int tz0 = std::max(0, std::max(r0, 0) / kTileCells - 1);
    const int tz1 = std::min(tilesZ_ - 1, std::max(r1, 0) / kTileCells);
    for (int tz = tz0; tz <= tz1; ++tz)
        for (int tx = tx0; tx <= tx1; ++tx) {
            // Keep only tiles whose vertex range really meets the edited range.
            const int vx0 = tx * kTileCells, vx1 = vx0 + kTileCells;
            const int vz0 = tz * kTileCells, vz1 = vz0 + kTileCells;
            // Drops the tile added above when it isn't reached: an edit of column 40 starts at
            // vertex 39, beyond tile 0's last vertex 32.
            if (vx1 < c0 || vx0 > c1 || vz1 < r0 || vz0 > r1) continue;
            tiles.push_back(tileIndex(tx, tz));
        }
    return tiles;
}

std::vector<std::uint32_t> TerrainTiling::gridIndices(int level) {
    const int step = 1 << std::clamp(level, 0, kLevels - 1);
    std::vector<std::uint32_t> idx;
    auto at = [](int r, int c) { return static_cast<std::uint32_t>(r * kGrid + c); };
    // Every stride divides kTileCells, so the last coarse cell ends exactly on the tile's last row
    // and column. At level 4 the stride is 16, which leaves 2 by 2 cells.
    for (int r = 0; r + step < kGrid; r += step)
        for (int c = 0; c + step < kGrid; c += step) {
            const auto a = at(r, c), b = at(r, c + step), d = at(r + step, c),
                       e = at(r + step, c + step);
            // Split along the (0,0)-(1,1) diagonal, as the collider does. Wound so that the
            // upward normal sees them counter-clockwise (x right, z forward).
            idx.insert(idx.end(), {a, e, b, a, d, e});
        }
    return idx;
}

std::vector<std::uint32_t> TerrainTiling::skirtIndices(int level, int edge) {
    const int step = 1 << std::clamp(level, 0, kLevels - 1);
    edge = std::clamp(edge, 0, 3);
    std::vector<std::uint32_t> idx;
    auto at = [](int r, int c) { return static_cast<std::uint32_t>(r * kGrid + c); };
    // Each edge vertex joined to its lowered copy.
    const auto skirt = [edge](int i) {
        // Must match the order in which buildTile appends the skirts: edge by edge, kGrid vertices
        // each, straight after the grid.
        return static_cast<std::uint32_t>(kGrid * kGrid + edge * kGrid + i);
    };
    for (int i = 0; i + step < kGrid; i += step) {
        const int j = i + step;
        const int r0 = edge == 0 ? 0 : edge == 1 ? kGrid - 1 : i;
        const int c0 = edge == 2 ? 0 : edge == 3 ? kGrid - 1 : i;
        const int r1 = edge == 0 ? 0 : edge == 1 ? kGrid - 1 : j;
        const int c1 = edge == 2 ? 0 : edge == 3 ? kGrid - 1 : j;
        // The renderer draws the terrain without back-face culling, for the skirts.
        idx.insert(idx.end(), {at(r0, c0), skirt(i), skirt(j), at(r0, c0), skirt(j), at(r1, c1)});
    }
    return idx;
}

std::vector<std::uint32_t> TerrainTiling::indices(int level) {
    std::vector<std::uint32_t> idx = gridIndices(level);
    for (int edge = 0; edge < 4; ++edge) {
        const std::vector<std::uint32_t> s = skirtIndices(level, edge);
        idx.insert(idx.end(), s.begin(), s.end());
    }
    return idx;
}

void TerrainTiling::tileArea(int tx, int tz, float& x0, float& z0, float& x1, float& z1) const {
    const int last = resolution_ - 1;
    x0 = static_cast<float>(tx * kTileCells) * cellX_;
    z0 = static_cast<float>(tz * kTileCells) * cellZ_;
    // Stops at the map's last sample, so a partly filled tile reports only the ground it covers.
    // With 101 samples, tile 3 spans columns 96 to 100.
    x1 = static_cast<float>(std::min((tx + 1) * kTileCells, last)) * cellX_;
    z1 = static_cast<float>(std::min((tz + 1) * kTileCells, last)) * cellZ_;
}

}  // namespace gw
