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
    // Meshes read the sun's shadow at its nearest texel: the soft edge of a four-texel blend
    // hardly shows on their small faces and was a third of their pixels' cost.
    if (!shadowSampler_.id()) shadowSampler_.createNearestShadow();
    glBindSampler(0, shadowSampler_.id());
    shared.lightMeshes(light, options.simpleShading);
    // The world is left-handed and view space is not: outside faces arrive clockwise.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    if (options.simpleShading) {
        // Instances: one draw per shape and pattern, nearest first within it.
        constexpr std::size_t kGroups = kShapes.size() * kPatternCount;
        std::array<std::size_t, kGroups + 1> from{};
        shared.instances.clear();
        for (std::size_t g = 0; g < kGroups; ++g) {
            from[g] = shared.instances.size() / kInstanceFloats;
            const MeshShape shape = kShapes[g / kPatternCount];
            const int pattern = static_cast<int>(g % kPatternCount);
            for (const DrawItem* d : opaque_)
                if (d->shape == shape && patternOf(shared.materialOf(*d).mainTexture) == pattern)
                    appendInstance(shared.instances, *d, shared.materialOf(*d));
        }
        from[kGroups] = shared.instances.size() / kInstanceFloats;
        shared.uploadInstances();
        for (std::size_t g = 0; g < kGroups; ++g) {
            const std::size_t count = from[g + 1] - from[g];
            shared.drawMeshInstances(kShapes[g / kPatternCount],
                                     static_cast<int>(g % kPatternCount), from[g], count);
            if (count) ++stats.draws;
        }
        // Custom meshes have no instanced form: one by one, with the per-pixel program.
        bool bound = false;
        for (const DrawItem* d : opaque_) {
            if (!d->custom) continue;
            if (!bound) {
                shared.lightMeshes(light, false);
                bound = true;
            }
            shared.drawMesh(*d, frustum);
            ++stats.draws;
        }
    } else {
        // A map's straight-down view is a small picture: its meshes in as few draws as may be.
        for (const DrawItem* d : opaque_) shared.drawMesh(*d, frustum, !v.overhead);
        stats.draws += static_cast<int>(opaque_.size());
    }
    glBindSampler(0, 0);
    stats.items += static_cast<int>(opaque_.size());
    if (st) st->meshes += static_cast<int>(opaque_.size());
}

}  // namespace gw
