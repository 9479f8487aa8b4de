// Site props: a box collider over the whole of each prop, and a few shapes that make it look
// like what it is (a cone, a stack of pipes, a tree's crown, a crane's jib), merged for the
// whole site into one mesh per pattern.
#include "content/SiteProps.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "content/MachineMeshes.h"
#include "content/SceneKit.h"
#include "platform/mesh_shapes.h"
#include "platform/physics/physics.h"
#include "platform/visuals.h"

using scenekit::object;

namespace {

// The pieces a prop is drawn with, gathered for the whole site and merged into one mesh for
// each pattern they show: a site of a few hundred props is a handful of draws.
enum class PartShape { Box, Cylinder, Sphere, Cone, Pipe, Heap };

struct Part {
    PartShape shape = PartShape::Box;
    gw::Vec3 centre, extent, turn;
    gw::Color color;
    gw::MaterialTexture texture = gw::MaterialTexture::None;
    gw::Vec2 uvScale{1, 1};
};

class SiteMesher {
public:
    // Where the parts added next stand: the prop's foot on the site's plane, turned by yaw.
    void place(gw::Vec3 foot, float yaw) {
        foot_ = foot;
        turn_ = gw::Quat::fromEuler({0, yaw, 0});
    }
    Part& add(PartShape shape, gw::Vec3 centre, gw::Vec3 extent, gw::Color color,
              gw::Vec3 turn = {}) {
        parts_.push_back({shape, centre, extent, turn, color});
        return parts_.back();
    }
    // Moves the parts added since the last place() into the merged meshes: one for each
    // pattern in each square of the site, so what lies out of a view is not drawn.
    void flush() {
        const int x = static_cast<int>(std::floor(foot_.x / kChunk));
        const int z = static_cast<int>(std::floor(foot_.z / kChunk));
        for (const Part& p : parts_) {
            gw::MeshData& out = merged_[{x, z, p.texture}];
            const std::size_t first = out.vertices.size();
            out.append(geometry(p.shape), foot_ + turn_ * p.centre,
                       turn_ * gw::Quat::fromEuler(p.turn), p.extent, p.color, p.uvScale);
            // Darker where a prop meets the ground: the light it shuts out of its own foot.
            for (std::size_t i = first; i < out.vertices.size(); ++i) {
                gw::MeshVertex& v = out.vertices[i];
                const float up = std::clamp((v.py - foot_.y) / kContactHeight, 0.0f, 1.0f);
                const float shade = kContactShade + (1 - kContactShade) * up * (2 - up);
                v.r *= shade;
                v.g *= shade;
                v.b *= shade;
            }
        }
        parts_.clear();
    }
    struct Key {
        int x, z;
        gw::MaterialTexture texture;
        bool operator<(const Key& o) const {
            return std::tie(x, z, texture) < std::tie(o.x, o.z, o.texture);
        }
    };
    const std::map<Key, gw::MeshData>& merged() const { return merged_; }

private:
    static constexpr float kChunk = 48;  // metres on a side of a square of merged props
    static constexpr float kContactHeight = 1.2f;
    static constexpr float kContactShade = 0.55f;

    const gw::MeshData& geometry(PartShape shape) {
        auto it = shapes_.find(shape);
        if (it != shapes_.end()) return it->second;
        gw::MeshData m;
        switch (shape) {
            case PartShape::Box:
                m = gw::makeShapeMesh(gw::MeshShape::Box);
                break;
            case PartShape::Cylinder:
                m = gw::makeTaperedCylinderMesh(1, 12);
                break;
            case PartShape::Sphere:
                m = gw::makeSphereMesh(6, 10);
                break;
            case PartShape::Cone:
                m = gw::makeTaperedCylinderMesh(0.25f, 12);
                break;
            case PartShape::Pipe:
                m = machine::concretePipe();
                break;
            case PartShape::Heap:
                m = machine::heap();
                break;
        }
        return shapes_[shape] = std::move(m);
    }

