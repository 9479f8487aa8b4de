// How the gameplay scene looks: colours, sizes and shapes of its mesh renderers, the generated
// meshes that make the machines and their loads read as what they are, the checkpoints' gates,
// the lights' directions, the particle effects' styles (and the dust and exhaust that follow a
// machine's speed) and the cameras. Only renderers, lights, cameras and effects are touched
// here; nothing that the game or the physics reads changes.
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "content/GameplayParts.h"
#include "content/HydraulicRam.h"
#include "content/MachineDust.h"
#include "content/MachineMeshes.h"
#include "content/Machines.h"
#include "content/SandStream.h"
#include "content/SceneKit.h"
#include "content/SitePalette.h"
#include "content/TrackTravel.h"
#include "content/TyreMarks.h"
#include "platform/mesh_shapes.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "platform/visuals.h"

using scenekit::object;

namespace {

// Renderer layer that mapMarker puts the markers on. The chase and cut scene cameras clear its bit
// from their masks (1u << 1 is 2, so ~2 drops just that bit), while the map and minimap cameras
// get no such mask in cameras().
constexpr int kMapMarkerLayer = 1;

// Makes a new material at each call, so renderers share a look only when they are handed the same
// returned pointer.
std::shared_ptr<gw::Material> paint(const std::string& name, gw::Color c,
                                    gw::MaterialTexture t = gw::MaterialTexture::None,
                                    gw::Vec2 scale = {1, 1}) {
    auto m = std::make_shared<gw::Material>();
    m->name = name;
    m->color = c;
    m->mainTexture = t;
    m->mainTextureScale = scale;
    return m;
}

struct Palette {
    std::shared_ptr<gw::Material> yellow = paint("machine yellow", {0.93f, 0.68f, 0.1f, 1});
    std::shared_ptr<gw::Material> orange = paint("mixer orange", {0.9f, 0.42f, 0.12f, 1});
    std::shared_ptr<gw::Material> steel = paint("steel", {0.32f, 0.33f, 0.35f, 1});
    std::shared_ptr<gw::Material> dark = paint("chassis", {0.14f, 0.14f, 0.15f, 1});
    std::shared_ptr<gw::Material> tyre =
        paint("tyre", {0.08f, 0.08f, 0.08f, 1}, gw::MaterialTexture::Stripes, {6, 1});
    std::shared_ptr<gw::Material> hub = paint("hub", {0.7f, 0.7f, 0.68f, 1});
    std::shared_ptr<gw::Material> chrome = paint("chrome", {0.82f, 0.84f, 0.86f, 1});
    std::shared_ptr<gw::Material> glass = paint("glass", {0.18f, 0.28f, 0.36f, 1});
    std::shared_ptr<gw::Material> lamp = paint("lamp", {1.0f, 0.95f, 0.75f, 1});
    std::shared_ptr<gw::Material> redLamp = paint("rear lamp", {0.85f, 0.08f, 0.06f, 1});
    std::shared_ptr<gw::Material> sand =
        paint("sand", {0.78f, 0.63f, 0.4f, 1}, gw::MaterialTexture::Rough);
    std::shared_ptr<gw::Material> earth =
        paint("earth", {0.45f, 0.32f, 0.2f, 1}, gw::MaterialTexture::Rough);
    std::shared_ptr<gw::Material> stone =
        paint("stone", {0.52f, 0.51f, 0.49f, 1}, gw::MaterialTexture::Rough);
    std::shared_ptr<gw::Material> concrete =
        paint("concrete", {0.68f, 0.68f, 0.66f, 1}, gw::MaterialTexture::Rough);
    std::shared_ptr<gw::Material> drum =
        paint("drum", {0.85f, 0.85f, 0.82f, 1}, gw::MaterialTexture::Stripes, {3, 1});
    std::shared_ptr<gw::Material> gate = paint("checkpoint", {0.15f, 0.95f, 0.35f, 0.28f});
    std::shared_ptr<gw::Material> post =
        paint("checkpoint post", {0.95f, 0.45f, 0.05f, 1}, gw::MaterialTexture::Stripes, {1, 2});
    std::shared_ptr<gw::Material> parking =
        paint("parking", {1.0f, 0.85f, 0.1f, 0.55f}, gw::MaterialTexture::Stripes, {2, 2});
    std::shared_ptr<gw::Material> dropSite =
        paint("drop site", {0.95f, 0.5f, 0.1f, 0.45f}, gw::MaterialTexture::Stripes, {2, 2});
    std::shared_ptr<gw::Material> marker = paint("map marker", {0.95f, 0.15f, 0.1f, 1});
    std::shared_ptr<gw::Material> arrow = paint("arrow", {0.95f, 0.2f, 0.1f, 1});
    // The loads' shapes, one of each for every renderer that shows it.
    std::shared_ptr<const gw::MeshData> heap =
        std::make_shared<const gw::MeshData>(machine::heap());
    std::shared_ptr<const gw::MeshData> bedLoad =
        std::make_shared<const gw::MeshData>(machine::bedLoad());
    std::shared_ptr<const gw::MeshData> pipe =
        std::make_shared<const gw::MeshData>(machine::concretePipe());
    std::vector<std::shared_ptr<const gw::MeshData>> rocks{
        std::make_shared<const gw::MeshData>(machine::rock(0)),
        std::make_shared<const gw::MeshData>(machine::rock(1)),
        std::make_shared<const gw::MeshData>(machine::rock(2))};
};

// Gives null both for a null object and for one without a mesh renderer, so callers test one
// result for both cases.
gw::MeshRenderer* renderer(gw::GameObject* o) {
    return o ? o->getComponent<gw::MeshRenderer>() : nullptr;
}

// Reuses the object's renderer or adds one when there is none; a null object is ignored. Centre
// and rotation are always written, so leaving them out resets them to zero. Enabled state, layer
// and shadow casting are left alone: set those after this call, once the renderer is sure to
// exist.
void look(gw::GameObject* o, gw::MeshShape shape, gw::Vec3 size,
          const std::shared_ptr<gw::Material>& m, gw::Vec3 center = {}, gw::Vec3 rotation = {}) {
    gw::MeshRenderer* r = renderer(o);
    if (!r) r = o ? &o->addComponent<gw::MeshRenderer>() : nullptr;
    if (!r) return;
    r->shape = shape;
    r->size = size;
    r->center = center;
    r->rotation = rotation;
    r->sharedMaterial = m;
}

// Switches off the renderer alone. The object, its colliders and its scripts keep working, and
// children with their own renderers still show, which bedLooks relies on for the stones and pipes.
void hide(gw::GameObject* o) {
    if (gw::MeshRenderer* r = renderer(o)) r->setEnabled(false);
}

// A child that only shows: a shape, nothing the game reads.
gw::GameObject& part(gw::Engine& e, gw::GameObject& parent, const std::string& name,
                     gw::MeshShape shape, gw::Vec3 at, gw::Vec3 size,
                     const std::shared_ptr<gw::Material>& m, gw::Vec3 rotation = {}) {
    // The position goes on the new child's transform, but the rotation goes on its renderer. A
    // part's own axes therefore stay in line with its parent's, and anything placed under the part
    // is not turned with its mesh.
    gw::GameObject& o = object(e, name, &parent);
    o.transform().setLocalPosition(at);
    look(&o, shape, size, m, {}, rotation);
    return o;
}

// Shows a generated mesh on the object (its own renderer, or a new one), in its colours.
void custom(gw::GameObject* o, gw::MeshData mesh) {
    if (!o) return;
    gw::MeshRenderer* r = renderer(o);
    if (!r) r = &o->addComponent<gw::MeshRenderer>();
    r->shape = gw::MeshShape::Custom;
    r->mesh = std::make_shared<const gw::MeshData>(std::move(mesh));
    r->size = {1, 1, 1};
    r->center = {};
    r->rotation = {};
    r->sharedMaterial = paint("machine", {1, 1, 1, 1});
}

// Draws the object's renderer with a generated mesh in place of its simple shape.
void reshape(gw::GameObject* o, const std::shared_ptr<const gw::MeshData>& mesh) {
    if (gw::MeshRenderer* r = renderer(o)) {
        r->shape = gw::MeshShape::Custom;
        r->mesh = mesh;
    }
}

// A child that shows a generated mesh.
void customPart(gw::Engine& e, gw::GameObject& parent, const std::string& name, gw::MeshData mesh) {
    custom(&object(e, name, &parent), std::move(mesh));
}

// A hydraulic ram from `foot` on `base` to `headAt` on `other` (each in its part's space):
// `count` stages of `stage` metres, the painted barrel widest, the chrome rod thinnest.
void ram(gw::Engine& e, gw::GameObject& base, gw::Vec3 foot, gw::GameObject& other, gw::Vec3 headAt,
         int count, float stage, float width, const std::shared_ptr<gw::Material>& barrel,
         const Palette& p) {
    gw::GameObject& head = object(e, "RamHead", &other);
    head.transform().setLocalPosition(headAt);
    gw::GameObject& o = object(e, "Ram", &base);
    o.transform().setLocalPosition(foot);
    auto& r = o.addComponent<HydraulicRam>();
    r.head = &head;
    r.stageLength = stage;
    for (int i = 0; i < count; ++i) {
        const float w = width * (1.0f - 0.45f * static_cast<float>(i) / std::fmax(1, count - 1));
        const auto& m = i == 0 ? barrel : (i + 1 == count ? p.chrome : p.steel);
        gw::GameObject& s = object(e, "RamStage" + std::to_string(i + 1), &o);
        look(&s, gw::MeshShape::Cylinder, {w, stage, w}, m, {0, stage / 2, 0});
        r.stages.emplace_back(&s);
    }
}

// A checkpoint's gate in its own space (centred on the trigger, `groundBelow` metres above the
// ground): two striped posts, a chequered banner over the way, and arrows on the ground beyond
// it pointing on along the route (+z).
gw::MeshData gateMesh(float width, float groundBelow) {
    const gw::MeshData box = gw::makeShapeMesh(gw::MeshShape::Box);
    const gw::MeshData post = gw::makeTaperedCylinderMesh(1, 10);
    const gw::Color orange{1.0f, 0.42f, 0.07f, 1}, white{0.95f, 0.95f, 0.92f, 1};
    const gw::Color arrow{1.0f, 0.8f, 0.1f, 1};
    gw::MeshData m;
    const float ground = -groundBelow, top = ground + 4.6f, half = width / 2 + 0.3f;
    for (float x : {-half, half})
        for (int band = 0; band < 8; ++band) {
            const float y = ground + 0.3f + 0.55f * static_cast<float>(band);
            m.append(post, {x, y, 0}, {}, {0.32f, 0.56f, 0.32f}, band % 2 ? white : orange);
        }
    const int squares = 10;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < squares; ++i) {
            const float step = 2 * half / squares;
            m.append(box, {-half + step * (static_cast<float>(i) + 0.5f), top - 0.3f * row, 0}, {},
                     {step, 0.3f, 0.14f}, (i + row) % 2 ? white : orange);
        }
    for (int k = 0; k < 3; ++k) {
        const float z = 3.0f + 2.4f * static_cast<float>(k);
        for (float side : {-1.0f, 1.0f})
            m.append(box, {side * 0.55f, ground + 0.04f, z},
                     gw::Quat::fromEuler({0, -side * 40, 0}), {0.35f, 0.04f, 1.6f}, arrow);
    }
    return m;
}

