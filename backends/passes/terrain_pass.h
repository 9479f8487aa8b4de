// The terrain: its tiles kept up to date with the edits, and drawn after the opaque meshes so
// the ground behind the machines and the props fails the depth test before it is shaded; the
// near ground (and what the sun's shadow reaches) with grain and shadow, the far ground with
// its paint alone.
#pragma once

#include <string>

#include "backends/gl_objects.h"
#include "backends/passes/pass_stats.h"
#include "backends/passes/render_scene.h"
#include "backends/passes/render_shared.h"
#include "backends/passes/terrain_gpu.h"
#include "backends/renderer.h"

namespace gw {

class Terrain;

class TerrainPass {
public:
    bool create(std::string& error);
    // Brings the GPU copy up to date with the terrain's edits.
    void sync(const Terrain& terrain, RenderStats& frameStats);
    // `viewportHeight` in pixels: a tile is drawn as coarse as its error on screen allows.
    void draw(const Terrain& terrain, const View& v, int viewportHeight, const Frustum& frustum,
              const WorldLight& light, const RenderOptions& options, RenderShared& shared,
              RenderStats* st);

    PassStats stats;

private:
    gl::Program program_, simpleProgram_;  // near ground, each shading tier
    gl::Program farProgram_;               // far ground and the maps' views
    TerrainGpu gpu_;
};

}  // namespace gw
