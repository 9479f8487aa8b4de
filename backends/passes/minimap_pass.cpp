// The cameras that draw into textures.
#include "backends/passes/minimap_pass.h"

#include <algorithm>

namespace gw {

namespace {
constexpr int kMinimapSize = 256;
}  // namespace

// Gives 0 for an unknown name; a target that prepare has made is returned even before its first
// draw.
unsigned MinimapPass::texture(const std::string& name) const {
    auto it = targets_.find(name);
    return it == targets_.end() ? 0 : it->second->colorTexture();
}

void MinimapPass::prepare(const SceneSnapshot& scene) {
    for (const auto& c : scene.cameras) {
        if (c.camera->targetTexture.empty()) continue;
        // The lookup inserts an empty pointer for a new name, which is filled just below. Cameras
        // naming the same target share one picture.
        auto& rt = targets_[c.camera->targetTexture];
        if (rt) continue;
        rt = std::make_unique<gl::RenderTarget>();
        rt->create(kMinimapSize, kMinimapSize, false);
    }
}

void MinimapPass::draw(const SceneSnapshot& scene, const RenderOptions& options,
                       std::uint64_t frame, const DrawWorld& drawWorld, const Shown& shown) {
    if (!options.cameraTextures) return;
    prepare(scene);
    // At least 1, so that the remainder below never divides by zero.
    const auto every = static_cast<std::uint64_t>(std::max(1, options.cameraTextureEvery));
    for (const auto& c : scene.cameras) {
        const std::string& name = c.camera->targetTexture;
        if (name.empty()) continue;
        // Not null, because prepare has just made a target for each named camera.
        const gl::RenderTarget& rt = *targets_[name];
        // Only a picture drawn before may be skipped. With `every` at 3, frame 7 keeps the old
        // picture and frame 9 draws it again if it is shown.
        if (drawn_.count(name)) {
            // A hidden picture (a panel over it, its widget off) is not drawn at all.
            if (shown && !shown(rt.colorTexture())) continue;
            if (frame % every != 0) continue;  // the picture of an earlier frame stays
        }
        rt.bind();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The aspect ratio is 1 because the target is square.
        drawWorld(makeView(c.eye, c.rotation, c.camera, 1.0f), rt.framebuffer(), kMinimapSize,
                  kMinimapSize, c.camera->cullingMask);
        drawn_.insert(name);
        ++stats.items;
    }
}

}  // namespace gw
