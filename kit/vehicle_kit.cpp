#include "kit/vehicle_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/terrain.h"
#include "platform/ui.h"

namespace gw {

namespace {

Quat lookRotation(Vec3 forward) {
    const Vec3 f = forward.normalized();
    if (f.length() == 0.f) return Quat::identity();
    const float yaw = std::atan2(f.x, f.z) * kRad2Deg;
    const float pitch = -std::asin(clampf(f.y, -1, 1)) * kRad2Deg;
    return Quat::fromEuler({pitch, yaw, 0});
}

float yawOf(const Transform& t) {
    const Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

float lerpAngle(float from, float to, float t) {
    float delta = std::fmod(to - from + 540.f, 360.f) - 180.f;
    return from + delta * clampf(t, 0, 1);
}

}  // namespace

// ------------------------------------------------------------------------------------ cameras

namespace {

// The share of the way to its goal a damped value moves in dt: frame-rate independent.
float damp(float rate, float dt) {
    return rate > 0 ? 1 - std::exp(-rate * dt) : 1;
}

bool isPartOf(const GameObject* o, const GameObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

// How far from `from` towards `to` the way is clear of solid colliders that are not part of
// `own` (the followed machine); its own parts are looked through.
float clearAlong(const Engine& engine, Vec3 from, Vec3 to, const GameObject& own) {
    const Vec3 ray = to - from;
    const float length = ray.length();
    PhysicsWorld* world = engine.service<PhysicsWorld>();
    if (!world || length <= 0) return length;
    const Vec3 dir = ray / length;
    float travelled = 0;
    for (int i = 0; i < 8 && travelled < length; ++i) {
        RaycastHit hit;
        const Vec3 origin = from + dir * travelled;
        if (!world->raycast(origin, dir, length - travelled, &hit)) return length;
        if (!isPartOf(hit.gameObject(), own)) return travelled + hit.distance;
        travelled += hit.distance + 0.05f;
    }
    return length;
}

// The machine a look-at point belongs to: its nearest ancestor (or itself) with a body.
const GameObject& machineOf(const GameObject& point) {
    for (const GameObject* o = &point; o; o = o->parent())
        if (o->getComponent<Rigidbody>()) return *o;
    return point;
}

// Where the segment from `from` to `to` (as a share 0..1 of its length) runs through the box:
// false when it misses it.
bool segmentThroughBox(const BoxCollider& box, Vec3 from, Vec3 to, float& enter, float& leave) {
    const Transform& tr = box.transform();
    const Vec3 a = tr.inverseTransformPoint(from) - box.center();
    const Vec3 d = tr.inverseTransformPoint(to) - box.center() - a;
    const Vec3 half = box.size() * 0.5f;
    enter = 0;
    leave = 1;
    const float starts[] = {a.x, a.y, a.z}, steps[] = {d.x, d.y, d.z};
    const float halves[] = {half.x, half.y, half.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(steps[i]) < 1e-6f) {
            if (std::fabs(starts[i]) >= halves[i]) return false;
            continue;
        }
        float t0 = (-halves[i] - starts[i]) / steps[i], t1 = (halves[i] - starts[i]) / steps[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter >= leave) return false;
    }
    return true;
}

// The distance along the ray from `from` through `dir` where a point at `at` comes out of the
// machine's own solid boxes, the outlines of its drawn parts among them (they take no part in
// the physics, so the ray casts look through them), with `margin` kept from them; `at` itself
// when it lies in none of them.
float outOfOwnParts(const GameObject& own, Vec3 from, Vec3 dir, float at, float span,
                    float margin) {
    const std::vector<BoxCollider*> boxes = own.getComponentsInChildren<BoxCollider>();
    const Vec3 to = from + dir * span;
    // Leaving one part may put the point in the next; a few rounds settle it.
    for (int round = 0; round < 8; ++round) {
        bool moved = false;
        for (const BoxCollider* box : boxes) {
            if (box->isTrigger()) continue;
            float enter = 0, leave = 0;
            if (!segmentThroughBox(*box, from, to, enter, leave)) continue;
            if (at > enter * span - margin && at < leave * span + margin) {
                at = leave * span + margin;
                moved = true;
            }
        }
        if (!moved) break;
    }
    return at;
}

}  // namespace

void CameraShake::start(float m, float s) {
    if (!std::isfinite(m) || !std::isfinite(s) || s <= 0) return;
    metres = std::max(metres * (left > 0 ? 1.f : 0.f), m);
    seconds = s;
    left = s;
}

Vec2 CameraShake::step(float dt) {
    if (left <= 0) return {};
    left = std::max(0.f, left - std::max(dt, 0.f));
    const float t = seconds - left;
    const float fade = left / seconds;
    return Vec2{std::sin(t * 71.f), std::sin(t * 53.f + 1.3f)} * (metres * fade);
}

void FollowCameraView::Describe(ClassBuilder<FollowCameraView>& c) {
    GW_FIELD(c, distance);
    GW_FIELD(c, height);
    GW_FIELD(c, lookHeight);
    GW_FIELD(c, sideOffset);
    GW_FIELD(c, lookForward);
    GW_FIELD(c, lookAhead);
    GW_FIELD(c, heading);
}

FollowCamera::Framing FollowCamera::framing(GameObject& t) const {
    if (auto* v = t.getComponent<FollowCameraView>())
        return {v->distance,    v->height,    v->lookHeight,   v->sideOffset,
                v->lookForward, v->lookAhead, v->heading.get()};
    return {distance, height, lookHeight, sideOffset, lookForward, lookAhead, nullptr};
}

float FollowCamera::clearDistance(Vec3 from, Vec3 to, const GameObject& t) const {
    return clearAlong(engine(), from, to, t);
}

void FollowCamera::Update() {
    GameObject* t = target.get();
    if (!t) return;
    const float dt = engine().time().deltaTime;
    const Transform& tt = t->transform();
    const Framing f = framing(*t);
    const Vec3 goal = tt.position();
    const float facing = yawOf(f.heading ? f.heading->transform() : tt);
    const bool fresh = followed_.get() != t;
    if (fresh) {
        followed_ = t;
        yaw_ = facing;
        height_ = goal.y + f.height;
        pulled_ = f.distance;
        lastTarget_ = goal;
        velocity_ = {};
    } else if (dt > 0) {
        yaw_ = lerpAngle(yaw_, facing, damp(rotationDamping, dt));
        height_ = lerpf(height_, goal.y + f.height, damp(heightDamping, dt));
        const Vec3 moved = (goal - lastTarget_) / dt;
        velocity_ = velocity_ + (Vec3{moved.x, 0, moved.z} - velocity_) * damp(4, dt);
        lastTarget_ = goal;
    }

    // The look point: above the target, leading it along its travel.
    Vec3 lead = velocity_ * f.lookAhead;
    if (lead.length() > maxLookAhead) lead = lead.normalized() * maxLookAhead;
    const Quat turn = Quat::angleAxis(yaw_, Vec3::up());
    const Vec3 side = turn * Vec3::right() * f.sideOffset;
    // Pulled in, the camera comes towards the machine itself, not its shoulder.
    const Vec3 pivot = goal + Vec3::up() * f.lookHeight;
    const Vec3 look = pivot + side + lead + turn * Vec3::forward() * f.lookForward;

    // Where the camera wants to be, then pulled in to stay clear of what lies in the way.
    const Vec3 back = turn * Vec3::forward() * f.distance;
    const Vec3 wanted{goal.x - back.x + side.x, height_, goal.z - back.z + side.z};
    const Vec3 toWanted = wanted - pivot;
    const float span = toWanted.length();
    float reach = span;
    if (span > 0) {
        // The ray reaches past the camera's place by the clearance it keeps.
        const float beyond = span + clearance;
        const float clear = clearDistance(pivot, pivot + toWanted * (beyond / span), *t);
        if (clear < beyond)
            reach = std::clamp(clear - clearance, std::min(minDistance, span), span);
    }
    // In at once, out again gently.
    pulled_ = fresh || reach < pulled_ ? reach : lerpf(pulled_, reach, damp(2, dt));
    Vec3 eye = span > 0 ? pivot + toWanted * (pulled_ / span) : wanted;
    if (const Terrain* ground = Terrain::active(engine()))
        eye.y = std::max(eye.y, ground->sampleHeight(eye) + clearance);
    const Quat view = lookRotation(look - eye);
    const Vec2 jolt = shake_.step(dt);
    transform().setPosition(eye + view * Vec3{jolt.x, jolt.y, 0});
    transform().setRotation(view);
}

void FollowCamera::Describe(ClassBuilder<FollowCamera>& c) {
    GW_FIELD(c, target);
    GW_FIELD(c, distance);
    GW_FIELD(c, height);
    GW_FIELD(c, lookHeight);
    GW_FIELD(c, sideOffset);
    GW_FIELD(c, lookForward);
    GW_FIELD(c, lookAhead);
}

void OrbitCamera::Update() {
    const Input& in = engine().input();
    if (in.pointerHeld() && (dragging_ || !in.pointerOnWidget())) {
        const Vec2 p = in.pointerPosition();
        if (dragging_) {
            yaw += (p.x - lastPointer_.x) * xSpeed;
            pitch -= (p.y - lastPointer_.y) * ySpeed;
        }
        dragging_ = true;
        lastPointer_ = p;
    } else {
        dragging_ = false;
    }
    const float dt = engine().time().unscaledDeltaTime;
    yaw += in.axis("CameraX") * turnSpeed * dt;
    pitch += in.axis("CameraY") * turnSpeed * dt;
    distance -= in.axis("CameraZoom") * zoomSpeed * dt;
    // Fingers spread apart bring the view in by the same share.
    distance /= std::exp(clampf(in.pinch(), -1, 1));
    yaw = normalizeAngle(yaw);
    pitch = clampf(pitch, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
    distance =
        clampf(distance, std::min(minDistance, maxDistance), std::max(minDistance, maxDistance));
    GameObject* t = target.get();
    if (!t) return;
    const Quat turn = Quat::fromEuler({pitch, yaw, 0});
    const Vec3 centre = t->transform().position();
    const Vec3 back = turn * Vec3::forward() * -1.f;
    // In front of what stands behind, never under the ground, and out of the machine's own
    // parts: where the ray runs through its arm or house, the eye moves out past them, as far
    // as what stands behind lets it.
    const GameObject& own = machineOf(*t);
    const float far = maxDistance + partClearance;
    const float clear = clearAlong(engine(), centre, centre + back * far, own);
    const float room = std::max(clear - clearance, 0.5f);
    const float outside = outOfOwnParts(own, centre, back, distance, far, partClearance);
    const float reach = std::min(outside, room);
    Vec3 eye = centre + back * reach;
    if (const Terrain* ground = Terrain::active(engine()))
        eye.y = std::max(eye.y, ground->sampleHeight(eye) + clearance);
    const Quat view = lookRotation(centre - eye);
    const Vec2 jolt = shake_.step(engine().time().deltaTime);
    transform().setPosition(eye + view * Vec3{jolt.x, jolt.y, 0});
    transform().setRotation(view);
}

void OrbitCamera::Describe(ClassBuilder<OrbitCamera>& c) {
    GW_FIELD(c, target);
    GW_FIELD(c, distance);
}

void MiniMap::Update() {
    GameObject* t = target.get();
    if (!t) return;
    const Vec3 p = t->transform().position();
    transform().setPosition({p.x, p.y + height, p.z});
    const float yaw = rotateWithTarget ? yawOf(t->transform()) : 0.f;
    transform().setRotation(Quat::fromEuler({90, yaw, 0}));
}

void MiniMap::Describe(ClassBuilder<MiniMap>& c) {
    GW_FIELD(c, target);
    GW_FIELD(c, height);
}

}  // namespace gw
