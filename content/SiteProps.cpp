// Site props: a box collider over the whole of each prop and a few shapes that make it look
// like what it is (a cone, a stack of pipes, a tree's crown, a crane's jib).
#include "content/SiteProps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/SceneKit.h"
#include "platform/physics.h"
#include "platform/visuals.h"

using scenekit::object;

namespace {

// One visible shape of a prop: an object of its own, scaled to the shape's extent, so the
// collider on the prop keeps its size whatever the shape's scale.
gw::MeshRenderer& shape(gw::Engine& e, gw::GameObject& prop, const std::string& name,
                        gw::MeshShape kind, gw::Vec3 centre, gw::Vec3 extent, gw::Color color,
                        gw::Vec3 turn = {}) {
    gw::GameObject& o = object(e, name, &prop);
    o.transform().setLocalPosition(centre);
    if (turn.x != 0 || turn.y != 0 || turn.z != 0) o.transform().setLocalEulerAngles(turn);
    o.transform().setLocalScale(extent);
    auto& mr = o.addComponent<gw::MeshRenderer>();
    mr.shape = kind;
    mr.material().color = color;
    return mr;
}

void patterned(gw::MeshRenderer& mr, gw::MaterialTexture t, gw::Vec2 scale) {
    mr.material().mainTexture = t;
    mr.material().mainTextureScale = scale;
}

constexpr gw::Color kConcrete{0.65f, 0.65f, 0.63f, 1};
constexpr gw::Color kSteel{0.72f, 0.74f, 0.75f, 1};
constexpr gw::Color kDarkSteel{0.25f, 0.26f, 0.28f, 1};
constexpr gw::Color kGlass{0.18f, 0.23f, 0.27f, 1};
constexpr gw::Color kTimber{0.62f, 0.47f, 0.3f, 1};
constexpr gw::Color kWhite{0.92f, 0.92f, 0.9f, 1};
constexpr gw::Color kMachineYellow{0.95f, 0.72f, 0.02f, 1};

// Containers and cabins come in a few paints, picked by where they stand so a row is mixed.
gw::Color containerPaint(gw::Vec3 at) {
    constexpr gw::Color paints[] = {{0.15f, 0.35f, 0.6f, 1},
                                    {0.62f, 0.16f, 0.12f, 1},
                                    {0.2f, 0.45f, 0.3f, 1},
                                    {0.85f, 0.5f, 0.15f, 1}};
    const auto i = static_cast<std::size_t>(std::fabs(at.x * 7.1f + at.z * 3.3f)) % 4;
    return paints[i];
}

void dress(gw::Engine& e, gw::GameObject& prop, const SiteProp& p, gw::Vec3 world) {
    const gw::Vec3 s = p.size;
    const gw::Color c = propColor(p.kind);
    const gw::Vec3 middle{0, s.y / 2, 0};
    switch (p.kind) {
        case PropKind::Cone:
            // A narrow stack on a square foot, a white band near the top.
            shape(e, prop, "Foot", gw::MeshShape::Box, {0, 0.02f, 0}, {s.x, 0.04f, s.z}, c);
            shape(e, prop, "Body", gw::MeshShape::Cylinder, {0, s.y * 0.3f, 0},
                  {s.x * 0.7f, s.y * 0.55f, s.z * 0.7f}, c);
            shape(e, prop, "Band", gw::MeshShape::Cylinder, {0, s.y * 0.65f, 0},
                  {s.x * 0.45f, s.y * 0.18f, s.z * 0.45f}, kWhite);
            shape(e, prop, "Tip", gw::MeshShape::Cylinder, {0, s.y * 0.87f, 0},
                  {s.x * 0.3f, s.y * 0.26f, s.z * 0.3f}, c);
            break;
        case PropKind::LightMast:
            shape(e, prop, "Trailer", gw::MeshShape::Box, {0, 0.35f, 0}, {1.4f, 0.6f, 2.2f},
                  kMachineYellow);
            shape(e, prop, "Mast", gw::MeshShape::Cylinder, {0, s.y / 2, 0}, {0.2f, s.y, 0.2f}, c);
            shape(e, prop, "Lamps", gw::MeshShape::Box, {0, s.y, 0.1f}, {1.6f, 0.5f, 0.3f}, kWhite);
            break;
        case PropKind::SandPile:
        case PropKind::GravelPile:
        case PropKind::SpoilHeap:
            // Half a flattened ball: the lower half lies under the ground.
            patterned(shape(e, prop, "Body", gw::MeshShape::Sphere, {}, {s.x, s.y * 2, s.z}, c),
                      gw::MaterialTexture::Rough, {3, 3});
            break;
        case PropKind::PipeStack: {
            // Two pipes below, one on top, lying along the stack's width.
            const float d = s.y / 2;
            const gw::Vec3 pipe{d, s.x, d};
            const gw::Vec3 along{0, 0, 90};
            shape(e, prop, "Pipe1", gw::MeshShape::Cylinder, {0, d / 2, -s.z / 4}, pipe, c, along);
            shape(e, prop, "Pipe2", gw::MeshShape::Cylinder, {0, d / 2, s.z / 4}, pipe, c, along);
            shape(e, prop, "Pipe3", gw::MeshShape::Cylinder, {0, d * 1.5f, 0}, pipe, c, along);
            break;
        }
        case PropKind::Tree:
            shape(e, prop, "Trunk", gw::MeshShape::Cylinder, {0, s.y * 0.25f, 0},
                  {s.x * 0.15f, s.y * 0.5f, s.z * 0.15f}, {0.42f, 0.3f, 0.18f, 1});
            shape(e, prop, "Crown", gw::MeshShape::Sphere, {0, s.y * 0.65f, 0},
                  {s.x, s.y * 0.7f, s.z}, c);
            break;
        case PropKind::Crane: {
            // A lattice mast, the jib and the counter-jib with its blocks, the cab at the top.
            // Everything above the mast is out of a machine's reach: visuals only.
            patterned(shape(e, prop, "Mast", gw::MeshShape::Box, middle, s, c),
                      gw::MaterialTexture::Checker, {1, s.y / 1.5f});
            const float top = s.y + 0.6f;
            patterned(shape(e, prop, "Jib", gw::MeshShape::Box, {s.x * 5, top, 0},
                            {s.x * 10, 1.2f, 1.2f}, c),
                      gw::MaterialTexture::Checker, {s.x * 6, 1});
            shape(e, prop, "CounterJib", gw::MeshShape::Box, {-s.x * 1.8f, top, 0},
                  {s.x * 3.6f, 0.8f, 1.4f}, c);
            shape(e, prop, "Blocks", gw::MeshShape::Box, {-s.x * 3, top - 1.2f, 0},
                  {1.6f, 2.0f, 1.6f}, kConcrete);
            shape(e, prop, "Cab", gw::MeshShape::Box, {s.x * 0.4f, s.y - 1.2f, s.z * 0.7f},
                  {1.4f, 1.6f, 1.4f}, kGlass);
            break;
        }
        case PropKind::Sign:
            shape(e, prop, "Post", gw::MeshShape::Box, {0, s.y * 0.35f, 0},
                  {0.1f, s.y * 0.7f, 0.1f}, {0.6f, 0.6f, 0.6f, 1});
            patterned(shape(e, prop, "Board", gw::MeshShape::Box, {0, s.y * 0.8f, 0},
                            {s.x, s.y * 0.4f, s.z}, c),
                      gw::MaterialTexture::Stripes, {3, 1});
            break;
        case PropKind::Barrier:
            // A concrete safety barrier: a wide foot and a narrower wall, red and white ends.
            shape(e, prop, "Foot", gw::MeshShape::Box, {0, s.y * 0.15f, 0}, {s.x, s.y * 0.3f, s.z},
                  kConcrete);
            shape(e, prop, "Wall", gw::MeshShape::Box, {0, s.y * 0.6f, 0},
                  {s.x, s.y * 0.8f, s.z * 0.45f}, kConcrete);
            patterned(shape(e, prop, "Ends", gw::MeshShape::Box, {0, s.y * 0.75f, 0},
                            {s.x + 0.02f, s.y * 0.3f, s.z * 0.47f}, c),
                      gw::MaterialTexture::Stripes, {6, 1});
            break;
        case PropKind::Fence:
            // A mesh panel on two concrete feet.
            patterned(shape(e, prop, "Panel", gw::MeshShape::Box, {0, s.y * 0.55f, 0},
                            {s.x, s.y * 0.9f, 0.05f}, c),
                      gw::MaterialTexture::Checker, {s.x * 3, s.y * 3});
            for (float side : {-1.0f, 1.0f})
                shape(e, prop, side < 0 ? "FootL" : "FootR", gw::MeshShape::Box,
                      {side * s.x * 0.45f, 0.08f, 0}, {0.6f, 0.16f, std::max(s.z, 0.25f)},
                      kConcrete);
            break;
        case PropKind::Container:
            patterned(shape(e, prop, "Body", gw::MeshShape::Box, middle, s, containerPaint(world)),
                      gw::MaterialTexture::Stripes, {s.x * 2.5f, 1});
            break;
        case PropKind::SiteHut: {
            // Units 2.6 m high, stacked as the prop's height asks; a band of windows on each.
            const int storeys = std::max(1, static_cast<int>(std::lround(s.y / 2.6f)));
            const float h = s.y / static_cast<float>(storeys);
            for (int i = 0; i < storeys; ++i) {
                const std::string n = std::to_string(i + 1);
                const float y = h * static_cast<float>(i);
                shape(e, prop, "Unit" + n, gw::MeshShape::Box, {0, y + h / 2, 0},
                      {s.x, h - 0.05f, s.z}, c);
                shape(e, prop, "Windows" + n, gw::MeshShape::Box, {0, y + h * 0.58f, 0},
                      {s.x * 0.8f, h * 0.32f, s.z + 0.04f}, kGlass);
            }
            if (storeys > 1)
                shape(e, prop, "Stair", gw::MeshShape::Box, {s.x / 2 + 0.5f, s.y / 4, 0},
                      {1.0f, s.y / 2, 0.9f}, kSteel, {0, 0, -35});
            break;
        }
        case PropKind::Toilet:
            shape(e, prop, "Body", gw::MeshShape::Box, {0, s.y * 0.45f, 0}, {s.x, s.y * 0.9f, s.z},
                  c);
            shape(e, prop, "Roof", gw::MeshShape::Box, {0, s.y * 0.95f, 0},
                  {s.x * 1.05f, s.y * 0.1f, s.z * 1.05f}, kWhite);
            break;
        case PropKind::Scaffold: {
            // Lifts every 2 m: a lattice face and the boards of each lift.
            patterned(shape(e, prop, "Frame", gw::MeshShape::Box, middle, {s.x, s.y, 0.08f}, c),
                      gw::MaterialTexture::Checker, {s.x / 2.5f * 2, s.y / 2 * 2});
            for (int lift = 1; static_cast<float>(lift) * 2 < s.y + 0.01f; ++lift)
                shape(e, prop, "Boards" + std::to_string(lift), gw::MeshShape::Box,
                      {0, static_cast<float>(lift) * 2, s.z * 0.25f}, {s.x, 0.08f, s.z * 0.6f},
                      kTimber);
            break;
        }
        case PropKind::Rebar:
            shape(e, prop, "Sleepers", gw::MeshShape::Box, {0, 0.08f, 0}, {s.x * 0.7f, 0.16f, s.z},
                  kTimber);
            patterned(shape(e, prop, "Bars", gw::MeshShape::Box, {0, 0.16f + (s.y - 0.16f) / 2, 0},
                            {s.x, s.y - 0.16f, s.z * 0.9f}, c),
                      gw::MaterialTexture::Stripes, {1, 8});
            break;
        case PropKind::Pallet:
            shape(e, prop, "Pallet", gw::MeshShape::Box, {0, 0.07f, 0}, {s.x, 0.14f, s.z}, kTimber);
            patterned(
                shape(e, prop, "Blocks", gw::MeshShape::Box, {0, 0.14f + (s.y - 0.14f) / 2, 0},
                      {s.x * 0.95f, s.y - 0.14f, s.z * 0.95f}, c),
                gw::MaterialTexture::Checker, {3, 4});
            break;
        case PropKind::ParkedMachine:
            // A small roller-like machine at rest: tracks, body, cab.
            patterned(shape(e, prop, "Tracks", gw::MeshShape::Box, {0, 0.4f, 0},
                            {s.x, 0.8f, s.z * 0.8f}, kDarkSteel),
                      gw::MaterialTexture::Treads, {1, 4});
            shape(e, prop, "Body", gw::MeshShape::Box, {0, 1.2f, -s.z * 0.05f},
                  {s.x * 0.9f, 0.9f, s.z * 0.75f}, c);
            shape(e, prop, "Cab", gw::MeshShape::Box, {0, 2.2f, -s.z * 0.15f},
                  {s.x * 0.6f, s.y - 1.7f, s.z * 0.3f}, kGlass);
            shape(e, prop, "Blade", gw::MeshShape::Box, {0, 0.6f, s.z * 0.48f},
                  {s.x * 1.05f, 1.0f, 0.15f}, c);
            break;
        default:
            shape(e, prop, "Body", gw::MeshShape::Box, middle, s, c);
            break;
    }
}

void buildProp(gw::Engine& e, const LevelSite& level, const SiteProp& p, gw::GameObject& parent,
               const std::string& name) {
    gw::GameObject& o = object(e, name, &parent);
    const gw::Vec3 world = level.origin + p.position;
    o.transform().setLocalPosition(world);
    if (p.yaw != 0) o.transform().setLocalEulerAngles({0, p.yaw, 0});
    // Solid and static: no rigid body, so a machine stops against it.
    o.addComponent<gw::BoxCollider>(gw::Vec3{0, p.size.y / 2, 0}, p.size, false);
    dress(e, o, p, world);
}

}  // namespace

