/*
 * Records the driven vehicle's path during a level and plays the stored run back beside it as a
 * tinted, see-through copy of the same machine. Start reads the stored track and makes a hidden
 * object; closing the objective dialog starts the clock both runs share. From then on Update
 * records the vehicle's pose and moves the ghost to its own pose for the same time. The ghost
 * takes its shape from the vehicle on the first such frame, with wheels as separate objects so
 * that they can roll and steer. SaveBest ends both and stores the recording under the level's key.
 */
#include "ui/GhostRun.h"

#include <algorithm>
#include <cmath>

#include "core/EventManager.h"
#include "core/LevelTable.h"
#include "platform/engine.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/store.h"
#include "platform/visuals.h"
#include "vehicle/LevelVehicles.h"

namespace {

bool isLevel(int level) {
    return levels::table().isLevel(level);
}

gw::Vec3 divide(gw::Vec3 v, gw::Vec3 by) {
    // A component divided by almost nothing becomes 0 instead of infinite: (1, 1, 1) by (2, 0, 4)
    // gives (0.5, 0, 0.25).
    auto safe = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : 0.0f; };
    return {safe(v.x, by.x), safe(v.y, by.y), safe(v.z, by.z)};
}

// Adds what `r` draws to `out`, in the space of `root` (its position and turn).
void appendLook(const gw::MeshRenderer& r, const gw::Transform& root, gw::MeshData& out) {
    // A custom renderer without a mesh yields an empty shape and so adds nothing.
    const gw::MeshData shape = r.shape == gw::MeshShape::Custom
                                   ? (r.mesh ? *r.mesh : gw::MeshData{})
                                   : gw::makeShapeMesh(r.shape);
    const gw::Transform& t = r.transform();
    const gw::Quat meshTurn = gw::Quat::fromEuler(r.rotation);
    const gw::Quat toRoot = root.rotation().inverse();
    const gw::Vec3 rootAt = root.position();
    const gw::Color paint = r.sharedMaterial ? r.sharedMaterial->color : gw::Color{1, 1, 1, 1};
    const gw::Vec3 objectScale = t.lossyScale();
    // Indices count from the start of their own shape. With 24 vertices already in the output,
    // this shape's index 0 has to become 24.
    const auto first = static_cast<std::uint32_t>(out.vertices.size());
    for (gw::MeshVertex v : shape.vertices) {
        // From mesh to object to world, then back by the root's position and turn only. The root's
        // scale therefore stays baked into the vertices, and the ghost needs no scale of its own.
        const gw::Vec3 local = r.center + meshTurn * gw::scale(r.size, {v.px, v.py, v.pz});
        const gw::Vec3 p = toRoot * (t.transformPoint(local) - rootAt);
        // Normals go through the inverse of each scale.
        const gw::Vec3 inMesh = meshTurn * divide({v.nx, v.ny, v.nz}, r.size);
        // The steps follow the order used for positions: size, mesh turn, object scale, object
        // turn. Dividing by the scales keeps a normal at right angles to a stretched surface, and
        // normalizing restores its length.
        const gw::Vec3 n = (toRoot * (t.rotation() * divide(inMesh, objectScale))).normalized();
        v.px = p.x, v.py = p.y, v.pz = p.z;
        v.nx = n.x, v.ny = n.y, v.nz = n.z;
        // Two fifths of the part's own colour stay, so parts can still be told apart under the
        // tint: a channel of 1 with a tint of 0.5 gives 0.7.
        const auto wash = [](float c, float tint) { return 0.4f * c + 0.6f * tint; };
        v.r = wash(v.r * paint.r, GhostRun::kTint.r);
        v.g = wash(v.g * paint.g, GhostRun::kTint.g);
        v.b = wash(v.b * paint.b, GhostRun::kTint.b);
        // Vertices stay opaque because the fade is set on the material's alpha.
        v.a = 1;
        out.vertices.push_back(v);
    }
    for (std::uint32_t i : shape.indices) out.indices.push_back(first + i);
}

bool isWheel(const gw::GameObject& o) {
    return o.getComponent<gw::WheelCollider>() != nullptr;
}