// Passes null through, so lookups can be chained: if the big arm is missing, the stick and the
// bucket below it come out null too, and look and hide then do nothing.
gw::GameObject* child(gw::GameObject* o, const char* path) {
    return o ? o->findChild(path) : nullptr;
}

void wheels(gw::GameObject& truck, const Palette& p, float diameter) {
    const auto wheel =
        std::make_shared<const gw::MeshData>(machine::wheel(diameter, 0.5f, p.yellow->color));
    for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
        if (gw::GameObject* mesh = child(&truck, (std::string(name) + "/Mesh").c_str())) {
            custom(mesh, {});
            reshape(mesh, wheel);
        }
}

// Cab, chassis and lamps of a truck whose body spans 6 m along Z with its wheels 0.6 m up.
void truckBody(gw::Engine& e, gw::GameObject& truck, const Palette& p,
               const std::shared_ptr<gw::Material>& colour) {
    customPart(e, truck, "BodyLook", machine::dumperBody(colour->color));
    for (const char* name : {"RearLightL", "RearLightR"})
        if (gw::GameObject* l = child(&truck, name))
            look(l, gw::MeshShape::Box, {0.3f, 0.2f, 0.06f}, p.redLamp);
}

// A stream of sand falling from `source`'s place while it is active, `width` across.
void sandStream(gw::Engine& e, gw::GameObject& source, float width,
                const std::vector<gw::GameObject*>& catchers) {
    gw::GameObject& stream = object(e, "SandStream");
    custom(&stream, gw::makeTaperedCylinderMesh(0.6f, 10));
    // Lighter than the heaps: loose grains in the air catch the light all round.
    renderer(&stream)->sharedMaterial =
        paint("sand stream", {1.0f, 0.86f, 0.58f, 1}, gw::MaterialTexture::Rough, {1, 0.4f});
    renderer(&stream)->castShadows = false;
    // A faint glow of its own (the renderer lights a mesh that carries a point light), so the
    // side away from the sun is not a dark pole.
    auto& glow = stream.addComponent<gw::Light>();
    glow.type = gw::LightType::Point;
    glow.color = {0.8f, 0.66f, 0.42f, 1};
    glow.intensity = 2.5f;
    glow.range = 1;
    auto& falling = stream.addComponent<SandStream>();
    falling.source = &source;
    falling.width = width;
    for (gw::GameObject* c : catchers) falling.catchers.emplace_back(c);
}

