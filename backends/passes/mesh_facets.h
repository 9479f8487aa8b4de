// Faceted triangles: the three corners of each carry one normal, so the light of a sun, a fill
// and the sky, worked out at the corners, is the light of every pixel between them, and they
// may be lit at their vertices with no change to how they look (a rounded triangle's normals
// turn across it and need the light worked out per pixel).
// Knows nothing of OpenGL, so it is tested alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mesh_shapes.h"

namespace gw {

// Whether triangle `t` (indices 3t to 3t + 2) is faceted; one with an index past the vertices
// or a corner without a normal is not.
bool facetedTriangle(const MeshData& mesh, std::size_t t);
// Whether every triangle is.
bool facetedMesh(const MeshData& mesh);
// The mesh's triangles (three indices each) parted into the faceted ones and the rest, each in
// the order they came; a triangle with an index past the vertices is in neither.
void splitByFacets(const MeshData& mesh, std::vector<std::uint32_t>& faceted,
                   std::vector<std::uint32_t>& rounded);

}  // namespace gw
