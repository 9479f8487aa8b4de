// The opaque meshes of a view, nearest first (so nearer ones hide farther ones before they are
// shaded); the see-through ones it finds are handed on to the water pass.
#pragma once

#include <vector>

#include "backends/passes/pass_stats.h"
#include "backends/passes/render_scene.h"
#include "backends/passes/render_shared.h"
#include "backends/renderer.h"

namespace gw {

class MeshPass {
public:
    // Draws the visible opaque meshes of layers in `mask`; `seeThrough` gets the visible
    // see-through ones.
    void draw(SceneSnapshot& scene, const View& v, const Frustum& frustum, unsigned mask,
              const WorldLight& light, const RenderOptions& options, RenderShared& shared,
              std::vector<DrawItem*>& seeThrough, RenderStats* st);

    PassStats stats;

private:
    std::vector<DrawItem*> opaque_;
    gl::Sampler shadowSampler_;
};

}  // namespace gw
