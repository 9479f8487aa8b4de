// Cameras that draw into textures (the minimap): each gets a square picture of its own, drawn
// before the screen's view, every frame or every n-th one, and only while something shows it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "backends/gl_objects.h"
#include "backends/passes/pass_stats.h"
#include "backends/passes/render_scene.h"
#include "backends/renderer.h"

namespace gw {

class MinimapPass {
public:
    using Targets = std::map<std::string, std::unique_ptr<gl::RenderTarget>>;
    // Draws the world as `view` shows it into the bound framebuffer `fbo` of w x h, layers in
    // `mask` only.
    using DrawWorld =
        std::function<void(const View& view, GLuint fbo, int w, int h, unsigned mask)>;

    // Whether a picture is on screen this frame (the widgets gathered first say).
    using Shown = std::function<bool(unsigned texture)>;

    // Makes a picture for every camera that has none yet, so the widgets can show it.
    void prepare(const SceneSnapshot& scene);
    // Draws the pictures that `shown` says are seen (null: every one); one never drawn yet is
    // drawn whether seen or not, so none shows garbage.
    void draw(const SceneSnapshot& scene, const RenderOptions& options, std::uint64_t frame,
              const DrawWorld& drawWorld, const Shown& shown);

    // The pictures by the cameras' target names.
    const Targets& targets() const { return targets_; }
    // The picture of that name, 0 when none has been drawn yet.
    unsigned texture(const std::string& name) const;
    // Drops the picture of that name.
    void forget(const std::string& name) {
        targets_.erase(name);
        drawn_.erase(name);
    }

    PassStats stats;

private:
    Targets targets_;
    std::set<std::string> drawn_;  // the pictures drawn at least once
};

}  // namespace gw