// The tipping bed (turning about its rear edge) with its loads.
void bedLooks(gw::Engine& e, gw::GameObject& truck, const Palette& p,
              const std::shared_ptr<gw::Material>& colour) {
    gw::GameObject* bed = child(&truck, "dumperBack");
    if (!bed) return;
    // The floor sits 0.1 m above the pivot; walls 1 m high around a 2.4 x 4.4 m bed.
    hide(child(bed, "BedBox"));
    // The bed's Z points back along the truck; its mesh is laid out forward.
    gw::GameObject& shell = object(e, "BedLook", bed);
    shell.transform().setLocalEulerAngles({0, 180, 0});
    custom(&shell, machine::dumperBed(colour->color));
    look(child(bed, "DumperSand"), gw::MeshShape::Box, {2.2f, 1.0f, 4.2f}, p.sand);
    reshape(child(bed, "DumperSand"), p.bedLoad);
    if (gw::GameObject* stones = child(bed, "DumperStones")) {
        hide(stones);
        const gw::Vec3 at[] = {{-0.6f, 0, -1.2f}, {0.5f, 0, -0.6f}, {-0.3f, 0.1f, 0.5f},
                               {0.6f, 0, 1.3f},   {0, 0.3f, 0},     {-0.6f, 0, 1.5f}};
        int i = 0;
        for (gw::Vec3 a : at) {
            gw::GameObject& o = part(e, *stones, "StoneLook" + std::to_string(++i),
                                     gw::MeshShape::Sphere, a, {0.75f, 0.6f, 0.75f}, p.stone);
            reshape(&o, p.rocks[static_cast<std::size_t>(i) % p.rocks.size()]);
        }
    }
    if (gw::GameObject* pipes = child(bed, "DumperPipes")) {
        hide(pipes);
        for (int i = 0; i < 3; ++i)
            reshape(&part(e, *pipes, "PipeLook" + std::to_string(i + 1), gw::MeshShape::Cylinder,
                          {-0.7f + 0.7f * static_cast<float>(i), 0.05f, 0}, {0.65f, 4.0f, 0.65f},
                          p.concrete, {90, 0, 0}),
                    p.pipe);
    }
    if (gw::GameObject* pour = child(bed, "DumperParticles"))
        if (auto* fx = pour->getComponent<gw::ParticleEffect>()) {
            fx->style = gw::ParticleStyle::Pour;
            fx->color = p.sand->color;
            fx->radius = 0.9f;
            fx->size = 0.35f;
            fx->count = 120;
            // Over the tail as the bed tips its load out, onto the heap it makes.
            std::vector<gw::GameObject*> heap;
            if (gw::GameObject* outside = child(&truck, "OutsideSand")) heap.push_back(outside);
            sandStream(e, *pour, 1.6f, heap);
        }
    // The tipping ram: from its foot between the chassis rails to the bed's underside ahead of
    // the pivot, three stages that slide out as the bed rises.
    hide(child(&truck, "dumperBackBar"));
    ram(e, truck, {0, 1.1f, -0.5f}, *bed, {0, -0.1f, -1.4f}, 3, 1.0f, 0.28f, p.steel, p);
    if (gw::GameObject* heap = child(&truck, "OutsideSand")) {
        look(heap, gw::MeshShape::Sphere, {3.6f, 1.4f, 3.2f}, p.sand);
        reshape(heap, p.heap);
    }
}

