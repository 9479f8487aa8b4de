// What several passes draw with: the shapes on the GPU (also as instances for the simple
// shading), the mesh programs, the grain texture, the sprite program and the default material.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/gl_objects.h"
#include "backends/passes/mesh_chunks.h"
#include "backends/passes/render_scene.h"

namespace gw {

struct SpriteVertex {
    float x, y, z, u, v, r, g, b, a;
};

// A mesh drawn as an instance of its shape: model matrix (columns), normal matrix (columns),
// colour, pattern offset and scale, glow and pattern number, as the simple shading reads them.
constexpr std::size_t kInstanceFloats = 16 + 9 + 4 + 4 + 4;

// Surface patterns by number (patternOf), each drawn by a program of its own.
constexpr int kPatternCount = 6;

constexpr std::array<MeshShape, 4> kShapes{MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere,
                                           MeshShape::Plane};

// The inverse transpose of the upper 3x3, for normals under non-uniform scale.
std::array<float, 9> normalMatrix(const Mat4& m);
int patternOf(MaterialTexture t);
void appendInstance(std::vector<float>& out, const DrawItem& d, const Material& mat);

struct RenderShared {
    // Lit meshes by pattern: per pixel, faceted ones at their vertices (the same picture for
    // less), and (instanced) the simple shading's.
    std::array<gl::Program, kPatternCount> mesh, facetedMesh, simpleMesh;
    gl::Program sprite;  // particles, rain and the widget pass's single draws
    gl::Texture detail;  // value-noise grain, four in its channels
    std::map<MeshShape, gl::Mesh> shapes;
    std::map<MeshShape, bool> facetedShapes;  // shapes whose triangles each carry one normal
    // The shapes again, their vertex arrays also reading an instance buffer (simple shading).
    std::map<MeshShape, gl::Mesh> instancedShapes;
    GLuint instanceBuffer = 0;
    std::vector<float> instances;
    Material defaultMaterial;
    // Custom meshes on the GPU, uploaded when first drawn and let go when their data is gone.
    struct CustomMesh {
        std::weak_ptr<const MeshData> data;
        gl::Mesh gpu;
        // Its triangles by where they lie: the faceted ones' chunks first (lit at their
        // vertices), then the rounded ones' (lit per pixel).
        std::vector<MeshChunk> chunks;
        std::size_t facetedChunks = 0;
    };
    std::unordered_map<const MeshData*, CustomMesh> customMeshes;

    RenderShared() = default;
    RenderShared(const RenderShared&) = delete;
    RenderShared& operator=(const RenderShared&) = delete;
    ~RenderShared();

    bool create(std::string& error);
    const Material& materialOf(const DrawItem& d) const {
        return d.material ? *d.material : defaultMaterial;
    }
    // Uploads `instances`; nothing to draw uploads nothing: an empty store stalled the
    // browser's frames (16 ms a frame became 64 with nothing else drawn).
    void uploadInstances();
    // Draws `count` instances of `shape` from instance `first` of the uploaded buffer.
    void drawInstances(MeshShape shape, std::size_t first, std::size_t count);
    // The GPU mesh an item draws: its shape's, or its custom mesh's (uploaded on first use).
    const gl::Mesh& meshOf(const DrawItem& d);
    // Lets go of the custom meshes whose data no renderer holds any more.
    void pruneCustomMeshes();
    // Sets the light on every mesh program of a tier (before its meshes are drawn).
    void lightMeshes(const WorldLight& light, bool simple);
    // One mesh with its pattern's program of the full shading: lit per pixel, or at its
    // vertices when it is faceted; a custom mesh's faceted and rounded triangles apart, or
    // (`byFacets` false: a small picture, where a draw costs more than the light) in one draw
    // lit per pixel.
    void drawMesh(const DrawItem& d, const Frustum& frustum, bool byFacets = true);
    // An item's triangles with whatever program is bound; of a big custom mesh only the
    // chunks inside `frustum`.
    void drawGeometry(const DrawItem& d, const Frustum& frustum);
    // Chunks [from, to) of a custom mesh's, those inside `frustum`, with the bound program.
    void drawChunks(const DrawItem& d, const Frustum& frustum, std::size_t from, std::size_t to);
    // Instances of one shape and pattern with that pattern's simple program.
    void drawMeshInstances(MeshShape shape, int pattern, std::size_t first, std::size_t count);

private:
    void bind(gl::Program& p);
    // Binds the pattern's program (faceted or not) and sets the item's own uniforms on it.
    gl::Program& bindFor(const DrawItem& d, const Material& mat, bool faceted);
    const gl::Program* bound_ = nullptr;
};

}  // namespace gw
