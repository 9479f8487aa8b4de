// The renderer's warm-up world.
#include "backends/render_warm_up.h"

#include <memory>

#include "platform/engine.h"
#include "platform/mesh_shapes.h"
#include "platform/objects.h"
#include "platform/terrain.h"
#include "platform/visuals.h"

namespace gw {

namespace {

// Scene builder that buildWarmUpWorld registers and loads. Its objects only need to land in a view
// once, so that every pass that draws them runs; how the picture looks does not matter.
void build(Engine& e) {
    GameObject& sun = e.createObject("Sun");
    sun.transform().setRotation(Quat::fromEuler({50, 30, 0}));
    sun.addComponent<Light>().color = {1, 0.96f, 0.9f, 1};

    // With no target texture this camera is the one the renderer picks for the screen. It stands
    // at z = -8 and tilts 10 degrees down, so everything placed at z = 2 and beyond lies ahead of
    // it.
    GameObject& eye = e.createObject("Eye");
    eye.transform().setPosition({0, 4, -8});
    eye.transform().setRotation(Quat::fromEuler({10, 0, 0}));
    eye.addComponent<Camera>();

    GameObject& map = e.createObject("Map");
    map.transform().setPosition({0, 60, 10});
    map.transform().setRotation(Quat::fromEuler({90, 0, 0}));
    Camera& top = map.addComponent<Camera>();
    top.orthographic = true;
    top.orthographicSize = 30;
    // A non-empty name keeps this camera out of the choice for the screen, and warmUp later
    // forgets the picture by the same name.
    top.targetTexture = kWarmUpTexture;

    // Ground from under the eye to well past where the near ground's detail ends.
    auto ground = std::make_shared<TerrainData>(33, Vec3{200, 10, 200});
    GameObject& land = e.createObject("Ground");
    // The position is the ground's corner: it spans x -100 to 100 and z -20 to 180, so the eye
    // stands 12 units inside the near edge.
    land.transform().setPosition({-100, 0, -20});
    land.addComponent<Terrain>(ground);

    // Every shape in every pattern, in rows ahead of the eye.
    constexpr MeshShape kShapes[] = {MeshShape::Box, MeshShape::Cylinder, MeshShape::Plane,
                                     MeshShape::Sphere};
    constexpr MaterialTexture kPatterns[] = {MaterialTexture::None,    MaterialTexture::Treads,
                                             MaterialTexture::Water,   MaterialTexture::Stripes,
                                             MaterialTexture::Checker, MaterialTexture::Rough};
    // Mesh programs are built per pattern, hence the full grid: 4 shapes by 6 patterns give 24
    // pieces, at x = -5 to 5 in steps of 2 and z = 2, 5, 8, 11.
    float z = 2;
    for (MeshShape shape : kShapes) {
        float x = -5;
        for (MaterialTexture pattern : kPatterns) {
            GameObject& o = e.createObject("Piece");
            o.transform().setPosition({x, 1, z});
            auto& r = o.addComponent<MeshRenderer>();
            r.shape = shape;
            r.sharedMaterial->mainTexture = pattern;
            x += 2;
        }
        z += 3;
    }
    GameObject& merged = e.createObject("Merged");
    merged.transform().setPosition({0, 1, 16});
    auto& m = merged.addComponent<MeshRenderer>();
    m.shape = MeshShape::Custom;
    m.mesh = std::make_shared<const MeshData>(makeShapeMesh(MeshShape::Box));

    GameObject& pond = e.createObject("Pond");
    pond.transform().setPosition({3, 0.2f, 6});
    pond.transform().setLocalScale({4, 1, 4});
    auto& water = pond.addComponent<MeshRenderer>();
    water.shape = MeshShape::Plane;
    // The alpha of 0.6 is what makes this surface see-through.
    water.sharedMaterial->color = {0.3f, 0.5f, 0.7f, 0.6f};
    water.sharedMaterial->mainTexture = MaterialTexture::Water;

    GameObject& lamp = e.createObject("Lamp");
    lamp.transform().setPosition({-2, 2, 4});
    lamp.addComponent<MeshRenderer>().shape = MeshShape::Sphere;
    lamp.addComponent<Light>().type = LightType::Point;

    for (ParticleStyle style :
         {ParticleStyle::Dust, ParticleStyle::Pour, ParticleStyle::Sparkle, ParticleStyle::Rain}) {
        GameObject& o = e.createObject("Particles");
        o.transform().setPosition({0, 1, 5});
        auto& p = o.addComponent<ParticleEffect>();
        p.style = style;
        p.Play();
    }
}

}  // namespace

// The load has to be immediate: warmUp renders straight after this call without stepping the
// engine.
void buildWarmUpWorld(Engine& engine) {
    engine.loadSceneNow(engine.scenes().add("WarmUp", build));
}

}  // namespace gw