// Dust behind the wheels or tracks while the machine moves (mud in the rain).
void dust(gw::Engine& e, gw::GameObject& machine, gw::Vec3 at, float radius) {
    gw::GameObject& o = object(e, "WheelDust", &machine);
    o.transform().setLocalPosition(at);
    auto& fx = o.addComponent<gw::ParticleEffect>();
    fx.style = gw::ParticleStyle::Dust;
    fx.size = 0.9f;
    fx.radius = radius;
    fx.count = 24;
    o.addComponent<MachineDust>();
}

void dumperLooks(gw::Engine& e, gw::GameObject& truck, const Palette& p,
                 const std::shared_ptr<gw::Material>& colour) {
    wheels(truck, p, 1.1f);
    dust(e, truck, {0, 0.35f, -3.0f}, 1.3f);
    // Puffs from the exhaust stack behind the cab while the engine pulls the truck along.
    gw::GameObject& exhaust = object(e, "ExhaustSmoke", &truck);
    exhaust.transform().setLocalPosition({1.0f, 3.4f, 1.42f});
    auto& smoke = exhaust.addComponent<gw::ParticleEffect>();
    smoke.style = gw::ParticleStyle::Dust;
    smoke.size = 0.35f;
    smoke.radius = 0.1f;
    smoke.count = 10;
    auto& puffs = exhaust.addComponent<MachineDust>();
    puffs.minSpeed = 0.5f;
    puffs.dryColor = puffs.wetColor = {0.3f, 0.3f, 0.32f, 0.6f};
    truckBody(e, truck, p, colour);
    bedLooks(e, truck, p, colour);
    hide(child(&truck, "dumperBack/UperCollider"));
    hide(child(&truck, "ParkingCollider"));
}

