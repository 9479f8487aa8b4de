// The sky after the opaque world: a dome of directions around the eye at the far plane, so only
// the pixels nothing covered take its colour (worked out at the dome's vertices), and the sun's
// disc added over it.
#pragma once

#include <string>
#include <vector>

#include "backends/gl_objects.h"
#include "backends/passes/pass_stats.h"
#include "backends/passes/render_scene.h"
#include "backends/renderer.h"

namespace gw {

class SkyPass {
public:
    bool create(std::string& error);
    // Leaves depth writes off (the see-through pass follows) and culling on.
    void draw(const View& v, const Environment& env, const RenderOptions& options);

    PassStats stats;

    // The dome's directions (unit vectors) and its triangles' indices.
    static void buildDome(std::vector<float>& directions, std::vector<std::uint32_t>& indices);
    // The sky's colour looking along `dir`, as the dome and the sun's disc draw it.
    static Vec3 colourToward(const Environment& env, Vec3 dir);

    SkyPass() = default;
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;
    ~SkyPass();

private:
    void setColours(gl::Program& p, const View& v, const Environment& env);

    gl::Program dome_, sun_, flat_;
    gl::Mesh domeMesh_, sunMesh_;
    GLuint emptyVao_ = 0;  // the flat colour's triangle needs no vertices
};

}  // namespace gw
