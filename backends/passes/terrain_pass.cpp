// The terrain pass.
#include "backends/passes/terrain_pass.h"

#include <algorithm>

#include "backends/shaders.h"
#include "platform/terrain.h"

namespace gw {

bool TerrainPass::create(std::string& error) {
    using namespace shaders;
    return program_.build(kTerrainVertex, kTerrainFragment, error) &&
           simpleProgram_.build(kSimpleTerrainVertex, kSimpleTerrainFragment, error);
}

void TerrainPass::sync(const Terrain& terrain, RenderStats& frameStats) {
    gpu_.sync(terrain.sharedData(), frameStats);
}

void TerrainPass::draw(const Terrain& terrain, const View& v, const Frustum& frustum,
                       const WorldLight& light, const RenderOptions& options, RenderShared& shared,
                       RenderStats* st) {
    if (!gpu_.ready() || !options.terrain) return;
    gl::Program& program = options.simpleShading ? simpleProgram_ : program_;
    glDisable(GL_CULL_FACE);
    program.use();
    light.apply(program);
    const TerrainData& td = terrain.terrainData();
    setVec3(program, "uCorner", terrain.position());
    setVec3(program, "uSize", td.size());
    setVec3(program, "uLayer0", {0.30f, 0.46f, 0.18f});
    setVec3(program, "uLayer1", {0.40f, 0.27f, 0.16f});
    setVec3(program, "uLayer2", {0.50f, 0.49f, 0.46f});
    setVec3(program, "uLayer3", {0.80f, 0.70f, 0.47f});
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gpu_.splat());
    glUniform1i(program.uniform("uSplat"), 1);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shared.detail.id());
    glUniform1i(program.uniform("uDetail"), 2);
    const int triangles = gpu_.draw(frustum, terrain.position(), v.eye, true,
                                    std::clamp(options.terrainDetail, 0.1f, 1.0f), st);
    if (triangles > 0) ++stats.draws;
    stats.items += triangles;
}

}  // namespace gw
