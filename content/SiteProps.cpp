// Site props: a box collider over the whole of each prop and a few shapes that make it look
// like what it is (a cone, a stack of pipes, a tree's crown, a crane's jib).
#include "content/SiteProps.h"

#include <string>

#include "content/SceneKit.h"
#include "platform/physics.h"
#include "platform/visuals.h"

using scenekit::object;

namespace {

// One visible shape of a prop: an object of its own, scaled to the shape's extent, so the
// collider on the prop keeps its size whatever the shape's scale.
void shape(gw::Engine& e, gw::GameObject& prop, const std::string& name, gw::MeshShape kind,
           gw::Vec3 centre, gw::Vec3 extent, gw::Color color, gw::Vec3 turn = {}) {
    gw::GameObject& o = object(e, name, &prop);
    o.transform().setLocalPosition(centre);
    if (turn.x != 0 || turn.y != 0 || turn.z != 0) o.transform().setLocalEulerAngles(turn);
    o.transform().setLocalScale(extent);
    auto& mr = o.addComponent<gw::MeshRenderer>();
    mr.shape = kind;
    mr.material().color = color;
}

void dress(gw::Engine& e, gw::GameObject& prop, const SiteProp& p) {
    const gw::Vec3 s = p.size;
    const gw::Color c = propColor(p.kind);
    const gw::Vec3 middle{0, s.y / 2, 0};
    switch (p.kind) {
        case PropKind::Cone:
        case PropKind::LightMast:
            shape(e, prop, "Body", gw::MeshShape::Cylinder, middle, s, c);
            break;
        case PropKind::SandPile:
        case PropKind::GravelPile:
            // Half a flattened ball: the lower half lies under the ground.
            shape(e, prop, "Body", gw::MeshShape::Sphere, {}, {s.x, s.y * 2, s.z}, c);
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
        case PropKind::Crane:
            shape(e, prop, "Mast", gw::MeshShape::Box, middle, s, c);
            // The jib is out of a machine's reach: a visual only.
            shape(e, prop, "Jib", gw::MeshShape::Box, {s.x * 4, s.y - 0.6f, 0},
                  {s.x * 10, 1.2f, 1.2f}, c);
            break;
        case PropKind::Sign:
            shape(e, prop, "Post", gw::MeshShape::Box, {0, s.y * 0.35f, 0},
                  {0.1f, s.y * 0.7f, 0.1f}, {0.6f, 0.6f, 0.6f, 1});
            shape(e, prop, "Board", gw::MeshShape::Box, {0, s.y * 0.8f, 0}, {s.x, s.y * 0.4f, s.z},
                  c);
            break;
        default:
            shape(e, prop, "Body", gw::MeshShape::Box, middle, s, c);
            break;
    }
}

}  // namespace

gw::Color propColor(PropKind kind) {
    switch (kind) {
        case PropKind::Fence:
            return {0.55f, 0.6f, 0.55f, 1};
        case PropKind::Cone:
            return {0.95f, 0.45f, 0.1f, 1};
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
            return {0.95f, 0.75f, 0.1f, 1};
        case PropKind::LightMast:
            return {0.75f, 0.75f, 0.78f, 1};
        case PropKind::Sign:
            return {0.95f, 0.85f, 0.15f, 1};
        case PropKind::Tree:
            return {0.2f, 0.45f, 0.18f, 1};
        case PropKind::Rock:
            return {0.45f, 0.43f, 0.4f, 1};
    }
    return {};
}

void buildSiteProps(gw::Engine& e, const LevelSite& level, gw::GameObject& site) {
    if (level.props.empty()) return;
    gw::GameObject& props = object(e, "Props", &site);
    for (std::size_t i = 0; i < level.props.size(); ++i) {
        const SiteProp& p = level.props[i];
        gw::GameObject& o = object(e, "Prop" + std::to_string(i + 1), &props);
        o.transform().setLocalPosition(level.origin + p.position);
        if (p.yaw != 0) o.transform().setLocalEulerAngles({0, p.yaw, 0});
        // Solid and static: no rigid body, so a machine stops against it.
        o.addComponent<gw::BoxCollider>(gw::Vec3{0, p.size.y / 2, 0}, p.size, false);
        dress(e, o, p);
    }
}