gw::Color propColor(PropKind kind) {
    switch (kind) {
        case PropKind::Fence:
            return {0.72f, 0.74f, 0.75f, 1};
        case PropKind::Cone:
            return {1.0f, 0.42f, 0.07f, 1};
        case PropKind::Barrier:
            return {0.9f, 0.15f, 0.12f, 1};
        case PropKind::Container:
            return {0.15f, 0.35f, 0.6f, 1};
        case PropKind::SiteHut:
            return {0.85f, 0.8f, 0.65f, 1};
        case PropKind::PipeStack:
            return {0.35f, 0.35f, 0.38f, 1};
        case PropKind::Pallet:
            return {0.7f, 0.55f, 0.35f, 1};
        case PropKind::SandPile:
            return {0.86f, 0.75f, 0.5f, 1};
        case PropKind::GravelPile:
            return {0.55f, 0.53f, 0.5f, 1};
        case PropKind::Crane:
            return {0.8f, 0.18f, 0.12f, 1};  // red and white, as the tower cranes of a city
        case PropKind::LightMast:
            return {0.75f, 0.75f, 0.78f, 1};
        case PropKind::Sign:
            return {0.95f, 0.85f, 0.15f, 1};
        case PropKind::Tree:
            return {0.2f, 0.45f, 0.18f, 1};
        case PropKind::Rock:
            return {0.45f, 0.43f, 0.4f, 1};
        case PropKind::Toilet:
            return {0.2f, 0.45f, 0.75f, 1};
        case PropKind::Scaffold:
            return {0.72f, 0.74f, 0.75f, 1};
        case PropKind::SpoilHeap:
            return {0.5f, 0.38f, 0.26f, 1};
        case PropKind::Rebar:
            return {0.5f, 0.28f, 0.16f, 1};
        case PropKind::ParkedMachine:
            return {0.95f, 0.72f, 0.02f, 1};
    }
    return {};
}

void buildSiteProps(gw::Engine& e, const LevelSite& level, gw::GameObject& site) {
    if (!level.props.empty()) {
        gw::GameObject& props = object(e, "Props", &site);
        for (std::size_t i = 0; i < level.props.size(); ++i)
            buildProp(e, level, level.props[i], props, "Prop" + std::to_string(i + 1));
    }
    if (!level.dressing.empty()) {
        gw::GameObject& dressing = object(e, "Dressing", &site);
        for (std::size_t i = 0; i < level.dressing.size(); ++i)
            buildProp(e, level, level.dressing[i], dressing,
                      std::string(propKindName(level.dressing[i].kind)) + std::to_string(i + 1));
    }
}
