#include "ui/GhostRun.h"

#include <algorithm>
#include <cmath>

#include "core/EventManager.h"
#include "core/LevelTable.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "platform/visuals.h"
#include "vehicle/LevelVehicles.h"

namespace {

bool isLevel(int level) {
    return levels::table().isLevel(level);
}

gw::Vec3 divide(gw::Vec3 v, gw::Vec3 by) {
    auto safe = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : 0.0f; };
    return {safe(v.x, by.x), safe(v.y, by.y), safe(v.z, by.z)};
}

// Adds what `r` draws to `out`, in the space of `root` (its position and turn).
void appendLook(const gw::MeshRenderer& r, const gw::Transform& root, gw::MeshData& out) {
    const gw::MeshData shape = r.shape == gw::MeshShape::Custom
                                   ? (r.mesh ? *r.mesh : gw::MeshData{})
                                   : gw::makeShapeMesh(r.shape);
    const gw::Transform& t = r.transform();
    const gw::Quat meshTurn = gw::Quat::fromEuler(r.rotation);
    const gw::Quat toRoot = root.rotation().inverse();
    const gw::Vec3 rootAt = root.position();
    const gw::Color paint = r.sharedMaterial ? r.sharedMaterial->color : gw::Color{1, 1, 1, 1};
    const gw::Vec3 objectScale = t.lossyScale();
    const auto first = static_cast<std::uint32_t>(out.vertices.size());
    for (gw::MeshVertex v : shape.vertices) {
        const gw::Vec3 local = r.center + meshTurn * gw::scale(r.size, {v.px, v.py, v.pz});
        const gw::Vec3 p = toRoot * (t.transformPoint(local) - rootAt);
        // Normals go through the inverse of each scale.
        const gw::Vec3 inMesh = meshTurn * divide({v.nx, v.ny, v.nz}, r.size);
        const gw::Vec3 n = (toRoot * (t.rotation() * divide(inMesh, objectScale))).normalized();
        v.px = p.x, v.py = p.y, v.pz = p.z;
        v.nx = n.x, v.ny = n.y, v.nz = n.z;
        const auto wash = [](float c, float tint) { return 0.4f * c + 0.6f * tint; };
        v.r = wash(v.r * paint.r, GhostRun::kTint.r);
        v.g = wash(v.g * paint.g, GhostRun::kTint.g);
        v.b = wash(v.b * paint.b, GhostRun::kTint.b);
        v.a = 1;
        out.vertices.push_back(v);
    }
    for (std::uint32_t i : shape.indices) out.indices.push_back(first + i);
}

void collectLook(const gw::GameObject& o, const gw::Transform& root, gw::MeshData& out) {
    for (const auto& c : o.components()) {
        const auto* r = dynamic_cast<const gw::MeshRenderer*>(c.get());
        // Only what the main view shows as solid: no map markers, no see-through zones.
        if (!r || !r->enabled() || r->layer != 0) continue;
        if (r->sharedMaterial && r->sharedMaterial->color.a < 0.99f) continue;
        appendLook(*r, root, out);
    }
    for (const gw::GameObject* child : o.children())
        if (child->activeSelf()) collectLook(*child, root, out);
}

}  // namespace

std::string GhostRun::GhostKey(int level) {
    return "ghost" + std::to_string(level);
}

bool GhostRun::Shown(const gw::Store& store, bool settingsDefault) {
    return store.hasKey(kShowKey) ? store.getInt(kShowKey) == 1 : settingsDefault;
}

gw::MeshData GhostRun::LookOf(const gw::GameObject& machine) {
    gw::MeshData look;
    collectLook(machine, machine.transform(), look);
    look.fitBounds();
    return look;
}

float GhostRun::Opacity(float metres) {
    const float t = (metres - kHiddenWithin) / (kClearFrom - kHiddenWithin);
    return kOpacity * std::clamp(t, 0.0f, 1.0f);
}

void GhostRun::link(bool on) {
    if (on)
        EventManager::ObjectiveDialogeEvent.Subscribe(this, &GhostRun::ObjectiveShown);
    else
        EventManager::ObjectiveDialogeEvent.Unsubscribe(this, &GhostRun::ObjectiveShown);
}

void GhostRun::OnEnable() {
    link(true);
}

void GhostRun::OnDisable() {
    link(false);
}

void GhostRun::Start() {
    // The level as it was chosen: the outcome manager advances "levelno" on completion.
    level_ = engine().store().getInt("levelno");
    if (show && isLevel(level_)) loadBest();
}

void GhostRun::loadBest() {
    const std::string key = GhostKey(level_);
    gw::Store& store = engine().store();
    if (!store.hasKey(key)) return;
    std::string why;
    best_ = GhostTrack::Parse(store.getString(key), &why);
    if (!best_) {
        engine().log().log("ghost: store entry \"" + key + "\" ignored: " + why);
        return;
    }
    // Shaped after the machine once the level has set it up, when the clock starts.
    gw::GameObject& ghost = engine().createObject("Ghost", parent.get());
    auto& mesh = ghost.addComponent<gw::MeshRenderer>();
    mesh.shape = gw::MeshShape::Custom;
    mesh.castShadows = false;
    mesh.material().color = {1, 1, 1, kOpacity};
    ghost.setActive(false);
    ghost_ = &ghost;
}

// The vehicle the level drives: a player vehicle by the saved index, or the extra vehicle.
gw::GameObject* GhostRun::drivenVehicle() const {
    return levelvehicles::drivenVehicle(level_);
}

void GhostRun::ObjectiveShown(bool isActive, std::string) {
    // Both runs count from the first OK, as the level's time does.
    if (isActive || clockStarted_) return;
    clockStarted_ = true;
    startedAt_ = engine().time().time;
}

void GhostRun::Update() {
    if (!clockStarted_ || done_) return;
    const double t = engine().time().time - startedAt_;
    const gw::GameObject* vehicle = drivenVehicle();
    if (vehicle)
        recording_.Record(t, {vehicle->transform().position(), vehicle->transform().rotation()});
    showGhost(t, vehicle);
}

void GhostRun::showGhost(double t, const gw::GameObject* vehicle) {
    gw::GameObject* ghost = ghost_.get();
    if (!ghost || !vehicle) return;
    auto* mesh = ghost->getComponent<gw::MeshRenderer>();
    if (!mesh) return;
    if (!ghostShaped_) {
        ghostShaped_ = true;
        mesh->mesh = std::make_shared<const gw::MeshData>(LookOf(*vehicle));
    }
    const auto pose = best_->PoseAt(t);
    if (!pose) return;
    ghost->transform().setPosition(pose->position);
    ghost->transform().setRotation(pose->rotation);
    const float opacity = Opacity(gw::distance(pose->position, vehicle->transform().position()));
    mesh->material().color.a = opacity;
    ghost->setActive(opacity > 0.01f);
}

void GhostRun::SaveBest() {
    done_ = true;
    if (!isLevel(level_) || recording_.empty()) return;
    engine().store().setString(GhostKey(level_), recording_.ToText());
}

void GhostRun::Describe(gw::ClassBuilder<GhostRun>& c) {
    GW_FIELD(c, show);
    GW_FIELD(c, parent);
    c.op("SaveBest", &GhostRun::SaveBest);
}
