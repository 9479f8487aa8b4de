// The sun's shadow map.
#include "backends/passes/shadow_pass.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "backends/shaders.h"

namespace gw {

namespace {

// Draws the depth of the scene's shadow casters, seen from the sun, into a square map that lit
// passes sample. After create has built the programs and the map, prepare either returns the
// matrix of a recent map or draws a new one around the view. `drawn_`, `drawnFrame_` and
// `drawnViewProj_` carry the last map from one call to the next.
constexpr int kShadowMapSize = 1024;
// The map spans 80 units over 1024 texels, about 0.08 units each; a larger extent reaches further
// with coarser shadows.
constexpr float kShadowHalfExtent = 40;

// The rotation whose forward is the sun's direction `f`, columns right, up, forward.
Quat sunRotation(Vec3 f) {
    // With the sun nearly vertical, world up is almost parallel to `f` and their cross product
    // nearly vanishes, so forward takes its place.
    Vec3 up = std::fabs(f.y) > 0.99f ? Vec3::forward() : Vec3::up();
    const Vec3 r = cross(up, f).normalized();
    up = cross(f, r);
    // Each branch divides by the largest quaternion component, which stays well away from zero.
    // For `f` = (0, 0, 1) the trace is 3, `s` is 4 and the result is the identity.
    const float tr = r.x + up.y + f.z;
    Quat q;
    if (tr > 0) {
        const float s = std::sqrt(tr + 1) * 2;
        q = {(up.z - f.y) / s, (f.x - r.z) / s, (r.y - up.x) / s, 0.25f * s};
    } else if (r.x > up.y && r.x > f.z) {
        const float s = std::sqrt(1 + r.x - up.y - f.z) * 2;
        q = {0.25f * s, (up.x + r.y) / s, (f.x + r.z) / s, (up.z - f.y) / s};
    } else if (up.y > f.z) {
        const float s = std::sqrt(1 + up.y - r.x - f.z) * 2;
        q = {(up.x + r.y) / s, 0.25f * s, (f.y + up.z) / s, (f.x - r.z) / s};
    } else {
        const float s = std::sqrt(1 + f.z - r.x - up.y) * 2;
        q = {(f.x + r.z) / s, (f.y + up.z) / s, 0.25f * s, (r.y - up.x) / s};
    }
    return q.normalized();
}

}  // namespace

bool ShadowPass::create(std::string& error) {
    using namespace shaders;
    if (!program_.build(kShadowVertex, kShadowFragment, error) ||
        !simpleProgram_.build(kSimpleShadowVertex, kShadowFragment, error))
        return false;
    if (!map_.create(kShadowMapSize, kShadowMapSize, true)) {
        error = "the shadow map's framebuffer is not complete on this driver";
        return false;
    }
    return true;
}

ShadowMatrix ShadowPass::prepare(const SceneSnapshot& scene, const Environment& env, const View& v,
                                 unsigned mask, const RenderOptions& options, std::uint64_t frame,
                                 RenderShared& shared, GLuint returnTo, int w, int h) {
    if (!options.shadows) return {};
    // With `shadowEvery` 3 a map drawn in frame 10 serves 11 and 12, and 13 draws again. Values
    // below 1 draw every frame.
    const bool keep = drawn_ && frame - drawnFrame_ <
                                    static_cast<std::uint64_t>(std::max(1, options.shadowEvery));
    // The old matrix goes with the old map: one made for the current view would look up the wrong
    // texels.
    if (keep) return {drawnViewProj_, true};

    // The centre lies 24 units ahead of the eye, so more of the map covers what is in view than
    // what is behind.
    const Vec3 focus = v.eye + (v.rotation * Vec3::forward()) * (kShadowHalfExtent * 0.6f);
    const Vec3 lightEye = focus - env.sunDir * 120.f;
    const Mat4 lightVP = Mat4::orthographic(kShadowHalfExtent, kShadowHalfExtent, 1, 260) *
                         Mat4::view(lightEye, sunRotation(env.sunDir));
    map_.bind();
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the sun so that lit surfaces do not shadow themselves.
    glPolygonOffset(2, 4);
    glDisable(GL_CULL_FACE);
    // Culling uses the sun's volume, because an object outside the camera's view can still cast a
    // shadow into it.
    const Frustum lightFrustum = Frustum::fromMatrix(lightVP);
    auto casts = [&](const DrawItem& d) {
        // See-through materials, with alpha below 0.99, cast no shadow; an item without a material
        // counts as opaque.
        return d.shadows && (d.layerBit & mask) && !(d.material && d.material->color.a < 0.99f) &&
               lightFrustum.sphereVisible(d.centre, d.radius);
    };
    if (options.simpleShading) {
        // One instanced draw per shape.
        shared.instances.clear();
        std::array<std::size_t, kShapes.size() + 1> from{};
        for (std::size_t k = 0; k < kShapes.size(); ++k) {
            from[k] = shared.instances.size() / kInstanceFloats;
            // One scan per shape keeps its instances together. Three boxes, two cylinders, no
            // sphere and one plane make `from` 0, 3, 5, 5, 6. Only depth is drawn, so the default
            // material will do.
            for (const DrawItem& d : scene.items)
                if (d.shape == kShapes[k] && casts(d))
                    appendInstance(shared.instances, d, shared.defaultMaterial);
        }
        from[kShapes.size()] = shared.instances.size() / kInstanceFloats;
        shared.uploadInstances();
        simpleProgram_.use();
        setMat4(simpleProgram_, "uLightViewProj", lightVP);
        for (std::size_t k = 0; k < kShapes.size(); ++k) {
            shared.drawInstances(kShapes[k], from[k], from[k + 1] - from[k]);
            if (from[k + 1] > from[k]) ++stats.draws;
        }
        stats.items += static_cast<int>(from[kShapes.size()]);
        // Custom meshes have no instanced form: one by one.
        program_.use();
        setMat4(program_, "uLightViewProj", lightVP);
        for (const DrawItem& d : scene.items) {
            if (!d.custom || !casts(d)) continue;
            setMat4(program_, "uModel", d.model);
            shared.drawGeometry(d, lightFrustum);
            ++stats.draws;
            ++stats.items;
        }
    } else {
        program_.use();
        setMat4(program_, "uLightViewProj", lightVP);
        for (const DrawItem& d : scene.items) {
            if (!casts(d)) continue;
            setMat4(program_, "uModel", d.model);
            shared.drawGeometry(d, lightFrustum);
            ++stats.draws;
            ++stats.items;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, returnTo);
    // The viewport is not part of a framebuffer's state, so it is set back separately to the
    // caller's size.
    glViewport(0, 0, w, h);
    drawn_ = true;
    drawnFrame_ = frame;
    drawnViewProj_ = lightVP;
    return {lightVP, true};
}

}  // namespace gw
