// The frame as a list of passes: the terrain's upkeep, the cameras that draw into textures,
// then the screen's view (sun shadow map, opaque meshes, terrain, sky, see-through surfaces,
// particles and rain) and the widget pass over it.
#include "backends/renderer.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "backends/gl_objects.h"
#include "backends/passes/mesh_pass.h"
#include "backends/passes/minimap_pass.h"
#include "backends/passes/particle_pass.h"
#include "backends/passes/pass_clock.h"
#include "backends/passes/render_scene.h"
#include "backends/passes/render_shared.h"
#include "backends/passes/shadow_pass.h"
#include "backends/passes/sky_pass.h"
#include "backends/passes/terrain_pass.h"
#include "backends/passes/water_pass.h"
#include "backends/passes/widget_pass.h"
#include "backends/pose_history.h"
#include "backends/render_warm_up.h"
#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/terrain.h"
#include "platform/visuals.h"

namespace gw {

struct Renderer::Impl {
    RenderShared shared;
    ShadowPass shadow;
    TerrainPass terrain;
    MeshPass meshes;
    SkyPass sky;
    WaterPass water;
    ParticlePass particles;
    MinimapPass minimap;
    WidgetPass widgets;
    std::vector<DrawItem*> seeThrough;
    std::uint64_t frame = 0;  // frames rendered

    // Every pass's statistics, by PassId.
    std::array<PassStats*, kPassCount> passStats() {
        return {&shadow.stats, &terrain.stats,   &meshes.stats,  &sky.stats,
                &water.stats,  &particles.stats, &minimap.stats, &widgets.stats};
    }
};

namespace {

// How one view of the world is drawn.
struct WorldView {
    View view;
    GLuint target = 0;  // the framebuffer it draws into
    int width = 1, height = 1;
    bool shadows = false;  // with the sun's shadow map
    bool effects = false;  // with particles and rain
    unsigned mask = 1;     // the layers it shows
};

// The eye of the screen's camera moved with the drawn pose of the body it follows, so a chase
// camera follows the interpolated body rather than its last physics state.
Vec3 followedEye(const CameraDraw& cam, const PoseHistory* poses, float alpha) {
    Vec3 eye = cam.eye;
    if (!poses) return eye;
    for (const auto& comp : cam.camera->gameObject().components()) {
        const auto* follower = dynamic_cast<const CameraFollower*>(comp.get());
        GameObject* tgt = follower ? follower->followedTarget() : nullptr;
        if (!tgt) continue;
        for (GameObject* p = tgt; p; p = p->parent())
            if (poses->tracks(*p)) {
                eye += poses->displayPose(*p, alpha).position - p->transform().position();
                break;
            }
        break;
    }
    return eye;
}

}  // namespace

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer);
    Impl& m = *r->impl_;
    if (!m.shared.create(error) || !m.terrain.create(error) || !m.shadow.create(error) ||
        !m.sky.create(error) || !m.widgets.create(error))
        return nullptr;
    m.particles.create();
    return r;
}

unsigned Renderer::cameraTexture(const std::string& name) const {
    return impl_->minimap.texture(name);
}

void Renderer::syncTerrain(Engine& engine) {
    stats_.tilesRebuilt = 0;
    stats_.weightUploads = 0;
    if (Terrain* t = Terrain::active(engine)) impl_->terrain.sync(*t, stats_);
}

void Renderer::warmUp(unsigned target, int width, int height) {
    Engine world;
    buildWarmUpWorld(world);
    Impl& m = *impl_;
    UiPainter* painter = painter_;
    painter_ = nullptr;
    const std::uint64_t frame = m.frame;
    render(world, nullptr, target, width, height);
    glFinish();
    painter_ = painter;
    // What is kept between frames is the next frames' own again.
    m.frame = frame;
    m.shadow.forget();
    m.minimap.forget(kWarmUpTexture);
    stats_ = {};
}

