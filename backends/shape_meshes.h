// The simple shapes a mesh renderer draws, as vertex and index lists: a unit box, a cylinder
// of diameter 1 and height 1 along Y, a 1 x 1 plane in XZ facing up, a sphere of diameter 1.
// All are centred on the origin. Triangles wind counter-clockwise seen from outside.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/visuals.h"

namespace gw {

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

MeshData makeShapeMesh(MeshShape shape);

}  // namespace gw
