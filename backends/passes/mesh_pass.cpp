// The opaque mesh pass.
#include "backends/passes/mesh_pass.h"

#include <algorithm>
#include <array>

namespace gw {

void MeshPass::draw(SceneSnapshot& scene, const View& v, const Frustum& frustum, unsigned mask,
                    const WorldLight& light, const RenderOptions& options, RenderShared& shared,
                    std::vector<DrawItem*>& seeThrough, RenderStats* st) {
    opaque_.clear();
    seeThrough.clear();
    shared.pruneCustomMeshes();
    for (DrawItem& d : scene.items) {
        if (!options.meshes) break;
        if (!(d.layerBit & mask) || !frustum.sphereVisible(d.centre, d.radius)) continue;
        d.viewDepth = dot(d.centre - v.eye, v.rotation * Vec3::forward());
        (shared.materialOf(d).color.a < 0.99f ? seeThrough : opaque_).push_back(&d);
    }
    std::sort(opaque_.begin(), opaque_.end(),
              [](const DrawItem* a, const DrawItem* b) { return a->viewDepth < b->viewDepth; });
    gl::Program& program = options.simpleShading ? shared.simpleMesh : shared.mesh;
    program.use();
    light.apply(program);
    // The world is left-handed and view space is not: outside faces arrive clockwise.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    if (options.simpleShading) {
        // Instances: one draw per shape, nearest first within it.
        std::array<std::size_t, kShapes.size() + 1> from{};
        shared.instances.clear();
        for (std::size_t k = 0; k < kShapes.size(); ++k) {
            from[k] = shared.instances.size() / kInstanceFloats;
            for (const DrawItem* d : opaque_)
                if (d->shape == kShapes[k])
                    appendInstance(shared.instances, *d, shared.materialOf(*d));
        }
        from[kShapes.size()] = shared.instances.size() / kInstanceFloats;
        shared.uploadInstances();
        for (std::size_t k = 0; k < kShapes.size(); ++k) {
            const std::size_t count = from[k + 1] - from[k];
            shared.drawMeshInstances(kShapes[k], from[k], count);
            if (count) ++stats.draws;
        }
        // Custom meshes have no instanced form: one by one, with the per-pixel program.
        bool bound = false;
        for (const DrawItem* d : opaque_) {
            if (!d->custom) continue;
            if (!bound) {
                shared.mesh.use();
                light.apply(shared.mesh);
                bound = true;
            }
            shared.drawMesh(*d);
            ++stats.draws;
        }
    } else {
        for (const DrawItem* d : opaque_) shared.drawMesh(*d);
        stats.draws += static_cast<int>(opaque_.size());
    }
    stats.items += static_cast<int>(opaque_.size());
    if (st) st->meshes += static_cast<int>(opaque_.size());
}

}  // namespace gw
