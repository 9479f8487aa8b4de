// The sun's shadow map: the shadow-casting meshes' depth seen from the sun, in a box around
// the part of the world in front of the camera. Kept for some frames when asked.
#pragma once

#include <cstdint>
#include <string>

#include "backends/gl_objects.h"
#include "backends/passes/pass_stats.h"
#include "backends/passes/render_scene.h"
#include "backends/passes/render_shared.h"
#include "backends/renderer.h"

namespace gw {

struct ShadowMatrix {
    Mat4 lightViewProj;  // world to the map's clip space (-1..1; the shaders map it to 0..1)
    bool on = false;
};

class ShadowPass {
public:
    bool create(std::string& error);

    // The map for view `v` (drawn now, or the last one while it is young enough), then back to
    // framebuffer `returnTo` with a viewport of w x h. Meshes outside `mask` cast nothing.
    ShadowMatrix prepare(const SceneSnapshot& scene, const Environment& env, const View& v,
                         unsigned mask, const RenderOptions& options, std::uint64_t frame,
                         RenderShared& shared, GLuint returnTo, int w, int h);

    GLuint depthTexture() const { return map_.depthTexture(); }
    // The next frame draws its own map, whatever was drawn before.
    void forget() { drawn_ = false; }
    PassStats stats;

private:
    gl::Program program_, simpleProgram_;
    gl::RenderTarget map_;
    bool drawn_ = false;  // the map holds a picture, drawn at frame drawnFrame_
    std::uint64_t drawnFrame_ = 0;
    Mat4 drawnViewProj_;  // the light's box it was drawn in
};

}  // namespace gw
