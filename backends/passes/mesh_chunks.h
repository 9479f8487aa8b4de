// A big custom mesh (a ring of trees round the site, a town's blocks) cut into chunks of
// triangles by where they lie, each with its own bounds, so that a view draws only the chunks
// it sees. Knows nothing of OpenGL, so it is tested alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mesh_shapes.h"

namespace gw {

struct MeshChunk {
    Vec3 lo, hi;                       // the box round its triangles, in the mesh's own space
    std::size_t first = 0, count = 0;  // indices
};

// Meshes of fewer triangles than this stay one chunk: culling them costs more than it saves.
constexpr std::size_t kChunkMinTriangles = 4096;

// The mesh's triangles on a grid x grid of cells over its ground plan (x and z); `indices` gets
// them cell by cell, the chunks say where each cell's run lies. Empty cells give no chunk.
std::vector<MeshChunk> chunkTriangles(const MeshData& mesh, int grid,
                                      std::vector<std::uint32_t>& indices);
// The same for some of a mesh's triangles (`triangles`, three indices each, into `vertices`).
std::vector<MeshChunk> chunkTriangles(const std::vector<MeshVertex>& vertices,
                                      const std::vector<std::uint32_t>& triangles, int grid,
                                      std::vector<std::uint32_t>& indices);

}  // namespace gw
