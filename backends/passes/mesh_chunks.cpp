// Cutting a mesh into chunks.
#include "backends/passes/mesh_chunks.h"

#include <algorithm>

namespace gw {

// Forwards to the overload below with the whole index list. `indices` must not be the mesh's own
// list, because that overload empties it before reading the source.
std::vector<MeshChunk> chunkTriangles(const MeshData& mesh, int grid,
                                      std::vector<std::uint32_t>& indices) {
    return chunkTriangles(mesh.vertices, mesh.indices, grid, indices);
}

// Works in two passes: the first sorts triangles into cells by their middles, the second writes
// the cells out one after another and measures each. Vertex indices are not checked, so every one
// in `source` must lie inside `vertices`.
std::vector<MeshChunk> chunkTriangles(const std::vector<MeshVertex>& vertices,
                                      const std::vector<std::uint32_t>& source, int grid,
                                      std::vector<std::uint32_t>& indices) {
    indices.clear();
    const std::size_t triangles = source.size() / 3;
    if (triangles == 0) return {};
    auto vertex = [&](std::uint32_t i) {
        const MeshVertex& v = vertices[i];
        return Vec3{v.px, v.py, v.pz};
    };
    Vec3 lo = vertex(source[0]), hi = lo;
    for (std::uint32_t i : source) {
        const Vec3 p = vertex(i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // The count is rounded down to whole triangles, so one or two leftover indices at the end are
    // not copied.
    if (triangles < kChunkMinTriangles || grid < 2) {
        indices.assign(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(triangles * 3));
        return {{lo, hi, 0, indices.size()}};
    }
    // Each triangle to the cell of its middle.
    const auto cells = static_cast<std::size_t>(grid) * static_cast<std::size_t>(grid);
    std::vector<std::vector<std::uint32_t>> byCell(cells);
    // A mesh with no extent along an axis gets scale 0, which avoids dividing by zero and puts
    // every triangle in the first column or row.
    const float sx = hi.x > lo.x ? static_cast<float>(grid) / (hi.x - lo.x) : 0.f;
    const float sz = hi.z > lo.z ? static_cast<float>(grid) / (hi.z - lo.z) : 0.f;
    for (std::size_t t = 0; t < triangles; ++t) {
        const Vec3 mid =
            (vertex(source[t * 3]) + vertex(source[t * 3 + 1]) + vertex(source[t * 3 + 2])) *
            (1.f / 3.f);
        // With x from 0 to 100 and a grid of 4 the scale is 0.04: a middle at 50 goes to column 2,
        // while one at exactly 100 gives 4 and is clamped to 3.
        const int cx = std::clamp(static_cast<int>((mid.x - lo.x) * sx), 0, grid - 1);
        const int cz = std::clamp(static_cast<int>((mid.z - lo.z) * sz), 0, grid - 1);
        auto& cell = byCell[static_cast<std::size_t>(cz * grid + cx)];
        cell.insert(cell.end(), source.begin() + static_cast<std::ptrdiff_t>(t * 3),
                    source.begin() + static_cast<std::ptrdiff_t>(t * 3 + 3));
    }
    std::vector<MeshChunk> chunks;
    for (const auto& cell : byCell) {
        if (cell.empty()) continue;
        // `first` is the length of `indices` before this cell is appended, so the chunk has to be
        // made ahead of the insert. The box grows from the corners rather than the cell's edges,
        // since triangles may reach over them; boxes of neighbouring chunks can overlap.
        MeshChunk c{vertex(cell[0]), vertex(cell[0]), indices.size(), cell.size()};
        for (std::uint32_t i : cell) {
            const Vec3 p = vertex(i);
            c.lo = {std::min(c.lo.x, p.x), std::min(c.lo.y, p.y), std::min(c.lo.z, p.z)};
            c.hi = {std::max(c.hi.x, p.x), std::max(c.hi.y, p.y), std::max(c.hi.z, p.z)};
        }
        indices.insert(indices.end(), cell.begin(), cell.end());
        chunks.push_back(c);
    }
    return chunks;
}

}  // namespace gw
