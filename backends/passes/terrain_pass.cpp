// The terrain pass.
#include "backends/passes/terrain_pass.h"

#include <algorithm>

#include "backends/shaders.h"
#include "platform/terrain.h"

namespace gw {

namespace {
// How far the ground drawn may stray from the height map on screen, in pixels, at full detail.
constexpr float kTerrainPixelError = 1.0f;
}  // namespace

bool TerrainPass::create(std::string& error) {
    using namespace shaders;
    return program_.build(kTerrainVertex, kTerrainFragment, error) &&
           simpleProgram_.build(kSimpleTerrainVertex, kSimpleTerrainFragment, error);
}

void TerrainPass::sync(const Terrain& terrain, RenderStats& frameStats) {
    gpu_.sync(terrain.sharedData(), frameStats);
}

void TerrainPass::draw(const Terrain& terrain, const View& v, int viewportHeight,
                       const Frustum& frustum, const WorldLight& light,
                       const RenderOptions& options, RenderShared& shared, RenderStats* st) {
    if (!gpu_.ready() || !options.terrain) return;
    gl::Program& program = options.simpleShading ? simpleProgram_ : program_;
    glDisable(GL_CULL_FACE);
    program.use();
    light.apply(program);
    const TerrainData& td = terrain.terrainData();
    setVec3(program, "uCorner", terrain.position());
    setVec3(program, "uSize", td.size());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gpu_.paint());
    glUniform1i(program.uniform("uPaint"), 1);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shared.detail.id());
    glUniform1i(program.uniform("uDetail"), 2);
    TerrainGpu::Lod lod;
    // proj[1][1] is the cotangent of half the field of view (or one over the half height).
    lod.pixelsPerMetre = 0.5f * static_cast<float>(viewportHeight) * v.proj.at(1, 1);
    lod.orthographic = v.overhead;
    lod.maxPixels = kTerrainPixelError / std::clamp(options.terrainDetail, 0.1f, 1.0f);
    const int triangles = gpu_.draw(frustum, terrain.position(), v.eye, lod, st);
    if (triangles > 0) ++stats.draws;
    stats.items += triangles;
}

}  // namespace gw
