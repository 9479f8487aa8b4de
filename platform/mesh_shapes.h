// Meshes as vertex and index lists: the simple shapes a mesh renderer draws (a unit box, a
// cylinder of diameter 1 and height 1 along Y, a 1 x 1 plane in XZ facing up, a sphere of
// diameter 1, all centred on the origin), and meshes built from them or of their own, with a
// colour per vertex. Triangles wind counter-clockwise seen from outside.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/ui.h"
#include "platform/visuals.h"

namespace gw {

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    float r = 1, g = 1, b = 1, a = 1;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // The box round every vertex; kept by append() and recomputed by fitBounds().
    Vec3 boundsMin, boundsMax;

    void fitBounds();
    // Adds `part` scaled, turned and moved (in that order), its colour multiplied by `tint`;
    // `uvScale` stretches its texture coordinates (a pattern repeated over a long face).
    void append(const MeshData& part, Vec3 position, Quat rotation, Vec3 scale, Color tint,
                Vec2 uvScale = {1, 1});
};

MeshData makeShapeMesh(MeshShape shape);
// A cylinder of the unit shape's size whose top is `top` (0 to 1) times as wide as its foot: a
// cone at 0. `segments` round its side (at least 3).
MeshData makeTaperedCylinderMesh(float top, int segments);
// A sphere of the unit shape's size with `rings` bands (at least 2) and `segments` round it (at
// least 3): fewer facets for things seen only from afar.
MeshData makeSphereMesh(int rings, int segments);

}  // namespace gw
