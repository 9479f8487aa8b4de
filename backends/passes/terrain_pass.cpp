// The terrain pass.
#include "backends/passes/terrain_pass.h"

#include <algorithm>

#include "backends/shaders.h"
#include "platform/terrain.h"

namespace gw {

namespace {
// How far the ground drawn may stray from the height map on screen, in pixels, at full detail.
constexpr float kTerrainPixelError = 1.0f;
// How far from the eye the ground shows its fine grain (beyond, the grain's mipmaps have
// evened it out).
constexpr float kGrainReach = 60.0f;
}  // namespace

bool TerrainPass::create(std::string& error) {
    using namespace shaders;
    return program_.build(kTerrainVertex, kTerrainFragment, error) &&
           simpleProgram_.build(kSimpleTerrainVertex, kSimpleTerrainFragment, error) &&
           farProgram_.build(kSimpleTerrainVertex, kTerrainFarFragment, error);
}

void TerrainPass::sync(const Terrain& terrain, RenderStats& frameStats) {
    gpu_.sync(terrain.sharedData(), frameStats);
}

void TerrainPass::draw(const Terrain& terrain, const View& v, int viewportHeight,
                       const Frustum& frustum, const WorldLight& light,
                       const RenderOptions& options, RenderShared& shared, RenderStats* st) {
    if (!gpu_.ready() || !options.terrain) return;
    TerrainGpu::Lod lod;
    // proj[1][1] is the cotangent of half the field of view (or one over the half height).
    lod.pixelsPerMetre = 0.5f * static_cast<float>(viewportHeight) * v.proj.at(1, 1);
    lod.orthographic = v.overhead;
    lod.maxPixels = kTerrainPixelError / std::clamp(options.terrainDetail, 0.1f, 1.0f);
    // The maps' views see no grain; a view without the sun's shadow has no shadow box.
    lod.nearReach = v.overhead ? 0.f : kGrainReach;
    Frustum shadowBox;
    if (light.shadowOn) {
        shadowBox = Frustum::fromMatrix(light.shadowMatrix);
        lod.shadowBox = &shadowBox;
    }
    gpu_.select(frustum, terrain.position(), v.eye, lod);
    glDisable(GL_CULL_FACE);
    // Near ground first: it hides what lies behind it.
    for (const bool near : {true, false}) {
        gl::Program& program = !near                   ? farProgram_
                               : options.simpleShading ? simpleProgram_
                                                       : program_;
        program.use();
        light.apply(program);
        setVec3(program, "uCorner", terrain.position());
        setVec3(program, "uSize", terrain.terrainData().size());
        glUniform1f(program.uniform("uGrainReach"), kGrainReach);
        // The maps' views look straight down, where wet ground mirrors nothing.
        const float wet = v.overhead ? 0.f : std::clamp(terrain.terrainData().wetness, 0.f, 1.f);
        glUniform1f(program.uniform("uWet"), wet);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, gpu_.paint());
        glUniform1i(program.uniform("uPaint"), 1);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, shared.detail.id());
        glUniform1i(program.uniform("uDetail"), 2);
        const int triangles = gpu_.drawGroup(near, st);
        if (triangles > 0) ++stats.draws;
        stats.items += triangles;
    }
}

}  // namespace gw