void Renderer::render(Engine& engine, const PoseHistory* poses, unsigned target, int width,
                      int height) {
    Impl& m = *impl_;
    const auto started = std::chrono::steady_clock::now();
    stats_ = {};
    for (PassStats* p : m.passStats()) *p = {};
    ++m.frame;
    width = std::max(1, width);
    height = std::max(1, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.09f, 0.1f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!options_.world) return;

    // The world as it stands, bodies between their last two physics states.
    const float alpha = static_cast<float>(
        std::clamp(engine.fixedStepRemainder() / Time::kFixedDeltaTime, 0.0, 1.0));
    SceneSnapshot scene = gatherScene(engine, poses, alpha);
    Terrain* terrain = Terrain::active(engine);
    if (terrain) m.terrain.sync(*terrain, stats_);
    const Environment env = environmentFor(scene);
    const double now = engine.time().time;

    bool timeInner = options_.timePasses;  // off inside the minimap, timed as a whole
    auto drawWorld = [&](const WorldView& w, RenderStats* st) {
        const View& v = w.view;
        const Frustum frustum = Frustum::fromMatrix(v.viewProj);
        WorldLight light{&env, &v, {}, false, m.shadow.depthTexture()};
        if (w.shadows) {
            PassClock clock(timeInner, m.shadow.stats);
            const ShadowMatrix s = m.shadow.prepare(scene, env, v, w.mask, options_, m.frame,
                                                    m.shared, w.target, w.width, w.height);
            light.shadowMatrix = s.lightViewProj;
            light.shadowOn = s.on;
        }
        {
            PassClock clock(timeInner, m.meshes.stats);
            m.meshes.draw(scene, v, frustum, w.mask, light, options_, m.shared, m.seeThrough, st);
        }
        if (terrain) {
            PassClock clock(timeInner, m.terrain.stats);
            m.terrain.draw(*terrain, v, w.height, frustum, light, options_, m.shared, st);
        }
        {
            PassClock clock(timeInner, m.sky.stats);
            m.sky.draw(v, env, options_);
        }
        {
            PassClock clock(timeInner, m.water.stats);
            m.water.draw(m.seeThrough, frustum, light, options_, m.shared, st);
        }
        if (w.effects) {
            PassClock clock(timeInner, m.particles.stats);
            m.particles.draw(scene, v, now, m.shared, st);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    };

    // The widgets are gathered first: they say which camera pictures are seen this frame.
    const bool widgets = options_.widgets && painter_;
    if (widgets) {
        PassClock clock(options_.timePasses, m.widgets.stats);
        m.minimap.prepare(scene);
        m.widgets.gather(engine, *painter_, width, height, m.minimap.targets());
    }
    MinimapPass::Shown shown;
    if (widgets) shown = [&m](unsigned texture) { return m.widgets.shows(texture); };

    {
        // The inner passes' counts while the minimap draws are the minimap's.
        const auto passes = m.passStats();
        std::array<PassStats, kPassCount> before;
        for (std::size_t k = 0; k < kPassCount; ++k) before[k] = *passes[k];
        timeInner = false;
        {
            PassClock clock(options_.timePasses, m.minimap.stats);
            m.minimap.draw(
                scene, options_, m.frame,
                [&](const View& v, GLuint fbo, int w, int h, unsigned mask) {
                    drawWorld({v, fbo, w, h, false, false, mask}, nullptr);
                },
                shown);
        }
        timeInner = options_.timePasses;
        PassStats& mini = m.minimap.stats;
        for (std::size_t k = 0; k < kPassCount; ++k) {
            if (passes[k] == &mini) continue;
            mini.draws += passes[k]->draws - before[k].draws;
            *passes[k] = before[k];
        }
    }

    // The screen's camera: the live one of the highest depth without a target texture.
    const CameraDraw* main = nullptr;
    for (const auto& c : scene.cameras)
        if (c.camera->targetTexture.empty() && (!main || c.camera->depth >= main->camera->depth))
            main = &c;
    stats_.camera = main != nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (main) {
        const View v =
            makeView(followedEye(*main, poses, alpha), main->rotation, main->camera, aspect);
        drawWorld({v, target, width, height, true, true, main->camera->cullingMask}, &stats_);
    } else if (terrain) {
        // No camera: look over the terrain from above its middle.
        const Vec3 size = terrain->terrainData().size();
        const Vec3 eye = terrain->position() + Vec3{size.x * 0.5f, size.y + 60, -20};
        drawWorld({makeView(eye, Quat::fromEuler({30, 0, 0}), nullptr, aspect), target, width,
                   height, true, true, 1u},
                  &stats_);
    } else {
        // The front end: a sky behind the widgets.
        drawWorld({makeView({0, 2, 0}, Quat::fromEuler({-12, 0, 0}), nullptr, aspect), target,
                   width, height, false, false, 1u},
                  nullptr);
    }

    if (widgets) {
        PassClock clock(options_.timePasses, m.widgets.stats);
        stats_.widgetDraws = m.widgets.draw(options_, m.shared);
    }

    const auto passes = m.passStats();
    for (std::size_t k = 0; k < kPassCount; ++k) stats_.passes[k] = *passes[k];
    if (options_.timePasses) {
        glFinish();
        stats_.frameMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
    }
}

}  // namespace gw
