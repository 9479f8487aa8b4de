// A wheel prints while its lowest point is near the ground under it; the marks lie a few
// centimetres over the ground, in world space, on this object's renderer.
#include "content/TyreMarks.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/mesh_shapes.h"
#include "platform/terrain.h"
#include "platform/visuals.h"

namespace {

// Lays short coloured quads behind rolling wheels and fades them out. Update follows each wheel's
// last printed point and calls print once the wheel has rolled far enough; print stores a Mark
// with its corners and ground colour, and rebuild turns the stored marks into one mesh. Marks are
// queued in order of birth, so the oldest are dropped from the front. Start has to have prepared
// the renderer before a rebuilt mesh can show.
constexpr float kLift = 0.035f;        // metres over the ground
constexpr float kOnGround = 0.3f;      // a wheel's lowest point this close to the ground prints
constexpr double kRebuildEvery = 0.2;  // game seconds between new meshes
constexpr float kLongestStep = 3.0f;   // a jump further than this (a reset) starts afresh

// The ground's paint at a world point: its layers' colours by their weights there.
gw::Color groundColor(const gw::Terrain& t, gw::Vec3 world) {
    const gw::TerrainData& d = t.terrainData();
    const gw::Vec3 local = world - t.position();
    const int w = d.alphamapWidth(), h = d.alphamapHeight(), layers = d.alphamapLayers();
    if (w <= 0 || h <= 0 || layers <= 0 || d.layerColors.empty()) return {0.5f, 0.45f, 0.35f, 1};
    // Scales the offset from the terrain's corner to a cell. The far edge would land one past the
    // end, so 50 cells clamp to 49; points outside the terrain take the nearest edge cell.
    const int col =
        std::clamp(static_cast<int>(local.x / d.size().x * static_cast<float>(w)), 0, w - 1);
    const int row =
        std::clamp(static_cast<int>(local.z / d.size().z * static_cast<float>(h)), 0, h - 1);
    const gw::AlphaBlock a = d.getAlphamaps(col, row, 1, 1);
    gw::Color c{0, 0, 0, 1};
    float total = 0;
    for (int l = 0; l < layers && l < static_cast<int>(d.layerColors.size()); ++l) {
        const float k = a.values[static_cast<std::size_t>(l)];
        c.r += d.layerColors[static_cast<std::size_t>(l)].r * k;
        c.g += d.layerColors[static_cast<std::size_t>(l)].g * k;
        c.b += d.layerColors[static_cast<std::size_t>(l)].b * k;
        total += k;
    }
    // With no weight at all there is nothing to average, so the first layer's colour stands in and
    // the division below is avoided.
    if (total <= 0) return d.layerColors[0];
    return {c.r / total, c.g / total, c.b / total, 1};
}

}  // namespace

// With darkness 0.3 a new lug shows the ground at 70% and a gap, at 0.6 of that strength, at 82%.
// Halfway through its lifetime the lug is at 85%, and at the end it equals the ground. The floor
// under lifetime prevents a division by zero.
gw::Color TyreMarks::markColor(gw::Color ground, bool lug, float age) const {
    const float fresh = 1 - std::clamp(age / std::fmax(lifetime, 1e-3f), 0.0f, 1.0f);
    const float dark = std::clamp(darkness, 0.0f, 1.0f) * (lug ? 1.0f : 0.6f) * fresh;
    return {ground.r * (1 - dark), ground.g * (1 - dark), ground.b * (1 - dark), 1};
}

void TyreMarks::Start() {
    auto* r = gameObject().getComponent<gw::MeshRenderer>();
    if (!r) r = &gameObject().addComponent<gw::MeshRenderer>();
    r->shape = gw::MeshShape::Custom;
    r->castShadows = false;
    // A material already on the renderer is kept, but renamed and turned white in place, so
    // anything else sharing it changes too. The marks' own colours travel in the mesh vertices.
    if (!r->sharedMaterial) r->sharedMaterial = std::make_shared<gw::Material>();
    r->sharedMaterial->name = "tyre marks";
    r->sharedMaterial->color = {1, 1, 1, 1};
}

