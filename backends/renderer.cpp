// The frame as a list of passes: the terrain's upkeep, the cameras that draw into textures,
// then the screen's view (sun shadow map, opaque meshes, terrain, sky, see-through surfaces,
// particles and rain) and the widget pass over it.
#include "backends/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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
    gl::RenderTarget world;  // the world at fewer pixels than the target (worldScale)
    gl::Program stretch;     // draws it over the whole target
    gl::Mesh screenTriangle;
    std::vector<DrawItem*> seeThrough;
    std::uint64_t frame = 0;  // frames rendered

    // Every pass's statistics, by PassId.
    std::array<PassStats*, kPassCount> passStats() {
        return {&shadow.stats, &terrain.stats,   &meshes.stats,  &sky.stats,
                &water.stats,  &particles.stats, &minimap.stats, &widgets.stats};
    }
};

namespace {

// The world's own picture over the whole target, filtered: one triangle past the screen's corners.
// (A blit does the same but costs a software WebGL several times as much.)
const char* const kStretchVertex = R"(
layout(location = 0) in vec2 aPos;
out vec2 vUv;
void main() {
    vUv = aPos * 0.5 + 0.5;
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";
const char* const kStretchFragment = R"(
uniform sampler2D uPicture;
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uPicture, vUv).rgb, 1.0);
}
)";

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
// Defined here, where Impl is a complete type: the unique_ptr has to know its destructor in order
// to delete it.
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer);
    Impl& m = *r->impl_;
    if (!m.shared.create(error) || !m.terrain.create(error) || !m.shadow.create(error) ||
        !m.sky.create(error) || !m.widgets.create(error) ||
        !m.stretch.build(kStretchVertex, kStretchFragment, error))
        return nullptr;
    const float corners[] = {-1, -1, 3, -1, -1, 3};
    m.screenTriangle.create({{{0, 2, 0}}, 2}, corners, sizeof corners, nullptr, 0);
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
    // The world's own picture when it is drawn at fewer pixels; the target's otherwise.
    const float worldScale = std::clamp(options_.worldScale, 0.25f, 1.0f);
    const int worldW = std::max(1, static_cast<int>(std::lround(width * worldScale)));
    const int worldH = std::max(1, static_cast<int>(std::lround(height * worldScale)));
    const bool scaled = options_.world && (worldW < width || worldH < height);
    if (scaled && (m.world.width() != worldW || m.world.height() != worldH))
        m.world.create(worldW, worldH, false);
    const GLuint worldTarget = scaled ? m.world.framebuffer() : target;
    auto bindWorld = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, worldTarget);
        glViewport(0, 0, scaled ? worldW : width, scaled ? worldH : height);
    };
    bindWorld();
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
    bindWorld();
    const int viewW = scaled ? worldW : width, viewH = scaled ? worldH : height;
    // The target's shape: the world's picture is stretched to it.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (main) {
        const View v =
            makeView(followedEye(*main, poses, alpha), main->rotation, main->camera, aspect);
        drawWorld({v, worldTarget, viewW, viewH, true, true, main->camera->cullingMask}, &stats_);
    } else if (terrain) {
        // No camera: look over the terrain from above its middle.
        const Vec3 size = terrain->terrainData().size();
        const Vec3 eye = terrain->position() + Vec3{size.x * 0.5f, size.y + 60, -20};
        drawWorld({makeView(eye, Quat::fromEuler({30, 0, 0}), nullptr, aspect), worldTarget, viewW,
                   viewH, true, true, 1u},
                  &stats_);
    } else {
        // The front end: a sky behind the widgets.
        drawWorld({makeView({0, 2, 0}, Quat::fromEuler({-12, 0, 0}), nullptr, aspect), worldTarget,
                   viewW, viewH, false, false, 1u},
                  nullptr);
    }
    if (scaled) {
        // Stretched over the whole target, which the widgets then draw over.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        m.stretch.use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m.world.colorTexture());
        glUniform1i(m.stretch.uniform("uPicture"), 0);
        m.screenTriangle.drawArrays(3);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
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
