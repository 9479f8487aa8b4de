// The see-through pass.
#include "backends/passes/water_pass.h"

#include <algorithm>

namespace gw {

void WaterPass::draw(std::vector<DrawItem*>& seeThrough, const Frustum& frustum,
                     const WorldLight& light, const RenderOptions& options, RenderShared& shared,
                     RenderStats* st) {
    // Reorders the caller's list itself. This must come before the instances are gathered, because
    // below the position i in the list is also the instance number.
    std::sort(seeThrough.begin(), seeThrough.end(),
              [](const DrawItem* a, const DrawItem* b) { return a->viewDepth > b->viewDepth; });
    shared.lightMeshes(light, options.simpleShading);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Custom meshes get an instance too, though they are not drawn from it; leaving them out would
    // shift the number of every item after them.
    if (options.simpleShading && !seeThrough.empty()) {
        shared.instances.clear();
        for (const DrawItem* d : seeThrough)
            appendInstance(shared.instances, *d, shared.materialOf(*d));
        shared.uploadInstances();
    }
    // One by one: each must blend over the one behind it.
    bool customLit = false;
    for (std::size_t i = 0; i < seeThrough.size(); ++i) {
        // The per-pixel program gets its light at the first custom mesh only, so a list without
        // any does not pay for it.
        if (options.simpleShading && seeThrough[i]->custom) {
            // A custom mesh (a ghost machine) has no instanced form: the per-pixel program.
            if (!customLit) shared.lightMeshes(light, false);
            customLit = true;
            shared.drawMesh(*seeThrough[i], frustum);
        } else if (options.simpleShading)
            shared.drawMeshInstances(seeThrough[i]->shape,
                                     patternOf(shared.materialOf(*seeThrough[i]).mainTexture), i,
                                     1);
        else
            shared.drawMesh(*seeThrough[i], frustum);
    }
    // Only culling is undone here: blending stays on and depth writes stay off for whatever is
    // drawn next.
    glDisable(GL_CULL_FACE);
    stats.draws += static_cast<int>(seeThrough.size());
    stats.items += static_cast<int>(seeThrough.size());
    if (st) st->meshes += static_cast<int>(seeThrough.size());
}

}  // namespace gw