void excavatorLooks(gw::Engine& e, gw::GameObject& x, const Palette& p, const GameplayObjects& g) {
    dust(e, x, {0, 0.3f, -2.4f}, 1.6f);
    // Each track a loop of links round its sprocket at the back and idler at the front, rollers
    // showing between the runs; the links run round as the track rolls. (The game's own tread
    // boxes and wheels stay for its scripts, unseen.)
    // The tracks rest on the ground 0.3 m below the machine's origin.
    constexpr float kGroundLine = 0.3f, kRadius = 0.42f, kSpan = 4.5f - 2 * kRadius, kWidth = 0.6f;
    // A whole number of links round the loop, so the pattern meets itself at the seam.
    const float loop = 2 * kSpan + 2 * gw::kPi * kRadius;
    const float links = std::round(loop / 0.22f) / loop;
    const auto loopMesh =
        std::make_shared<const gw::MeshData>(machine::trackLoop(kSpan, kRadius, kWidth, 0.1f));
    const auto frameMesh =
        std::make_shared<const gw::MeshData>(machine::trackFrame(kSpan, kRadius, kWidth));
    const auto sprocketMesh =
        std::make_shared<const gw::MeshData>(machine::sprocket(kRadius - 0.1f, kWidth));
    for (const char* name : {"TreadsL", "TreadsR", "WheelFrontLeft", "WheelFrontRight",
                             "WheelBackLeft", "WheelBackRight"})
        hide(child(&x, name));
    for (float side : {-1.35f, 1.35f}) {
        gw::GameObject& track = object(e, "TrackLook", &x);
        track.transform().setLocalPosition({side, kGroundLine + kRadius - 0.03f, 0});
        custom(&track, {});
        reshape(&track, loopMesh);
        auto chain = paint("track chain", {0.2f, 0.2f, 0.21f, 1}, gw::MaterialTexture::Treads,
                           {1, links / 10});
        renderer(&track)->sharedMaterial = chain;
        gw::GameObject& frame = object(e, "TrackFrame", &track);
        custom(&frame, {});
        reshape(&frame, frameMesh);
        gw::GameObject& wheel = object(e, "Sprocket", &track);
        wheel.transform().setLocalPosition({0, 0, -kSpan / 2});
        custom(&wheel, {});
        reshape(&wheel, sprocketMesh);
        auto& travel = track.addComponent<TrackTravel>();
        travel.chain = chain;
        travel.linksPerMetre = links / 10;
        travel.sprocket = &wheel;
        travel.sprocketRadius = kRadius;
    }
    part(e, x, "Undercarriage", gw::MeshShape::Box, {0, 0.7f, 0}, {2.0f, 0.5f, 3.4f}, p.dark);

    // The upper body turns about its Z axis, which points up; its -Y points forward.
    gw::GameObject* swing = child(&x, "UpperBody");
    if (!swing) return;
    part(e, *swing, "Turntable", gw::MeshShape::Cylinder, {0, 0, -0.35f}, {2.4f, 0.3f, 2.4f},
         p.dark, {90, 0, 0});
    customPart(e, *swing, "HouseLook", machine::excavatorHouse(p.yellow->color));
    custom(child(swing, "Cab"), machine::excavatorCab(p.yellow->color));
    // Boom, stick and bucket hang from the mount; each part spans to its next joint.
    gw::GameObject* bigArm = child(swing, "ArmMount/BigArm");
    if (bigArm) {
        // The boom's shape spans 4 m from its foot to the stick: stretched in its plane to the
        // boom's length.
        hide(bigArm);
        constexpr float kStretch = kBoomLength / 4.0f;
        gw::GameObject& boom = object(e, "BoomLook", bigArm);
        boom.transform().setLocalScale({kStretch, kStretch, 1});
        custom(&boom, machine::excavatorBoom(p.yellow->color));
    }
    gw::GameObject* smallArm = child(bigArm, "SmallArm");
    custom(smallArm, machine::excavatorStick(p.yellow->color));
    // The rams, each between the two parts its joint turns against each other (joint spaces:
    // x down, -y forward while the joints stand at 0): a pair lifting the boom from the
    // turntable's front, one on the boom's back pushing the stick's lever.
    gw::GameObject* mount = child(swing, "ArmMount");
    if (mount && bigArm)
        for (float side : {-0.42f, 0.42f})
            ram(e, *mount, {0.5f, -0.7f, side}, *bigArm, {-1.3f, -1.48f, side}, 2, 1.1f, 0.24f,
                p.yellow, p);
    if (bigArm && smallArm)
        ram(e, *bigArm, {-1.95f, -0.9f, 0}, *smallArm, {-0.7f, 0.5f, 0}, 2, 2.5f, 0.24f, p.yellow,
            p);
    gw::GameObject* bucket = child(smallArm, "Bucket");
    hide(bucket);
    gw::GameObject* probe = bucket && bucket->childCount() > 0 ? bucket->child(0) : nullptr;
    hide(probe);
    if (probe) {
        // The cup the colliders make, drawn as one shell with its teeth.
        for (const char* wall :
             {"ToolColliders/BucketFloor", "ToolColliders/BucketBack", "ToolColliders/BucketLip",
              "ToolColliders/BucketSideL", "ToolColliders/BucketSideR"})
            hide(child(probe, wall));
        customPart(e, *child(probe, "ToolColliders"), "BucketLook", machine::excavatorBucket());
        look(child(probe, "BucketSand"), gw::MeshShape::Sphere, {0.9f, 0.5f, 0.9f}, p.sand,
             {0, 0.55f, 0});
        reshape(child(probe, "BucketSand"), p.heap);
        if (gw::GameObject* pour = child(probe, "PourParticles"))
            if (auto* fx = pour->getComponent<gw::ParticleEffect>()) {
                fx->style = gw::ParticleStyle::Pour;
                fx->color = p.sand->color;
                fx->radius = 0.45f;
                fx->size = 0.3f;
                fx->count = 80;
                // And the stream the grains fall in, from the mouth down to what it lands on.
                std::vector<gw::GameObject*> catchers;
                std::vector<gw::GameObject*> trucks = g.extraVehicles;
                trucks.push_back(g.dumper);
                for (gw::GameObject* truck : trucks)
                    for (const char* c : {"dumperBack/BedFloorOutline", "dumperBack/DumperSand"})
                        if (gw::GameObject* o = child(truck, c)) catchers.push_back(o);
                sandStream(e, *pour, 0.45f, catchers);
            }
    }
}