void collectLook(const gw::GameObject& o, const gw::Transform& root, gw::MeshData& out,
                 bool wheels) {
    // The object passed in is not tested for being a wheel; only its children are. That lets
    // WheelsOf gather a wheel through this same function.
    for (const auto& c : o.components()) {
        const auto* r = dynamic_cast<const gw::MeshRenderer*>(c.get());
        // Only what the main view shows as solid: no map markers, no see-through zones.
        if (!r || !r->enabled() || r->layer != 0) continue;
        // A renderer with no shared material passes this test and is drawn from white.
        if (r->sharedMaterial && r->sharedMaterial->color.a < 0.99f) continue;
        appendLook(*r, root, out);
    }
    // Parts switched off at this moment are left out for good, so the machine must be set up
    // before its look is taken. With wheels false, a wheel's whole subtree is skipped.
    for (const gw::GameObject* child : o.children())
        if (child->activeSelf() && (wheels || !isWheel(*child)))
            collectLook(*child, root, out, wheels);
}

void findWheels(const gw::GameObject& o, std::vector<const gw::GameObject*>& out) {
    for (const gw::GameObject* child : o.children()) {
        if (!child->activeSelf()) continue;
        // The search stops at a wheel. Anything below it, even another wheel, becomes part of that
        // wheel's look.
        if (isWheel(*child))
            out.push_back(child);
        else
            findWheels(*child, out);
    }
}

}  // namespace

std::string GhostRun::GhostKey(int level) {
    return "ghost" + std::to_string(level);
}

bool GhostRun::Shown(const gw::Store& store, bool settingsDefault) {
    // Once the key exists the default no longer counts, and a stored value other than 1 means
    // hidden.
    return store.hasKey(kShowKey) ? store.getInt(kShowKey) == 1 : settingsDefault;
}

gw::MeshData GhostRun::LookOf(const gw::GameObject& machine) {
    gw::MeshData look;
    // Wheels are left out here because WheelsOf supplies them; including them would draw a second,
    // rigid set.
    collectLook(machine, machine.transform(), look, false);
    look.fitBounds();
    return look;
}

std::vector<GhostRun::WheelLook> GhostRun::WheelsOf(const gw::GameObject& machine) {
    std::vector<const gw::GameObject*> found;
    findWheels(machine, found);
    const gw::Transform& root = machine.transform();
    const gw::Quat toRoot = root.rotation().inverse();
    std::vector<WheelLook> out;
    float meanZ = 0;
    for (const gw::GameObject* w : found) {
        WheelLook look;
        collectLook(*w, w->transform(), look.mesh, true);
        // A wheel that draws nothing is dropped before the mean is summed, so it has no say in
        // which wheels steer.
        if (look.mesh.indices.empty()) continue;
        look.mesh.fitBounds();
        look.position = toRoot * (w->transform().position() - root.position());
        look.rotation = toRoot * w->transform().rotation();
        // The floor keeps the division by radius in turnWheels from blowing up.
        look.radius = std::max(0.05f, w->getComponent<gw::WheelCollider>()->radius);
        meanZ += look.position.z;
        out.push_back(std::move(look));
    }
    if (out.empty()) return out;
    meanZ /= static_cast<float>(out.size());
    // Wheels ahead of the mean steer. Axles at 1.5 and -1.5 have mean 0, so the front one steers;
    // with a single axle no wheel is over 0.1 ahead and none does.
    for (WheelLook& w : out) w.steers = w.position.z > meanZ + 0.1f;
    return out;
}

float GhostRun::SteerFor(float turnDegrees, float metres, float wheelBase, float last) {
    // Over a tiny distance the curvature would be wild, so a machine standing still keeps its last
    // angle.
    if (std::fabs(metres) < 0.05f || !(wheelBase > 0) || !std::isfinite(turnDegrees)) return last;
    // A bicycle model: the front axle turns by atan(wheel base x curvature).
    const float curvature = turnDegrees * gw::kDeg2Rad / metres;
    // Turning 10 degrees over 2 m with a wheel base of 3 m gives atan(0.262), about 14.7 degrees
    // before the clamp. A negative distance, in reverse, flips the sign.
    const float steer = std::atan(wheelBase * curvature) / gw::kDeg2Rad;
    return std::clamp(steer, -kMaxSteer, kMaxSteer);
}

