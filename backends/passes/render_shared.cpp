// The shapes, programs and textures the passes share.
#include "backends/passes/render_shared.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "backends/passes/mesh_facets.h"
#include "backends/shaders.h"
#include "backends/terrain_paint.h"
#include "platform/mesh_shapes.h"

namespace gw {

// Owns the GPU shapes, mesh programs and instance buffer, and draws items with them in one of two
// ways. In the full shading drawMesh picks a program by pattern and by facets, and uploads a
// custom mesh through meshOf when it is first needed. In the simple shading callers fill
// `instances` with appendInstance, call uploadInstances once, then draw ranges of it with
// drawMeshInstances. create must succeed first, and lightMeshes has to run before a tier's meshes
// are drawn. `bound_` remembers the last mesh program, and only bind and lightMeshes update it.
std::array<float, 9> normalMatrix(const Mat4& m) {
    const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    if (std::fabs(det) < 1e-12f) det = 1e-12f;
    // For a scale of (2, 1, 1) the cofactors are 1, 2, 2 and the determinant 2, giving 0.5, 1, 1:
    // normals shrink along the stretched axis.
    const float s = 1 / det;
    // Inverse transpose = cofactor matrix / det; column-major.
    return {A * s, B * s, C * s, D * s, E * s, F * s, G * s, H * s, I * s};
}

// The number picks a program in the arrays and is the GW_PATTERN that program was built with, so a
// new pattern needs a case here, a higher kPatternCount and its branch in the shaders.
int patternOf(MaterialTexture t) {
    switch (t) {
        case MaterialTexture::None:
            return 0;
        case MaterialTexture::Treads:
            return 1;
        case MaterialTexture::Water:
            return 2;
        case MaterialTexture::Stripes:
            return 3;
        case MaterialTexture::Checker:
            return 4;
        case MaterialTexture::Rough:
            return 5;
    }
    return 0;
}

// Appends exactly kInstanceFloats values: the model at 0, the normal matrix at 16, the colour at
// 25, offset and scale at 29, glow and pattern at 33. drawInstances reads them at these positions,
// so both change together.
void appendInstance(std::vector<float>& out, const DrawItem& d, const Material& mat) {
    const float* model = d.model.data();
    out.insert(out.end(), model, model + 16);
    const auto nm = normalMatrix(d.model);
    out.insert(out.end(), nm.begin(), nm.end());
    out.insert(out.end(), {mat.color.r, mat.color.g, mat.color.b, mat.color.a,
                           mat.mainTextureOffset.x, mat.mainTextureOffset.y, mat.mainTextureScale.x,
                           mat.mainTextureScale.y, d.emission.x, d.emission.y, d.emission.z,
                           static_cast<float>(patternOf(mat.mainTexture))});
}

RenderShared::~RenderShared() {
    // Deleting needs the GL context still current. The name is zero if create did not get as far
    // as making the buffer.
    if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
}

bool RenderShared::create(std::string& error) {
    using namespace shaders;
    if (!sprite.build(kSpriteVertex, kSpriteFragment, error)) return false;
    // The pattern is fixed when a program is compiled, so the fragment shader need not choose one
    // for each pixel.
    for (int k = 0; k < kPatternCount; ++k) {
        const std::string define = "#define GW_PATTERN " + std::to_string(k) + "\n";
        const std::string pixel = define + kMeshFragment,
                          simplePixel = define + kSimpleMeshFragment;
        const auto i = static_cast<std::size_t>(k);
        const std::string facetedPixel = define + kFacetedMeshFragment;
        if (!mesh[i].build(kMeshVertex, pixel.c_str(), error) ||
            !facetedMesh[i].build(kFacetedMeshVertex, facetedPixel.c_str(), error) ||
            !simpleMesh[i].build(kSimpleMeshVertex, simplePixel.c_str(), error))
            return false;
    }
    // Each entry is location, float count and offset within a 12-float vertex. The last attribute
    // sits at 13 because 3 to 12 belong to the instance data.
    const gl::VertexLayout meshLayout{{{0, 3, 0}, {1, 3, 3}, {2, 2, 6}, {13, 4, 8}}, 12};
    for (MeshShape s : {MeshShape::Box, MeshShape::Cylinder, MeshShape::Plane, MeshShape::Sphere}) {
        MeshData d = makeShapeMesh(s);
        // The namespace is spelled out because the member array `facetedMesh` hides the function
        // of that name.
        facetedShapes[s] = gw::facetedMesh(d);
        shapes[s].create(meshLayout, d.vertices.data(), d.vertices.size() * sizeof(MeshVertex),
                         d.indices.data(), d.indices.size());
        // A second mesh with its own vertex array keeps the instance attributes out of the plain
        // draws of the same shape.
        gl::Mesh& instanced = instancedShapes[s];
        instanced.create(meshLayout, d.vertices.data(), d.vertices.size() * sizeof(MeshVertex),
                         d.indices.data(), d.indices.size());
        instanced.bind();
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        // Their pointers are set in drawInstances, where the first instance is known.
        for (GLuint location = 3; location <= 12; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
        glBindVertexArray(0);
    }
    glGenBuffers(1, &instanceBuffer);
    std::vector<std::uint8_t> px = grainPixels(TerrainPaint::kGrainSize);
    detail.createRgba(TerrainPaint::kGrainSize, TerrainPaint::kGrainSize, px.data(), true, true);
    return true;
}

void RenderShared::uploadInstances() {
    if (instances.empty()) return;
    // This replaces the buffer's whole content, so every range to be drawn must be appended before
    // the upload, and ranges from an earlier upload no longer hold.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)),
                 instances.data(), GL_STREAM_DRAW);
}

void RenderShared::drawInstances(MeshShape shape, std::size_t first, std::size_t count) {
    if (!count) return;
    const gl::Mesh& shapeMesh = instancedShapes[shape];
    shapeMesh.bind();
    // glVertexAttribPointer records the array buffer bound at the time of the call, so this must
    // come before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    constexpr auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
    struct Attribute {
        GLuint location;
        GLint size;
        std::size_t at;
    };
    // An attribute holds at most four floats, so the model matrix takes locations 3 to 6 and the
    // normal matrix 7 to 9, one column each.
    constexpr Attribute attributes[] = {{3, 4, 0},   {4, 4, 4},  {5, 4, 8},  {6, 4, 12},
                                        {7, 3, 16},  {8, 3, 19}, {9, 3, 22}, {10, 4, 25},
                                        {11, 4, 29}, {12, 4, 33}};
    // The first instance is reached by shifting the pointers. With `first` 10, the normal matrix
    // at 16 starts at (10 * 37 + 16) * 4 = 1544 bytes.
    for (const Attribute& a : attributes)
        glVertexAttribPointer(
            a.location, a.size, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>((first * kInstanceFloats + a.at) * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(shapeMesh.indexCount()),
                            GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
}

void RenderShared::bind(gl::Program& p) {
    // Saves a program switch when consecutive items share a pattern. It cannot see a program used
    // elsewhere, so after another pass lightMeshes has to run before meshes are drawn again.
    if (bound_ == &p) return;
    p.use();
    bound_ = &p;
}

void RenderShared::lightMeshes(const WorldLight& light, bool simple) {
    auto apply = [&](std::array<gl::Program, kPatternCount>& programs) {
        for (gl::Program& p : programs) {
            // Uniforms belong to one program, so the light is set on each. This calls use()
            // directly because bind could skip the switch on an outdated `bound_`.
            p.use();
            light.apply(p);
            bound_ = &p;
        }
    };
    if (simple) {
        apply(simpleMesh);
    } else {
        apply(facetedMesh);
        apply(mesh);
    }
}

gl::Program& RenderShared::bindFor(const DrawItem& d, const Material& mat, bool faceted) {
    const auto pattern = static_cast<std::size_t>(patternOf(mat.mainTexture));
    gl::Program& program = faceted ? facetedMesh[pattern] : mesh[pattern];
    bind(program);
    setMat4(program, "uModel", d.model);
    const auto nm = normalMatrix(d.model);
    glUniformMatrix3fv(program.uniform("uNormalMatrix"), 1, GL_FALSE, nm.data());
    glUniform4f(program.uniform("uColor"), mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    glUniform2f(program.uniform("uTexOffset"), mat.mainTextureOffset.x, mat.mainTextureOffset.y);
    glUniform2f(program.uniform("uTexScale"), mat.mainTextureScale.x, mat.mainTextureScale.y);
    setVec3(program, "uEmission", d.emission);
    // A plane is lit on the side seen.
    if (faceted) glUniform1i(program.uniform("uTwoSided"), d.shape == MeshShape::Plane ? 1 : 0);
    return program;
}

void RenderShared::drawMesh(const DrawItem& d, const Frustum& frustum, bool byFacets) {
    const Material& mat = materialOf(d);
    // Must come before the custom branches: it uploads the mesh and fills the chunk lists they
    // read.
    const gl::Mesh& gpu = meshOf(d);
    if (d.custom && !byFacets) {
        bindFor(d, mat, false);
        drawGeometry(d, frustum);
        return;
    }
    if (d.custom) {
        const CustomMesh& m = customMeshes[d.custom.get()];
        if (m.facetedChunks > 0) {
            bindFor(d, mat, true);
            drawChunks(d, frustum, 0, m.facetedChunks);
        }
        // A mesh with both kinds of triangles takes two programs; one with a single kind skips the
        // other's setup and draw.
        if (m.facetedChunks < m.chunks.size()) {
            bindFor(d, mat, false);
            drawChunks(d, frustum, m.facetedChunks, m.chunks.size());
        }
        return;
    }
    bindFor(d, mat, facetedShapes[d.shape]);
    // Planes are seen from both sides.
    if (d.shape == MeshShape::Plane) glDisable(GL_CULL_FACE);
    gpu.draw();
    // Culling is expected to be on around this call and is turned back on for the meshes that
    // follow.
    if (d.shape == MeshShape::Plane) glEnable(GL_CULL_FACE);
}

void RenderShared::drawGeometry(const DrawItem& d, const Frustum& frustum) {
    // Called for its upload too, since the shadow pass may be the first to draw a custom mesh.
    const gl::Mesh& gpu = meshOf(d);
    if (!d.custom) {
        gpu.draw();
        return;
    }
    drawChunks(d, frustum, 0, customMeshes[d.custom.get()].chunks.size());
}

void RenderShared::drawChunks(const DrawItem& d, const Frustum& frustum, std::size_t from,
                              std::size_t to) {
    const CustomMesh& m = customMeshes[d.custom.get()];
    const std::vector<MeshChunk>& chunks = m.chunks;
    // Runs of visible chunks, each run one draw.
    std::size_t runFirst = 0, runCount = 0;
    for (std::size_t k = from; k < to && k < chunks.size(); ++k) {
        const MeshChunk& c = chunks[k];
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        // The bits of `i` choose a corner: 5 takes hi.x, lo.y and hi.z. All eight are transformed
        // because a rotation can make any of them the outermost.
        for (int i = 0; i < 8; ++i) {
            const Vec3 p = d.model.transformPoint(
                {i & 1 ? c.hi.x : c.lo.x, i & 2 ? c.hi.y : c.lo.y, i & 4 ? c.hi.z : c.lo.z});
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // A mesh of one chunk is drawn without this test.
        if (chunks.size() > 1 && !frustum.boxVisible(lo, hi)) continue;
        // Chunks at 0 with 300 indices and at 300 with 150 become one draw of 450. A hidden chunk
        // between two visible ones leaves a gap and starts a new run.
        if (runCount && runFirst + runCount == c.first) {
            runCount += c.count;
            continue;
        }
        if (runCount) m.gpu.drawIndices(runFirst, runCount);
        runFirst = c.first;
        runCount = c.count;
    }
    // The last run has no following chunk to trigger its draw.
    if (runCount) m.gpu.drawIndices(runFirst, runCount);
}

const gl::Mesh& RenderShared::meshOf(const DrawItem& d) {
    if (!d.custom) return shapes[d.shape];
    CustomMesh& m = customMeshes[d.custom.get()];
    // A new mesh, or another one now living where a released one lived.
    if (m.data.lock() != d.custom) {
        const gl::VertexLayout layout{{{0, 3, 0}, {1, 3, 3}, {2, 2, 6}, {13, 4, 8}}, 12};
        const MeshData& data = *d.custom;
        // The faceted triangles' chunks, then the rounded ones', in one index store.
        std::vector<std::uint32_t> faceted, rounded, indices, part;
        splitByFacets(data, faceted, rounded);
        m.chunks = chunkTriangles(data.vertices, faceted, 8, indices);
        // Taken before the rounded chunks are added, so it marks the border between the two kinds.
        m.facetedChunks = m.chunks.size();
        for (MeshChunk c : chunkTriangles(data.vertices, rounded, 8, part)) {
            // Chunks in `part` count from its own start. After 600 faceted indices a rounded chunk
            // at 0 moves to 600; `indices` grows only after the loop, so all of them shift alike.
            c.first += indices.size();
            m.chunks.push_back(c);
        }
        indices.insert(indices.end(), part.begin(), part.end());
        m.gpu = gl::Mesh();
        m.gpu.create(layout, data.vertices.data(), data.vertices.size() * sizeof(MeshVertex),
                     indices.data(), indices.size());
        // A weak reference, so the cache does not keep the data alive and pruneCustomMeshes can
        // tell when it is gone.
        m.data = d.custom;
    }
    return m.gpu;
}

void RenderShared::pruneCustomMeshes() {
    for (auto it = customMeshes.begin(); it != customMeshes.end();)
        it = it->second.data.expired() ? customMeshes.erase(it) : std::next(it);
}

// The range must hold instances of this one pattern, already uploaded, and the simple programs
// must have been lit.
void RenderShared::drawMeshInstances(MeshShape shape, int pattern, std::size_t first,
                                     std::size_t count) {
    if (!count) return;
    gl::Program& program = simpleMesh[static_cast<std::size_t>(pattern)];
    bind(program);
    const bool plane = shape == MeshShape::Plane;
    glUniform1i(program.uniform("uTwoSided"), plane ? 1 : 0);
    if (plane) glDisable(GL_CULL_FACE);
    drawInstances(shape, first, count);
    if (plane) glEnable(GL_CULL_FACE);
}

}  // namespace gw