// The marker is built 8 m above the vehicle and inactive, and stays inactive here. Only its look
// and layer are set.
void mapMarker(gw::GameObject& vehicle, const Palette& p) {
    if (gw::GameObject* m = child(&vehicle, "VMapPoint/Marker")) {
        look(m, gw::MeshShape::Box, {4, 0.3f, 6}, p.marker);
        if (auto* r = renderer(m)) {
            r->layer = kMapMarkerLayer;
            // The layer keeps the slab out of a camera's picture; this keeps its shadow off the
            // ground around the machine.
            r->castShadows = false;
        }
    }
}

void siteLooks(gw::Engine& e, const Palette& p, GameplayObjects& g) {
    if (!g.levelRoot) return;
    for (gw::GameObject* site : g.levelRoot->children()) {
        for (gw::GameObject* o : site->children()) {
            const std::string& n = o->name();
            auto* box = o->getComponent<gw::BoxCollider>();
            const gw::Vec3 size = box ? box->size() : gw::Vec3{1, 1, 1};
            if (n == "CheckPoints") {
                const std::vector<gw::GameObject*> gates = o->children();
                for (std::size_t i = 0; i < gates.size(); ++i) {
                    gw::GameObject* cp = gates[i];
                    look(cp, gw::MeshShape::Box, size, p.gate);
                    if (auto* b = cp->getComponent<gw::BoxCollider>()) {
                        const gw::Vec3 s = b->size();
                        if (auto* r = renderer(cp)) {
                            r->size = s;
                            r->castShadows = false;
                        }
                        // The gate stands across the way on to the next one (the last one
                        // across the way it is come to): posts, a banner, arrows beyond it.
                        const gw::Vec3 here = cp->transform().localPosition();
                        gw::Vec3 way{0, 0, 1};
                        if (i + 1 < gates.size())
                            way = gates[i + 1]->transform().localPosition() - here;
                        else if (i > 0)
                            way = here - gates[i - 1]->transform().localPosition();
                        gw::GameObject& gate = object(e, "Gate", cp);
                        gate.transform().setLocalEulerAngles(
                            {0, std::atan2(way.x, way.z) * gw::kRad2Deg, 0});
                        custom(&gate, gateMesh(s.x, here.y));
                    }
                }
            } else if (n == "ParkingZone") {
                look(o, gw::MeshShape::Box, {size.x, 0.06f, size.z}, p.parking,
                     {0, -size.y / 2 + 0.06f, 0});
                if (auto* r = renderer(o)) r->castShadows = false;
            } else if (n.rfind("Water", 0) == 0) {
                if (auto* r = renderer(o)) {
                    r->sharedMaterial->color = {0.18f, 0.42f, 0.62f, 0.72f};
                    r->sharedMaterial->mainTexture = gw::MaterialTexture::Water;
                    r->sharedMaterial->mainTextureScale = {0.3f, 0.3f};
                    // A surface just above the zone's middle, where the level data puts the
                    // ground, not the whole trigger (which reaches above and below the ground so
                    // a machine driving in meets it).
                    r->size = {size.x, 0.05f, size.z};
                    r->center = {0, 0.08f, 0};
                    r->castShadows = false;
                }
            } else if (n.rfind("Stone", 0) == 0 && n != "StoneLoadingZone") {
                look(o, gw::MeshShape::Sphere, {0.8f, 0.7f, 0.8f}, p.stone);
                reshape(o, p.rocks[static_cast<std::size_t>(n.back()) % p.rocks.size()]);
            } else if (n == "StoneLoadingZone") {
                look(o, gw::MeshShape::Box, {size.x, 0.06f, size.z}, p.dropSite,
                     {0, -size.y / 2 + 0.06f, 0});
                if (auto* r = renderer(o)) r->castShadows = false;
            }
        }
    }
    for (gw::GameObject* s : g.newLevels)
        if (gw::GameObject* yard = child(s, "MaterialYard"))
            look(yard, gw::MeshShape::Box, {6, 2, 6}, p.sand);
    if (g.arrowEnd12) {
        look(g.arrowEnd12, gw::MeshShape::Box, {0.5f, 2.2f, 0.5f}, p.arrow);
        part(e, *g.arrowEnd12, "ArrowHead", gw::MeshShape::Box, {0, -1.3f, 0}, {1.1f, 0.8f, 1.1f},
             p.arrow, {0, 45, 0});
    }
    if (g.dummyDumper)
        look(g.dummyDumper, gw::MeshShape::Box, {2.4f, 2.2f, 6}, p.yellow, {0, 1.1f, 0});
    if (g.terrainPatch) look(g.terrainPatch, gw::MeshShape::Box, {12, 2, 12}, p.earth);
}

