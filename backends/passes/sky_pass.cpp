// The sky pass.
#include "backends/passes/sky_pass.h"

#include "backends/shaders.h"

namespace gw {

SkyPass::~SkyPass() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool SkyPass::create(std::string& error) {
    if (!program_.build(shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

void SkyPass::draw(const View& v, const Environment& env, const RenderOptions& options) {
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    if (options.sky) {
        program_.use();
        setMat4(program_, "uInvViewProj", inverse(v.proj * Mat4::view({}, v.rotation)));
        setVec3(program_, "uZenith", env.zenith);
        setVec3(program_, "uHorizon", env.horizon);
        setVec3(program_, "uGround", env.ground);
        setVec3(program_, "uSunDir", env.sunDir);
        setVec3(program_, "uSunGlow", Vec3{1, 0.95f, 0.8f} * env.sunGlow);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.draws;
    }
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

}  // namespace gw
