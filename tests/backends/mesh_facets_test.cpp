// A mesh is lit at its vertices only where that changes nothing: where each triangle's corners
// carry one normal. Rounded shapes, a single smoothed corner and broken data are lit per pixel;
// a mesh of both kinds is parted triangle by triangle.
#include "backends/passes/mesh_facets.h"

#include <gtest/gtest.h>

namespace {

gw::MeshData boxWithOneCornerBent() {
    gw::MeshData m = gw::makeShapeMesh(gw::MeshShape::Box);
    gw::MeshVertex& v = m.vertices[m.indices[0]];
    // A smoothed edge: the corner's normal turned 10 degrees off its face's.
    const gw::Vec3 n = gw::Vec3{v.nx, v.ny, v.nz} + gw::Vec3{0.17f, 0.17f, 0.17f};
    const gw::Vec3 u = n.normalized();
    v.nx = u.x, v.ny = u.y, v.nz = u.z;
    return m;
}

gw::MeshData boxesMergedTurnedAndScaled() {
    gw::MeshData m;
    const gw::MeshData box = gw::makeShapeMesh(gw::MeshShape::Box);
    m.append(box, {0, 0, 0}, {}, {1, 1, 1}, {1, 1, 1, 1});
    m.append(box, {5, 1, 2}, gw::Quat::fromEuler({20, 35, 10}), {3, 0.5f, 2}, {1, 0, 0, 1});
    return m;
}

gw::MeshData outOfRangeIndex() {
    gw::MeshData m = gw::makeShapeMesh(gw::MeshShape::Box);
    m.indices.back() = static_cast<std::uint32_t>(m.vertices.size());
    return m;
}

gw::MeshData zeroNormal() {
    gw::MeshData m = gw::makeShapeMesh(gw::MeshShape::Box);
    gw::MeshVertex& v = m.vertices[m.indices[0]];
    v.nx = v.ny = v.nz = 0;
    return m;
}

TEST(MeshFacets, OnlyMeshesWhoseTrianglesEachCarryOneNormalAreFaceted) {
    const struct {
        const char* name;
        gw::MeshData mesh;
        bool faceted;
    } cases[] = {
        {"a box", gw::makeShapeMesh(gw::MeshShape::Box), true},
        {"a plane", gw::makeShapeMesh(gw::MeshShape::Plane), true},
        {"boxes merged, turned and scaled", boxesMergedTurnedAndScaled(), true},
        {"no triangles", gw::MeshData{}, true},
        {"a sphere", gw::makeShapeMesh(gw::MeshShape::Sphere), false},
        {"a cylinder (its side rounded)", gw::makeShapeMesh(gw::MeshShape::Cylinder), false},
        {"a coarse sphere", gw::makeSphereMesh(4, 7), false},
        {"a box with one corner smoothed", boxWithOneCornerBent(), false},
        {"an index past the vertices", outOfRangeIndex(), false},
        {"a corner without a normal", zeroNormal(), false},
    };
    for (const auto& k : cases) EXPECT_EQ(gw::facetedMesh(k.mesh), k.faceted) << k.name;
}

// A box merged with a sphere (a machine's body and a lamp): the box's triangles go to the
// faceted part, the sphere's to the rounded part, each in its order, nothing lost or doubled;
// a triangle reaching past the vertices goes to neither.
TEST(MeshFacets, AMixedMeshIsPartedTriangleByTriangle) {
    const gw::MeshData box = gw::makeShapeMesh(gw::MeshShape::Box);
    const gw::MeshData sphere = gw::makeShapeMesh(gw::MeshShape::Sphere);
    gw::MeshData m;
    m.append(box, {0, 0, 0}, {}, {2, 1, 3}, {1, 1, 1, 1});
    m.append(sphere, {0, 2, 0}, {}, {0.5f, 0.5f, 0.5f}, {1, 1, 1, 1});
    const std::size_t boxIndices = box.indices.size();
    m.indices.insert(m.indices.end(), {0, 1, static_cast<std::uint32_t>(m.vertices.size())});
    std::vector<std::uint32_t> faceted, rounded;
    gw::splitByFacets(m, faceted, rounded);
    const std::vector<std::uint32_t> wantFaceted(m.indices.begin(), m.indices.begin() + boxIndices);
    const std::vector<std::uint32_t> wantRounded(m.indices.begin() + boxIndices,
                                                 m.indices.end() - 3);
    EXPECT_EQ(faceted, wantFaceted);
    EXPECT_EQ(rounded, wantRounded);
}

}  // namespace