void TyreMarks::Update() {
    const gw::Terrain* terrain = gw::Terrain::active(engine());
    if (!terrain) return;
    // Both lists are matched to wheels by index, so reordering wheels while running would mix up
    // their trails. A newly added wheel starts with no last point.
    last_.resize(wheels.size());
    lug_.resize(wheels.size());
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        gw::GameObject* w = wheels[i].at.get();
        if (!w || !w->activeInHierarchy()) {
            last_[i].reset();
            continue;
        }
        const gw::Vec3 middle = w->transform().position();
        gw::Vec3 low{middle.x, middle.y - wheels[i].radius, middle.z};
        const float ground = terrain->sampleHeight(low);
        // Only the upper side is limited: a wheel sunk below the surface still prints.
        if (!std::isfinite(ground) || low.y - ground > kOnGround) {
            last_[i].reset();  // in the air: the next touch starts a new trail
            continue;
        }
        low.y = ground;
        if (!last_[i]) {
            last_[i] = low;
            continue;
        }
        const gw::Vec3 step = low - *last_[i];
        const float moved = std::hypot(step.x, step.z);
        // After a jump the trail restarts at the new place, so no long stretch is drawn between
        // the two.
        if (moved > kLongestStep) {
            last_[i] = low;
            continue;
        }
        // The last point stays put here, so small steps add up: at 0.12 m a frame and a spacing of
        // 0.3, the third frame prints at 0.36.
        if (moved < spacing) continue;
        print(i, *last_[i], low, wheels[i].width);
        last_[i] = low;
    }
    const double now = engine().time().time;
    while (!marks_.empty() && now - marks_.front().born > lifetime) {
        marks_.pop_front();
        changed_ = true;
    }
    // Existing marks need new meshes even when none were added, since their colours fade with age.
    // When the last one expires, changed_ brings one more rebuild, which empties the mesh.
    if ((changed_ || !marks_.empty()) && now - builtAt_ >= kRebuildEvery) rebuild();
}

void TyreMarks::print(std::size_t wheel, gw::Vec3 from, gw::Vec3 to, float width) {
    const gw::Terrain* terrain = gw::Terrain::active(engine());
    const gw::Vec3 along{to.x - from.x, 0, to.z - from.z};
    const float length = along.length();
    if (!terrain || length <= 0) return;
    const gw::Vec3 dir = along * (1 / length);
    // Horizontal, at right angles to the travel and half the width long, so adding and subtracting
    // it gives the two edges.
    const gw::Vec3 side = gw::Vec3{-dir.z, 0, dir.x} * (width / 2);
    // A little past both ends, so the stretches meet round a bend.
    const gw::Vec3 a = from - dir * 0.03f, b = to + dir * 0.03f;
    Mark m;
    // The order runs round the outline, which lets rebuild split the quad into triangles 0-1-2 and
    // 0-2-3.
    const gw::Vec3 at[4] = {a - side, a + side, b + side, b - side};
    for (int k = 0; k < 4; ++k)
        m.corners[k] = {at[k].x, terrain->sampleHeight(at[k]) + kLift, at[k].z};
    m.ground = groundColor(*terrain, (from + to) * 0.5f);
    m.born = engine().time().time;
    m.lug = lug_[wheel];
    lug_[wheel] = !lug_[wheel];
    marks_.push_back(m);
    while (marks_.size() > most) marks_.pop_front();
    changed_ = true;
}

void TyreMarks::rebuild() {
    auto* r = gameObject().getComponent<gw::MeshRenderer>();
    // Leaves changed_ and builtAt_ alone, so the next Update tries again.
    if (!r) return;
    const double now = engine().time().time;
    auto mesh = std::make_shared<gw::MeshData>();
    mesh->vertices.reserve(marks_.size() * 4);
    mesh->indices.reserve(marks_.size() * 6);
    for (const Mark& m : marks_) {
        const gw::Color c = markColor(m.ground, m.lug, static_cast<float>(now - m.born));
        const auto first = static_cast<std::uint32_t>(mesh->vertices.size());
        for (const gw::Vec3& p : m.corners)
            mesh->vertices.push_back({p.x, p.y, p.z, 0, 1, 0, 0, 0, c.r, c.g, c.b, 1});
        // Facing up whichever way the wheel went.
        const gw::Vec3 e1 = m.corners[1] - m.corners[0], e2 = m.corners[2] - m.corners[0];
        if (cross(e1, e2).y >= 0)
            mesh->indices.insert(mesh->indices.end(),
                                 {first, first + 1, first + 2, first, first + 2, first + 3});
        else
            mesh->indices.insert(mesh->indices.end(),
                                 {first, first + 2, first + 1, first, first + 3, first + 2});
    }
    mesh->fitBounds();
    r->mesh = std::move(mesh);
    builtAt_ = now;
    changed_ = false;
}

void TyreMarks::Describe(gw::ClassBuilder<TyreMarks>& c) {
    GW_FIELD(c, spacing);
    GW_FIELD(c, lifetime);
    GW_FIELD(c, darkness);
}
