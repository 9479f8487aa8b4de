// Geometry of the simple shapes, and meshes put together from them.
#include "platform/mesh_shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/visuals.h"

namespace gw {

namespace {

// Adds a flat parallelogram with four vertices of its own, so its normal is not shared with
// neighbouring faces. The triangles wind around du x dv, which may point against `normal`, as it
// does for the box's -X face; orientOutward() settles that afterwards.
void quad(MeshData& m, Vec3 origin, Vec3 du, Vec3 dv, Vec3 normal) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const Vec3 corners[4] = {origin, origin + du, origin + du + dv, origin + dv};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        m.vertices.push_back({corners[i].x, corners[i].y, corners[i].z, normal.x, normal.y,
                              normal.z, uv[i][0], uv[i][1]});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Six quads with separate corners, 24 vertices in all, give hard edges and the full 0 to 1 texture
// square on each face.
MeshData box() {
    MeshData m;
    const float h = 0.5f;
    quad(m, {-h, -h, h}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});  // -X
    quad(m, {h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});    // +X
    quad(m, {-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});  // -Y
    quad(m, {-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});    // +Y
    quad(m, {-h, -h, -h}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1});  // -Z
    quad(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});    // +Z
    return m;
}

MeshData plane() {
    MeshData m;
    quad(m, {-0.5f, 0, -0.5f}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    return m;
}

// A cylinder whose top is `top` times as wide as its foot (1: straight sides).
MeshData cylinder(int segments, float top = 1) {
    MeshData m;
    const float r = 0.5f, h = 0.5f, rt = r * top;
    // The side's normal leans up as much as the side leans in.
    const float lean = r - rt, nl = 1 / std::sqrt(1 + lean * lean);
    // One column more than there are segments: the last lies on the first in space but carries u =
    // 1, so the texture does not run backwards across the closing segment.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(a), s = std::sin(a);
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        // The height is 1, so the radius difference is also the slope, and nl brings the normal to
        // unit length. For a cone (top = 0), lean is 0.5 and nl about 0.894, which gives a normal
        // with y about 0.447.
        m.vertices.push_back({r * c, -h, r * s, c * nl, lean * nl, s * nl, u, 0});
        m.vertices.push_back({rt * c, h, rt * s, c * nl, lean * nl, s * nl, u, 1});
    }
    // Foot and top vertices alternate, so column i starts at 2i: segment 0 uses 0, 1, 3 and 0, 3,
    // 2.
    for (int i = 0; i < segments; ++i) {
        const auto b = static_cast<std::uint32_t>(i * 2);
        m.indices.insert(m.indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
    }
    // The caps get their own rim vertices because their normals point straight along Y, unlike
    // those of the side.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? -h : h, ny = cap == 0 ? -1.f : 1.f;
        const float rc = cap == 0 ? r : rt;
        // A cone's tip has no area to close.
        if (rc <= 0) continue;
        const auto centre = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back({0, y, 0, 0, ny, 0, 0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            const float c = std::cos(a), s = std::sin(a);
            m.vertices.push_back({rc * c, y, rc * s, 0, ny, 0, 0.5f + 0.5f * c, 0.5f + 0.5f * s});
        }
        for (int i = 0; i < segments; ++i) {
            const auto a = centre + 1 + static_cast<std::uint32_t>(i);
            // Angles run from +X towards +Z, which winds the foot's fan to face down; the top
            // needs the opposite order to face up.
            if (cap == 0)
                m.indices.insert(m.indices.end(), {centre, a, a + 1});
            else
                m.indices.insert(m.indices.end(), {centre, a + 1, a});
        }
    }
    return m;
}

// Rows run from the pole at -Y to the one at +Y, each with a repeated seam vertex so that u
// reaches 1. The unit direction serves as the normal and, halved, as the position. At the poles a
// whole row falls together, so one triangle of each cell there has practically no area.
MeshData sphere(int rings, int segments) {
    MeshData m;
    for (int i = 0; i <= rings; ++i) {
        const float t = kPi * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= segments; ++j) {
            const float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 n{std::sin(t) * std::cos(a), -std::cos(t), std::sin(t) * std::sin(a)};
            m.vertices.push_back({n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, n.x, n.y, n.z,
                                  static_cast<float>(j) / static_cast<float>(segments),
                                  static_cast<float>(i) / static_cast<float>(rings)});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // Lower left corner of the cell; adding a row length gives the vertex above it. With
            // 16 segments a row is 17 long, so ring 1, segment 2 has the corners 19, 36, 37 and
            // 20.
            const auto b = static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(j);
            m.indices.insert(m.indices.end(), {b, b + row, b + row + 1, b, b + row + 1, b + 1});
        }
    return m;
}

// Turns every triangle to wind counter-clockwise seen from the side its normals face.
void orientOutward(MeshData& m) {
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        const Vec3 e1{b.px - a.px, b.py - a.py, b.pz - a.pz};
        const Vec3 e2{c.px - a.px, c.py - a.py, c.pz - a.pz};
        const Vec3 n{a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz};
        // The cross product is the direction the triangle faces by its winding. If it opposes the
        // sum of the corner normals, swapping two corners reverses it; a triangle without area
        // gives 0 and stays as it is.
        if (dot(cross(e1, e2), n) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

MeshData build(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box:
            return box();
        case MeshShape::Cylinder:
            return cylinder(20);
        case MeshShape::Plane:
            return plane();
        case MeshShape::Sphere:
            return sphere(10, 16);
        case MeshShape::Custom:
            return {};  // a custom mesh brings its own geometry
    }
    // Reached only by a value that matches none of the cases.
    return box();
}

}  // namespace

// Custom comes through as an empty mesh with zero bounds, ready for append() to fill.
MeshData makeShapeMesh(MeshShape shape) {
    MeshData m = build(shape);
    orientOutward(m);
    m.fitBounds();
    return m;
}

MeshData makeTaperedCylinderMesh(float top, int segments) {
    // Values out of range are clamped, not refused: a top of 1.5 gives straight sides, and 2
    // segments become 3, the fewest that enclose a volume.
    MeshData m = cylinder(std::max(segments, 3), std::clamp(top, 0.0f, 1.0f));
    orientOutward(m);
    m.fitBounds();
    return m;
}

MeshData makeSphereMesh(int rings, int segments) {
    // With fewer than two rings there would be no row between the poles, and so no surface.
    MeshData m = sphere(std::max(rings, 2), std::max(segments, 3));
    orientOutward(m);
    m.fitBounds();
    return m;
}

void MeshData::fitBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = {};
        return;
    }
    // Starts from a real vertex, because starting from zero would always pull the origin into the
    // box.
    boundsMin = boundsMax = {vertices[0].px, vertices[0].py, vertices[0].pz};
    for (const MeshVertex& v : vertices) {
        boundsMin = {std::min(boundsMin.x, v.px), std::min(boundsMin.y, v.py),
                     std::min(boundsMin.z, v.pz)};
        boundsMax = {std::max(boundsMax.x, v.px), std::max(boundsMax.y, v.py),
                     std::max(boundsMax.z, v.pz)};
    }
}