void lightsAndWeather(const GameplayObjects& g) {
    // The level's time of day sets the sun; the rain's dim light keeps its bearing.
    const SunLook sun = sunFor(g.playedLook.time);
    if (g.brightLight) {
        g.brightLight->transform().setLocalEulerAngles({sun.height, sun.bearing, 0});
        if (auto* l = g.brightLight->getComponent<gw::Light>()) {
            l->color = sun.color;
            l->intensity = sun.intensity;
        }
    }
    if (g.dimLight) {
        g.dimLight->transform().setLocalEulerAngles({62, sun.bearing, 0});
        if (auto* l = g.dimLight->getComponent<gw::Light>()) l->color = {0.72f, 0.8f, 0.98f, 1};
    }
    if (g.rainEnv) {
        if (gw::GameObject* flash = child(g.rainEnv, "LightningLight")) {
            flash->transform().setLocalEulerAngles({80, 20, 0});
            if (auto* l = flash->getComponent<gw::Light>()) l->color = {0.85f, 0.9f, 1, 1};
        }
        hide(child(g.rainEnv, "WetGround"));
    }
    if (g.careerEnv) hide(child(g.careerEnv, "DryGround"));
    if (g.rain)
        if (auto* fx = g.rain->getComponent<gw::ParticleEffect>())
            fx->style = gw::ParticleStyle::Rain;
    if (g.checkPointEffect) {
        g.checkPointEffect->style = gw::ParticleStyle::Sparkle;
        g.checkPointEffect->color = {1, 0.85f, 0.2f, 1};
        g.checkPointEffect->size = 0.3f;
        g.checkPointEffect->radius = 1.5f;
        g.checkPointEffect->count = 60;
    }
    std::vector<gw::GameObject*> trucks = g.extraVehicles;
    trucks.push_back(g.dumper);
    for (gw::GameObject* truck : trucks)
        if (truck)
            for (const char* name : {"RearLightL", "RearLightR"})
                if (gw::GameObject* l = child(truck, name))
                    if (auto* light = l->getComponent<gw::Light>()) {
                        light->type = gw::LightType::Point;
                        light->color = {1, 0.1f, 0.05f, 1};
                    }
}

