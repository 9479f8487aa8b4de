// Faceted meshes.
#include "backends/passes/mesh_facets.h"

namespace gw {

namespace {
// How closely the corners' normals must agree (the cosine between them): the rounding of a
// generated mesh stays far inside it, a smoothed edge of a few degrees does not.
constexpr float kSameDirection = 0.9999f;
}  // namespace

bool facetedTriangle(const MeshData& mesh, std::size_t t) {
    const std::size_t count = mesh.vertices.size();
    if (3 * t + 2 >= mesh.indices.size()) return false;
    const std::uint32_t i0 = mesh.indices[3 * t], i1 = mesh.indices[3 * t + 1],
                        i2 = mesh.indices[3 * t + 2];
    if (i0 >= count || i1 >= count || i2 >= count) return false;
    auto normal = [&](std::uint32_t i) {
        const MeshVertex& v = mesh.vertices[i];
        return Vec3{v.nx, v.ny, v.nz};
    };
    const Vec3 first = normal(i0);
    const float firstLength = first.length();
    if (firstLength < 1e-6f) return false;
    for (const std::uint32_t i : {i1, i2}) {
        const Vec3 n = normal(i);
        if (dot(first, n) < kSameDirection * firstLength * n.length()) return false;
    }
    return true;
}

bool facetedMesh(const MeshData& mesh) {
    for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t)
        if (!facetedTriangle(mesh, t)) return false;
    return true;
}

void splitByFacets(const MeshData& mesh, std::vector<std::uint32_t>& faceted,
                   std::vector<std::uint32_t>& rounded) {
    faceted.clear();
    rounded.clear();
    const std::size_t count = mesh.vertices.size();
    for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
        const auto from = mesh.indices.begin() + static_cast<std::ptrdiff_t>(3 * t);
        if (from[0] >= count || from[1] >= count || from[2] >= count) continue;
        std::vector<std::uint32_t>& to = facetedTriangle(mesh, t) ? faceted : rounded;
        to.insert(to.end(), from, from + 3);
    }
}

}  // namespace gw