// `part` must be a different mesh, since the loop reads its vertices while this mesh's list grows.
// Existing bounds are only widened, so they have to be right beforehand if the mesh already has
// vertices.
void MeshData::append(const MeshData& part, Vec3 position, Quat rotation, Vec3 scale, Color tint,
                      Vec2 uvScale) {
    const bool first = vertices.empty();
    // Taken before any vertex is added, as it is the offset for the part's indices: after one box
    // of 24 vertices, the part's index 0 becomes 24.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // Normals go by the inverse scale, so a flattened shape keeps its faces' directions.
    const auto inv = [](float s) { return s != 0 ? 1 / s : 0.0f; };
    // Halving y turns a normal of (0.707, 0.707, 0) into (0.707, 1.414, 0), about (0.447, 0.894,
    // 0) once normalized. A zero scale yields 0 here instead of dividing by zero.
    const Vec3 normalScale{inv(scale.x), inv(scale.y), inv(scale.z)};
    for (const MeshVertex& v : part.vertices) {
        const Vec3 p = position + rotation * Vec3{v.px * scale.x, v.py * scale.y, v.pz * scale.z};
        Vec3 n = rotation * Vec3{v.nx * normalScale.x, v.ny * normalScale.y, v.nz * normalScale.z};
        // A normal lying wholly along an axis scaled to zero has no length left to normalize, so
        // it falls back to up.
        n = n.length() > 0 ? n.normalized() : Vec3{0, 1, 0};
        vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, v.u * uvScale.x, v.v * uvScale.y,
                            v.r * tint.r, v.g * tint.g, v.b * tint.b, v.a * tint.a});
        // An empty mesh's bounds are no real extent, so the first placed vertex replaces them
        // before the widening below.
        if (first && vertices.size() == 1) boundsMin = boundsMax = p;
        boundsMin = {std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y),
                     std::min(boundsMin.z, p.z)};
        boundsMax = {std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y),
                     std::max(boundsMax.z, p.z)};
    }
    for (std::uint32_t i : part.indices) indices.push_back(base + i);
    // A mirroring scale turns the winding inside out: wind the new triangles back.
    if (scale.x * scale.y * scale.z < 0)
        for (std::size_t i = indices.size() - part.indices.size(); i + 2 < indices.size(); i += 3)
            std::swap(indices[i + 1], indices[i + 2]);
}

}  // namespace gw