// Adds a camera component to each object on every call, so it must run just once per scene.
void cameras(gw::Engine& e, const GameplayObjects& g) {
    if (g.camera) {
        // The chase camera eases its height towards its target's, and not at all while the
        // objective dialog holds the game: it starts at the height it will keep over the sites'
        // flat ground.
        g.camera->transform().setPosition({0, 3.5f, 0});
        auto& cam = g.camera->addComponent<gw::Camera>();
        cam.fieldOfView = 60;
        cam.farClip = 900;
        cam.cullingMask = ~(1u << kMapMarkerLayer);
    }
    if (g.mapCamera) {
        auto& cam = g.mapCamera->addComponent<gw::Camera>();
        cam.orthographic = true;
        cam.orthographicSize = 260;
        // Depth ranks the cameras against each other: the map has 2 and the cut scene 1, while the
        // chase and minimap cameras keep the default.
        cam.depth = 2;
        cam.farClip = 1200;
    }
    if (g.miniMapCamera) {
        auto& cam = g.miniMapCamera->addComponent<gw::Camera>();
        cam.orthographic = true;
        cam.orthographicSize = 45;
        cam.farClip = 300;
        // Sends the picture to a named texture in place of the screen. Whatever shows the minimap
        // has to use this same name.
        cam.targetTexture = "minimap";
    }
    // The rig is not among the scene's recorded objects, so it is found by name, and the search
    // includes inactive objects because it may be switched off at this point. The cut scene must
    // have been built before.
    if (gw::GameObject* rig = e.findIncludingInactive("CutSceneCamera")) {
        // Looking from the rig's place at the parked machine.
        rig->transform().setLocalEulerAngles({19, -33.7f, 0});
        auto& cam = rig->addComponent<gw::Camera>();
        cam.depth = 1;
        cam.cullingMask = ~(1u << kMapMarkerLayer);
    }
}

const std::shared_ptr<gw::Material>& paintOf(const Palette& p, const machines::Description& d) {
    return d.entry().paint == machines::Paint::Orange ? p.orange : p.yellow;
}

void cutSceneLooks(gw::Engine& e, const Palette& p, const GameplayObjects& g) {
    if (!g.finishPoint) return;
    gw::GameObject& finish = g.finishPoint->gameObject();
    if (gw::GameObject* mark = child(&finish, "ParkingPoint"))
        look(mark, gw::MeshShape::Plane, {4, 1, 7}, p.parking, {0, 0.05f, 0});
    if (gw::GameObject* rain = child(&finish, "RainBasic"))
        if (auto* fx = rain->getComponent<gw::ParticleEffect>())
            fx->style = gw::ParticleStyle::Rain;
    for (const machines::Description& d : machines::all())
        if (gw::GameObject* v =
                d.entry().cutScene.empty() ? nullptr : child(&finish, d.entry().cutScene.c_str())) {
            look(v, gw::MeshShape::Box, {2.4f, 1.4f, 6}, paintOf(p, d), {0, 1.2f, 0});
            part(e, *v, "CabLook", gw::MeshShape::Box, {0, 2.3f, 2.2f}, {2.3f, 1.2f, 1.5f},
                 p.glass);
        }
}

// The marks the machines' wheels and tracks leave on the ground.
void tyreMarks(gw::Engine& e, const GameplayObjects& g) {
    auto& marks = object(e, "TyreMarks").addComponent<TyreMarks>();
    std::vector<gw::GameObject*> trucks = g.extraVehicles;
    trucks.push_back(g.dumper);
    for (gw::GameObject* truck : trucks)
        if (truck)
            for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
                if (gw::GameObject* w = child(truck, name))
                    marks.wheels.push_back({w, 0.55f, 0.45f});
    if (g.excavator)
        for (gw::GameObject* o : g.excavator->children())
            if (o->name() == "TrackLook") marks.wheels.push_back({o, 0.39f, 0.6f});
    // Wet ground shows them more.
    if (e.store().getString("Mode_selection") == "RainyMode") marks.darkness = 0.4f;
}

}  // namespace

void buildLooks(gw::Engine& e, GameplayObjects& g) {
    const Palette p;
    if (g.dumper) {
        dumperLooks(e, *g.dumper, p, paintOf(p, machines::of(levels::Machine::Dumper)));
        mapMarker(*g.dumper, p);
    }
    if (g.excavator) {
        excavatorLooks(e, *g.excavator, p, g);
        mapMarker(*g.excavator, p);
    }
    for (std::size_t i = 0; i < g.extraVehicles.size(); ++i) {
        gw::GameObject& v = *g.extraVehicles[i];
        const machines::Description* d = machines::named(v.name());
        if (!d) continue;
        dumperLooks(e, v, p, paintOf(p, *d));
        mapMarker(v, p);
        if (d->entry().body == machines::Body::Drum)
            if (gw::GameObject* drum = child(&v, "MixerDrum")) {
                custom(drum, machine::mixerDrum());
                if (gw::MeshRenderer* r = renderer(drum)) r->rotation = {75, 0, 0};
            }
    }
    siteLooks(e, p, g);
    lightsAndWeather(g);
    cameras(e, g);
    cutSceneLooks(e, p, g);
    tyreMarks(e, g);
}
