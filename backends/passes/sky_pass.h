// The sky: one full-screen triangle after the opaque world, so only the pixels nothing covered
// (depth still at the far plane) run its shader.
#pragma once

#include <string>

#include "backends/gl_objects.h"
#include "backends/passes/pass_stats.h"
#include "backends/passes/render_scene.h"
#include "backends/renderer.h"

namespace gw {

class SkyPass {
public:
    SkyPass() = default;
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;
    ~SkyPass();

    bool create(std::string& error);
    // Leaves depth writes off (the see-through pass follows) and culling on.
    void draw(const View& v, const Environment& env, const RenderOptions& options);

    PassStats stats;

private:
    gl::Program program_;
    GLuint emptyVao_ = 0;
};

}  // namespace gw