float GhostRun::Opacity(float metres) {
    // Runs from 0 at the near distance to 1 at the far one, so the ghost fades out as it meets the
    // player's machine.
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
    // Only the playback depends on this switch; recording and saving go on without it.
    if (show && isLevel(level_)) loadBest();
}

void GhostRun::loadBest() {
    const std::string key = GhostKey(level_);
    gw::Store& store = engine().store();
    if (!store.hasKey(key)) return;
    std::string why;
    best_ = GhostTrack::Parse(store.getString(key), &why);
    // A track that cannot be parsed costs only the ghost. The entry stays in the store until
    // SaveBest writes over it.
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
    // Set only after a track was parsed, so a live ghost implies best_ holds a value; showGhost
    // and turnWheels dereference it on that ground.
    ghost_ = &ghost;
}

// The vehicle the level drives: a player vehicle by the saved index, or the extra vehicle.
gw::GameObject* GhostRun::drivenVehicle() const {
    return levelvehicles::drivenVehicle(level_);
}

void GhostRun::ObjectiveShown(bool isActive, std::string) {
    // Both runs count from the first OK, as the level's time does.
    if (isActive || clockStarted_) return;
    // Later closings of the dialog are ignored; restarting the clock would send the recording's
    // times backwards.
    clockStarted_ = true;
    startedAt_ = engine().time().time;
}

void GhostRun::Update() {
    if (!clockStarted_ || done_) return;
    const double t = engine().time().time - startedAt_;
    const gw::GameObject* vehicle = drivenVehicle();
    // A frame without a driven vehicle records nothing and leaves the ghost as it was.
    if (vehicle)
        recording_.Record(t, {vehicle->transform().position(), vehicle->transform().rotation()});
    showGhost(t, vehicle);
}

void GhostRun::showGhost(double t, const gw::GameObject* vehicle) {
    gw::GameObject* ghost = ghost_.get();
    if (!ghost || !vehicle) return;
    auto* mesh = ghost->getComponent<gw::MeshRenderer>();
    if (!mesh) return;
    if (!ghostShaped_) shapeGhost(*vehicle);
    const auto pose = best_->PoseAt(t);
    // With no pose for this time the ghost keeps its last place and visibility.
    if (!pose) return;
    ghost->transform().setPosition(pose->position);
    ghost->transform().setRotation(pose->rotation);
    // Done even while the ghost is faded out, so its wheels are in step when it comes back into
    // view.
    turnWheels(t, *pose);
    const float opacity = Opacity(gw::distance(pose->position, vehicle->transform().position()));
    mesh->material().color.a = opacity;
    // The wheels have their own renderers and would stay visible if only the body faded.
    for (const Wheel& w : wheels_)
        if (gw::GameObject* o = w.object.get())
            if (auto* r = o->getComponent<gw::MeshRenderer>()) r->material().color.a = opacity;
    ghost->setActive(opacity > 0.01f);
}

void GhostRun::shapeGhost(const gw::GameObject& vehicle) {
    // Set before the checks, so shaping is tried once and wheels are never added twice.
    ghostShaped_ = true;
    gw::GameObject* ghost = ghost_.get();
    auto* mesh = ghost ? ghost->getComponent<gw::MeshRenderer>() : nullptr;
    if (!mesh) return;
    mesh->mesh = std::make_shared<const gw::MeshData>(LookOf(vehicle));
    float front = 0, rear = 0;
    bool anyFront = false, anyRear = false;
    for (WheelLook& look : WheelsOf(vehicle)) {
        gw::GameObject& o = engine().createObject("GhostWheel", ghost);
        o.transform().setLocalPosition(look.position);
        o.transform().setLocalRotation(look.rotation);
        auto& r = o.addComponent<gw::MeshRenderer>();
        r.shape = gw::MeshShape::Custom;
        r.castShadows = false;
        r.material().color = mesh->sharedMaterial->color;
        r.mesh = std::make_shared<const gw::MeshData>(std::move(look.mesh));
        wheels_.push_back({&o, look.rotation, look.radius, look.steers});
        // The wheel base runs from the foremost steering wheel to the rearmost fixed one: 1.6 with
        // -1.0 and -1.4 gives 3.0.
        if (look.steers)
            front = anyFront ? std::max(front, look.position.z) : look.position.z, anyFront = true;
        else
            rear = anyRear ? std::min(rear, look.position.z) : look.position.z, anyRear = true;
    }
    // Zero makes SteerFor hand back the last angle, so such a machine's wheels stay unsteered.
    wheelBase_ = anyFront && anyRear ? front - rear : 0;
}

