// The see-through surfaces (water, glass, tinted panes) after the sky, farthest first, blended
// over what is drawn and writing no depth.
#pragma once

#include <vector>

#include "backends/passes/pass_stats.h"
#include "backends/passes/render_scene.h"
#include "backends/passes/render_shared.h"
#include "backends/renderer.h"

namespace gw {

class WaterPass {
public:
    void draw(std::vector<DrawItem*>& seeThrough, const Frustum& frustum, const WorldLight& light,
              const RenderOptions& options, RenderShared& shared, RenderStats* st);

    PassStats stats;
};

}  // namespace gw
