// The shapes' geometry: closed, unit-sized, with unit normals, and every triangle wound the
// same way relative to its normals (the renderer culls back faces by winding).
#include "backends/shape_meshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ShapeMeshes, EveryShapeFitsTheUnitBoxWithOutwardTriangles) {
    for (gw::MeshShape s : {gw::MeshShape::Box, gw::MeshShape::Cylinder, gw::MeshShape::Plane,
                            gw::MeshShape::Sphere}) {
        SCOPED_TRACE(static_cast<int>(s));
        const gw::MeshData m = gw::makeShapeMesh(s);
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
            if (s != gw::MeshShape::Plane) {
                EXPECT_GT(dot(n, centroid), 0) << "triangle " << i / 3;
            }
        }
    }
}

}  // namespace
