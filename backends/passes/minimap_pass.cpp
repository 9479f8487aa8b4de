// The cameras that draw into textures.
#include "backends/passes/minimap_pass.h"

#include <algorithm>

namespace gw {

namespace {
constexpr int kMinimapSize = 256;
}  // namespace

unsigned MinimapPass::texture(const std::string& name) const {
    auto it = targets_.find(name);
    return it == targets_.end() ? 0 : it->second->colorTexture();
}

void MinimapPass::draw(const SceneSnapshot& scene, const RenderOptions& options,
                       std::uint64_t frame, const DrawWorld& drawWorld) {
    if (!options.cameraTextures) return;
    for (const auto& c : scene.cameras) {
        if (c.camera->targetTexture.empty()) continue;
        auto& rt = targets_[c.camera->targetTexture];
        if (!rt) {
            rt = std::make_unique<gl::RenderTarget>();
            rt->create(kMinimapSize, kMinimapSize, false);
        } else if (frame % static_cast<std::uint64_t>(std::max(1, options.cameraTextureEvery)) !=
                   0) {
            continue;  // the picture of an earlier frame stays
        }
        rt->bind();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawWorld(makeView(c.eye, c.rotation, c.camera, 1.0f), rt->framebuffer(), kMinimapSize,
                  kMinimapSize, c.camera->cullingMask);
        ++stats.items;
    }
}

}  // namespace gw
