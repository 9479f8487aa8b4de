// The shapes' geometry: closed, unit-sized, with unit normals, and every triangle wound the
// same way relative to its normals (the renderer culls back faces by winding).
#include "platform/mesh_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct ShapeCase {
    const char* name;
    gw::MeshData mesh;
    bool flat;  // a plane: no inside to point away from
};

std::vector<ShapeCase> shapeCases() {
    return {{"box", gw::makeShapeMesh(gw::MeshShape::Box), false},
            {"cylinder", gw::makeShapeMesh(gw::MeshShape::Cylinder), false},
            {"plane", gw::makeShapeMesh(gw::MeshShape::Plane), true},
            {"sphere", gw::makeShapeMesh(gw::MeshShape::Sphere), false},
            {"cone", gw::makeTaperedCylinderMesh(0, 12), false},
            {"tapered cylinder", gw::makeTaperedCylinderMesh(0.4f, 5), false},
            {"sphere of few facets", gw::makeSphereMesh(4, 7), false},
            {"sphere asked for too few facets", gw::makeSphereMesh(0, 1), false}};
}

TEST(ShapeMeshes, EveryShapeFitsTheUnitBoxWithOutwardTriangles) {
    for (const ShapeCase& sc : shapeCases()) {
        SCOPED_TRACE(sc.name);
        const gw::MeshData& m = sc.mesh;
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        float lo = 0, hi = 0;
        for (const auto& v : m.vertices) {
            lo = std::fmin(lo, std::fmin(v.px, std::fmin(v.py, v.pz)));
            hi = std::fmax(hi, std::fmax(v.px, std::fmax(v.py, v.pz)));
            EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-4f);
        }
        EXPECT_NEAR(lo, -0.5f, 1e-4f);
        EXPECT_NEAR(hi, 0.5f, 1e-4f);
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            ASSERT_LT(m.indices[i + 2], m.vertices.size());
            const auto& a = m.vertices[m.indices[i]];
            const auto& b = m.vertices[m.indices[i + 1]];
            const auto& c = m.vertices[m.indices[i + 2]];
            const gw::Vec3 e1{b.px - a.px, b.py - a.py, b.pz - a.pz};
            const gw::Vec3 e2{c.px - a.px, c.py - a.py, c.pz - a.pz};
            const gw::Vec3 n = cross(e1, e2);
            if (n.length() < 1e-7f) continue;  // the sphere's poles
            // Outward: the face normal agrees with the vertex normals and points away from
            // the centre.
            const gw::Vec3 centroid{(a.px + b.px + c.px) / 3, (a.py + b.py + c.py) / 3,
                                    (a.pz + b.pz + c.pz) / 3};
            EXPECT_GT(dot(n, gw::Vec3{a.nx, a.ny, a.nz}), 0) << "triangle " << i / 3;
            if (!sc.flat) {
                EXPECT_GT(dot(n, centroid), 0) << "triangle " << i / 3;
            }
        }
    }
}

// Parts put together: each lands scaled, turned and moved, tinted, its normals still unit and
// facing the way its faces do, its triangles still outward after a mirroring scale, and the
// bounds round all of it.
TEST(ShapeMeshes, AppendedPartsLandWhereTheyArePutAndStayOutward) {
    struct Case {
        const char* what;
        gw::Vec3 position;
        gw::Vec3 turn;  // degrees
        gw::Vec3 scale;
        gw::Vec3 expectMin, expectMax;
    };
    const Case cases[] = {
        {"moved", {10, 0, -5}, {}, {1, 1, 1}, {9.5f, -0.5f, -5.5f}, {10.5f, 0.5f, -4.5f}},
        {"stretched", {}, {}, {4, 0.5f, 2}, {-2, -0.25f, -1}, {2, 0.25f, 1}},
        {"turned a quarter", {}, {0, 90, 0}, {4, 1, 2}, {-1, -0.5f, -2}, {1, 0.5f, 2}},
        {"mirrored", {0, 1, 0}, {}, {-2, 1, 1}, {-1, 0.5f, -0.5f}, {1, 1.5f, 0.5f}},
    };
    const gw::MeshData box = gw::makeShapeMesh(gw::MeshShape::Box);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gw::MeshData m;
        m.append(box, c.position, gw::Quat::fromEuler(c.turn), c.scale, {0.5f, 0.25f, 1, 1});
        EXPECT_NEAR(m.boundsMin.x, c.expectMin.x, 1e-4f);
        EXPECT_NEAR(m.boundsMin.y, c.expectMin.y, 1e-4f);
        EXPECT_NEAR(m.boundsMin.z, c.expectMin.z, 1e-4f);
        EXPECT_NEAR(m.boundsMax.x, c.expectMax.x, 1e-4f);
        EXPECT_NEAR(m.boundsMax.y, c.expectMax.y, 1e-4f);
        EXPECT_NEAR(m.boundsMax.z, c.expectMax.z, 1e-4f);
        const gw::Vec3 middle = (m.boundsMin + m.boundsMax) * 0.5f;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const auto& a = m.vertices[m.indices[i]];
            const auto& b = m.vertices[m.indices[i + 1]];
            const auto& d = m.vertices[m.indices[i + 2]];
            EXPECT_EQ(a.r, 0.5f);
            EXPECT_EQ(a.g, 0.25f);
            const gw::Vec3 n{a.nx, a.ny, a.nz};
            EXPECT_NEAR(n.length(), 1, 1e-4f);
            const gw::Vec3 face = cross(gw::Vec3{b.px - a.px, b.py - a.py, b.pz - a.pz},
                                        gw::Vec3{d.px - a.px, d.py - a.py, d.pz - a.pz});
            const gw::Vec3 out = gw::Vec3{(a.px + b.px + d.px) / 3, (a.py + b.py + d.py) / 3,
                                          (a.pz + b.pz + d.pz) / 3} -
                                 middle;
            EXPECT_GT(dot(face, out), 0) << "triangle " << i / 3 << " winds inward";
            EXPECT_GT(dot(n, out), 0) << "triangle " << i / 3 << "'s normal points inward";
        }
    }
    // A second part extends the bounds and indexes its own vertices.
    gw::MeshData two;
    two.append(box, {}, {}, {1, 1, 1}, {1, 1, 1, 1});
    two.append(box, {5, 0, 0}, {}, {1, 1, 1}, {1, 1, 1, 1});
    EXPECT_NEAR(two.boundsMax.x, 5.5f, 1e-4f);
    EXPECT_EQ(two.indices.size(), 2 * box.indices.size());
    EXPECT_EQ(two.indices[box.indices.size()], box.indices[0] + box.vertices.size());
}

}  // namespace