void GhostRun::turnWheels(double t, const GhostTrack::Pose& pose) {
    if (wheels_.empty()) return;
    const gw::Vec3 forward = pose.rotation * gw::Vec3::forward();
    const gw::Vec3 up = pose.rotation * gw::Vec3::up();
    // Rolled: the way travelled along the machine's heading since the last frame.
    if (lastAt_) {
        // Signed, so reversing rolls the wheels back; sideways movement adds nothing.
        float rolled = gw::dot(pose.position - *lastAt_, forward);
        // The turn about the axle that carries a wheel's top forward.
        const gw::Vec3 top = gw::Quat::angleAxis(90, gw::Vec3::right()) * gw::Vec3::up();
        if (top.z < 0) rolled = -rolled;
        // The first wheel is the reference for rolled_, held in degrees: 1 m on a radius of 0.5
        // adds 2 radians, about 114.6 degrees.
        const float minRadius = wheels_.front().radius;
        if (std::isfinite(rolled))
            rolled_ = std::fmod(rolled_ + rolled / minRadius / gw::kDeg2Rad, 360.f);
    }
    lastAt_ = pose.position;
    // Steered: how the heading turns over the last step of the path.
    if (const auto before = best_->PoseAt(t - GhostTrack::kStep * 2)) {
        const gw::Vec3 was = before->rotation * gw::Vec3::forward();
        // Rounding can push the product just past 1, where acos gives NaN.
        const float cosine = std::clamp(gw::dot(was, forward), -1.f, 1.f);
        // The arc cosine gives only the size of the turn. Its sign is found by turning the old
        // heading both ways and keeping the one that lands nearer the new.
        float turn = std::acos(cosine) / gw::kDeg2Rad;
        // The sign the machine's own turn about its up has.
        if (gw::dot(gw::Quat::angleAxis(turn, up) * was, forward) <
            gw::dot(gw::Quat::angleAxis(-turn, up) * was, forward))
            turn = -turn;
        steer_ =
            SteerFor(turn, gw::dot(pose.position - before->position, forward), wheelBase_, steer_);
    }
    for (const Wheel& w : wheels_) {
        gw::GameObject* o = w.object.get();
        if (!o) continue;
        const float spin = rolled_ * wheels_.front().radius / w.radius;
        const gw::Quat steer = gw::Quat::angleAxis(w.steers ? steer_ : 0, gw::Vec3::up());
        // Read from the right: the wheel spins about its own axle, takes its resting turn, then
        // steers about the machine's up. Another order would tilt the axle as it rolls.
        o->transform().setLocalRotation(steer * w.rest *
                                        gw::Quat::angleAxis(spin, gw::Vec3::right()));
    }
}

void GhostRun::SaveBest() {
    // Recording ends even if nothing gets stored below. No times are compared here: the caller
    // decides that this run is the best, and an empty recording leaves the old entry alone.
    done_ = true;
    if (!isLevel(level_) || recording_.empty()) return;
    engine().store().setString(GhostKey(level_), recording_.ToText());
}

void GhostRun::Describe(gw::ClassBuilder<GhostRun>& c) {
    GW_FIELD(c, show);
    GW_FIELD(c, parent);
    c.op("SaveBest", &GhostRun::SaveBest);
}