    gw::Vec3 foot_;
    gw::Quat turn_;
    std::vector<Part> parts_;
    std::map<PartShape, gw::MeshData> shapes_;
    std::map<Key, gw::MeshData> merged_;
};

Part& shape(SiteMesher& m, std::string_view /*name*/, PartShape kind, gw::Vec3 centre,
            gw::Vec3 extent, gw::Color color, gw::Vec3 turn = {}) {
    return m.add(kind, centre, extent, color, turn);
}

void patterned(Part& p, gw::MaterialTexture t, gw::Vec2 scale) {
    p.texture = t;
    p.uvScale = scale;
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

void dress(SiteMesher& m, const SiteProp& p, gw::Vec3 world) {
    const gw::Vec3 s = p.size;
    const gw::Color c = propColor(p.kind);
    const gw::Vec3 middle{0, s.y / 2, 0};
    switch (p.kind) {
        case PropKind::Cone:
            // A cone on a square foot, a white reflective band round its upper half.
            shape(m, "Foot", PartShape::Box, {0, 0.02f, 0}, {s.x, 0.04f, s.z}, c);
            shape(m, "Body", PartShape::Cone, {0, s.y * 0.5f + 0.02f, 0},
                  {s.x * 0.8f, s.y - 0.04f, s.z * 0.8f}, c);
            shape(m, "Band", PartShape::Cylinder, {0, s.y * 0.6f, 0},
                  {s.x * 0.43f, s.y * 0.14f, s.z * 0.43f}, kWhite);
            break;
        case PropKind::LightMast:
            shape(m, "Trailer", PartShape::Box, {0, 0.35f, 0}, {1.4f, 0.6f, 2.2f}, kMachineYellow);
            shape(m, "Mast", PartShape::Cylinder, {0, s.y / 2, 0}, {0.2f, s.y, 0.2f}, c);
            shape(m, "Lamps", PartShape::Box, {0, s.y, 0.1f}, {1.6f, 0.5f, 0.3f}, kWhite);
            break;
        case PropKind::SandPile:
        case PropKind::GravelPile:
        case PropKind::SpoilHeap:
            // A heap of loose material at its angle of rest, its foot on the ground.
            patterned(shape(m, "Body", PartShape::Heap, {0, s.y / 2, 0}, s, c),
                      gw::MaterialTexture::Rough, {3, 3});
            break;
        case PropKind::PipeStack: {
            // Two pipes below, one on top, lying along the stack's width.
            const float d = s.y / 2;
            const gw::Vec3 pipe{d, s.x, d};
            const gw::Vec3 along{0, 0, 90};
            shape(m, "Pipe1", PartShape::Pipe, {0, d / 2, -s.z / 4}, pipe, c, along);
            shape(m, "Pipe2", PartShape::Pipe, {0, d / 2, s.z / 4}, pipe, c, along);
            shape(m, "Pipe3", PartShape::Pipe, {0, d * 1.5f, 0}, pipe, c, along);
            break;
        }
        case PropKind::Tree:
            shape(m, "Trunk", PartShape::Cylinder, {0, s.y * 0.25f, 0},
                  {s.x * 0.15f, s.y * 0.5f, s.z * 0.15f}, {0.42f, 0.3f, 0.18f, 1});
            shape(m, "Crown", PartShape::Sphere, {0, s.y * 0.65f, 0}, {s.x, s.y * 0.7f, s.z}, c);
            break;
        case PropKind::Crane: {
            // A lattice mast, the jib and the counter-jib with its blocks, the cab at the top.
            // Everything above the mast is out of a machine's reach: visuals only.
            patterned(shape(m, "Mast", PartShape::Box, middle, s, c), gw::MaterialTexture::Checker,
                      {1, s.y / 1.5f});
            const float top = s.y + 0.6f;
            patterned(shape(m, "Jib", PartShape::Box, {s.x * 5, top, 0}, {s.x * 10, 1.2f, 1.2f}, c),
                      gw::MaterialTexture::Checker, {s.x * 6, 1});
            shape(m, "CounterJib", PartShape::Box, {-s.x * 1.8f, top, 0}, {s.x * 3.6f, 0.8f, 1.4f},
                  c);
            shape(m, "Blocks", PartShape::Box, {-s.x * 3, top - 1.2f, 0}, {1.6f, 2.0f, 1.6f},
                  kConcrete);
            shape(m, "Cab", PartShape::Box, {s.x * 0.4f, s.y - 1.2f, s.z * 0.7f},
                  {1.4f, 1.6f, 1.4f}, kGlass);
            break;
        }
        case PropKind::Sign:
            shape(m, "Post", PartShape::Box, {0, s.y * 0.35f, 0}, {0.1f, s.y * 0.7f, 0.1f},
                  {0.6f, 0.6f, 0.6f, 1});
            patterned(
                shape(m, "Board", PartShape::Box, {0, s.y * 0.8f, 0}, {s.x, s.y * 0.4f, s.z}, c),
                gw::MaterialTexture::Stripes, {3, 1});
            break;
        case PropKind::Barrier:
            // A concrete safety barrier: a wide foot and a narrower wall, red and white ends.
            shape(m, "Foot", PartShape::Box, {0, s.y * 0.15f, 0}, {s.x, s.y * 0.3f, s.z},
                  kConcrete);
            shape(m, "Wall", PartShape::Box, {0, s.y * 0.6f, 0}, {s.x, s.y * 0.8f, s.z * 0.45f},
                  kConcrete);
            patterned(shape(m, "Ends", PartShape::Box, {0, s.y * 0.75f, 0},
                            {s.x + 0.02f, s.y * 0.3f, s.z * 0.47f}, c),
                      gw::MaterialTexture::Stripes, {6, 1});
            break;
        case PropKind::Fence:
            // A mesh panel on two concrete feet.
            patterned(
                shape(m, "Panel", PartShape::Box, {0, s.y * 0.55f, 0}, {s.x, s.y * 0.9f, 0.05f}, c),
                gw::MaterialTexture::Checker, {s.x * 3, s.y * 3});
            for (float side : {-1.0f, 1.0f})
                shape(m, side < 0 ? "FootL" : "FootR", PartShape::Box,
                      {side * s.x * 0.45f, 0.08f, 0}, {0.6f, 0.16f, std::max(s.z, 0.25f)},
                      kConcrete);
            break;
        case PropKind::Container:
            patterned(shape(m, "Body", PartShape::Box, middle, s, containerPaint(world)),
                      gw::MaterialTexture::Stripes, {s.x * 2.5f, 1});
            break;
        case PropKind::SiteHut: {
            // Units 2.6 m high, stacked as the prop's height asks; a band of windows on each.
            const int storeys = std::max(1, static_cast<int>(std::lround(s.y / 2.6f)));
            const float h = s.y / static_cast<float>(storeys);
            for (int i = 0; i < storeys; ++i) {
                const std::string n = std::to_string(i + 1);
                const float y = h * static_cast<float>(i);
                shape(m, "Unit" + n, PartShape::Box, {0, y + h / 2, 0}, {s.x, h - 0.05f, s.z}, c);
                shape(m, "Windows" + n, PartShape::Box, {0, y + h * 0.58f, 0},
                      {s.x * 0.8f, h * 0.32f, s.z + 0.04f}, kGlass);
            }
            if (storeys > 1)
                shape(m, "Stair", PartShape::Box, {s.x / 2 + 0.5f, s.y / 4, 0},
                      {1.0f, s.y / 2, 0.9f}, kSteel, {0, 0, -35});
            break;
        }
        case PropKind::Toilet:
            shape(m, "Body", PartShape::Box, {0, s.y * 0.45f, 0}, {s.x, s.y * 0.9f, s.z}, c);
            shape(m, "Roof", PartShape::Box, {0, s.y * 0.95f, 0},
                  {s.x * 1.05f, s.y * 0.1f, s.z * 1.05f}, kWhite);
            break;
        case PropKind::Scaffold: {
            // Lifts every 2 m: a lattice face and the boards of each lift.
            patterned(shape(m, "Frame", PartShape::Box, middle, {s.x, s.y, 0.08f}, c),
                      gw::MaterialTexture::Checker, {s.x / 2.5f * 2, s.y / 2 * 2});
            for (int lift = 1; static_cast<float>(lift) * 2 < s.y + 0.01f; ++lift)
                shape(m, "Boards" + std::to_string(lift), PartShape::Box,
                      {0, static_cast<float>(lift) * 2, s.z * 0.25f}, {s.x, 0.08f, s.z * 0.6f},
                      kTimber);
            break;
        }
        case PropKind::Rebar:
            shape(m, "Sleepers", PartShape::Box, {0, 0.08f, 0}, {s.x * 0.7f, 0.16f, s.z}, kTimber);
            patterned(shape(m, "Bars", PartShape::Box, {0, 0.16f + (s.y - 0.16f) / 2, 0},
                            {s.x, s.y - 0.16f, s.z * 0.9f}, c),
                      gw::MaterialTexture::Stripes, {1, 8});
            break;
        case PropKind::Pallet:
            shape(m, "Pallet", PartShape::Box, {0, 0.07f, 0}, {s.x, 0.14f, s.z}, kTimber);
            patterned(shape(m, "Blocks", PartShape::Box, {0, 0.14f + (s.y - 0.14f) / 2, 0},
                            {s.x * 0.95f, s.y - 0.14f, s.z * 0.95f}, c),
                      gw::MaterialTexture::Checker, {3, 4});
            break;
        case PropKind::ParkedMachine:
            // A small roller-like machine at rest: tracks, body, cab.
            patterned(shape(m, "Tracks", PartShape::Box, {0, 0.4f, 0}, {s.x, 0.8f, s.z * 0.8f},
                            kDarkSteel),
                      gw::MaterialTexture::Treads, {1, 4});
            shape(m, "Body", PartShape::Box, {0, 1.2f, -s.z * 0.05f},
                  {s.x * 0.9f, 0.9f, s.z * 0.75f}, c);
            shape(m, "Cab", PartShape::Box, {0, 2.2f, -s.z * 0.15f},
                  {s.x * 0.6f, s.y - 1.7f, s.z * 0.3f}, kGlass);
            shape(m, "Blade", PartShape::Box, {0, 0.6f, s.z * 0.48f}, {s.x * 1.05f, 1.0f, 0.15f},
                  c);
            break;
        default:
            shape(m, "Body", PartShape::Box, middle, s, c);
            break;
    }
}

// A prop's collider: solid and static (no rigid body), so a machine stops against it.
void buildProp(gw::Engine& e, const LevelSite& level, const SiteProp& p, gw::GameObject& parent,
               const std::string& name) {
    gw::GameObject& o = object(e, name, &parent);
    o.transform().setLocalPosition(level.origin + p.position);
    if (p.yaw != 0) o.transform().setLocalEulerAngles({0, p.yaw, 0});
    o.addComponent<gw::BoxCollider>(
        gw::BoxColliderDef{.center = {0, p.size.y / 2, 0}, .size = p.size});
}

void drawProp(SiteMesher& m, const LevelSite& level, const SiteProp& p) {
    m.place(p.position, p.yaw);
    dress(m, p, level.origin + p.position);
    m.flush();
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
    SiteMesher mesher;
    if (!level.props.empty()) {
        gw::GameObject& props = object(e, "Props", &site);
        for (std::size_t i = 0; i < level.props.size(); ++i) {
            buildProp(e, level, level.props[i], props, "Prop" + std::to_string(i + 1));
            drawProp(mesher, level, level.props[i]);
        }
    }
    if (!level.dressing.empty()) {
        gw::GameObject& dressing = object(e, "Dressing", &site);
        for (std::size_t i = 0; i < level.dressing.size(); ++i) {
            const SiteProp& p = level.dressing[i];
            buildProp(e, level, p, dressing,
                      std::string(propKindName(p.kind)) + std::to_string(i + 1));
            drawProp(mesher, level, p);
        }
    }
    if (mesher.merged().empty()) return;
    // Everything the props show, one mesh for each pattern in each square of the site, laid
    // from the level's origin.
    gw::GameObject& looks = object(e, "PropLooks", &site);
    looks.transform().setLocalPosition(level.origin);
    for (const auto& [key, mesh] : mesher.merged()) {
        const gw::MaterialTexture texture = key.texture;
        gw::GameObject& o = object(e,
                                   "Pattern" + std::to_string(static_cast<int>(texture)) + "_" +
                                       std::to_string(key.x) + "_" + std::to_string(key.z),
                                   &looks);
        auto& mr = o.addComponent<gw::MeshRenderer>();
        mr.shape = gw::MeshShape::Custom;
        mr.mesh = std::make_shared<const gw::MeshData>(mesh);
        mr.material().color = {1, 1, 1, 1};
        mr.material().mainTexture = texture;
    }
}
