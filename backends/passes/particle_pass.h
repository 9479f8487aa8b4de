// Particle effects and rain: soft billboards facing the camera, and rain streaks in a box that
// travels with it, blended over the world in one upload.
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "backends/gl_objects.h"
#include "backends/passes/pass_stats.h"
#include "backends/passes/render_scene.h"
#include "backends/passes/render_shared.h"
#include "backends/renderer.h"

namespace gw {

class ParticlePass {
public:
    void create();
    // `now`: the game clock, which the effects' ages are counted on.
    void draw(const SceneSnapshot& scene, const View& v, double now, RenderShared& shared,
              RenderStats* st);

    PassStats stats;

private:
    void addParticles(const SceneSnapshot& scene, const View& v, double now, RenderStats* st);
    void addRain(const View& v, double now);
    void billboard(const View& v, Vec3 p, float size, Color c);

    gl::Mesh batch_;
    std::vector<SpriteVertex> sprites_;
    // Each playing effect's play count and the time that play began.
    std::unordered_map<const ParticleEffect*, std::pair<int, double>> starts_;
};

}  // namespace gw
