// Physics: ray casts, for the game (PhysicsWorld::raycast) and for the vehicle kit's wheels, and
// how deep two boxes reach into each other (penetration).
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/internal/physics_world_state.h"

namespace gw {

using bullet::fromBt;
using bullet::toBt;

// One callback serves one ray: the base class keeps the nearest fraction, point and normal, and
// hitCollider must go with them. needsCollision turns away whole objects before their shapes are
// tested; addSingleResult then turns away single parts.
struct PhysicsWorldState::RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const PhysicsWorldState& w, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), state(w) {}
    const PhysicsWorldState& state;
    bool hitTriggers = false;
    const BodyState* ignoreBody = nullptr;
    // The part behind the nearest accepted hit, null until there is one.
    ColliderState* hitCollider = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* own = static_cast<const ObjectOwner*>(obj->getUserPointer());
        if (!own) return false;
        // Static colliders have a null body, so without the first test a ray that ignores nobody
        // would skip them all.
        if (ignoreBody && own->body == ignoreBody) return false;
        if (own->collider && own->collider->trigger && !hitTriggers) return false;
        // An empty body's compound holds only the placeholder shape, which must not stop a ray.
        if (!own->collider && own->body && own->body->empty) return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        // For a compound Bullet passes the child's number as the triangle index, which tells one
        // box of a body from another.
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* c = state.colliderFor(r.m_collisionObject, index);
        // Returning the fraction unchanged refuses the hit, so things farther along the ray can
        // still be found.
        if (!c) return m_closestHitFraction;
        if (!c->isTerrain) {
            // A ray that starts inside a box does not see that box.
            btTransform frame;
            // A static box or a trigger has its own object. A body's solid box is a child of the
            // compound, placed relative to the body, so the two transforms are multiplied.
            if (c->object)
                frame = c->object->getWorldTransform();
            else
                frame = r.m_collisionObject->getWorldTransform() *
                        c->body->compound.getChildTransform(c->childIndex);
            const btVector3 local = frame.invXform(m_rayFromWorld);
            const btVector3 he =
                static_cast<const btBoxShape*>(c->shape.get())->getHalfExtentsWithMargin();
            // The bounds are inclusive: with a half size of 0.5, a start at local x = 0.5 counts
            // as inside.
            if (std::fabs(local.x()) <= he.x() && std::fabs(local.y()) <= he.y() &&
                std::fabs(local.z()) <= he.z())
                return m_closestHitFraction;
        }
        // Bullet reports only hits no farther than the nearest so far, so the last one accepted is
        // the one to keep.
        hitCollider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

bool PhysicsWorldState::cast(const btVector3& from, const btVector3& to, bool triggers,
                             const BodyState* ignore, RayCallback& cb) const {
    cb.hitTriggers = triggers;
    cb.ignoreBody = ignore;
    world.rayTest(from, to, cb);
    return cb.hasHit() && cb.hitCollider;
}

// The direction may have any length but zero. `hit` may be null, and it is left untouched when
// nothing is hit.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit,
                           QueryTriggers triggers) const {
    const Vec3 dir = direction.normalized();
    // Written as a negation so that a NaN distance is refused too.
    if (dir.length() == 0.f || !(maxDistance > 0.f)) return false;
    const float length = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    PhysicsWorldState::RayCallback cb(*state_, from, to);
    if (!state_->cast(from, to, triggers == QueryTriggers::Collide, nullptr, cb)) return false;
    if (hit) {
        hit->collider = cb.hitCollider->collider;
        hit->rigidbody = cb.hitCollider->body ? cb.hitCollider->body->body : nullptr;
        hit->point = fromBt(cb.m_hitPointWorld);
        hit->normal = fromBt(cb.m_hitNormalWorld).normalized();
        // The fraction belongs to the shortened segment, hence `length` and not maxDistance: 0.25
        // of a length of 40 is 10.
        hit->distance = static_cast<float>(cb.m_closestHitFraction) * length;
    }
    return true;
}

namespace {

// A box collider where its transform puts it: centre, axes and half sizes in the world.
struct WorldBox {
    Vec3 centre;
    Vec3 axis[3];
    Vec3 half;
};

// Absolute scales keep the half sizes positive in a mirrored transform: size 2 at scale -3 gives
// 3. Unlike makeShape, this sets no least size.
WorldBox worldBox(const BoxCollider& box) {
    const Transform& t = box.transform();
    const Vec3 ls = t.lossyScale();
    const Quat q = t.rotation();
    return {t.transformPoint(box.center()),
            {q * Vec3{1, 0, 0}, q * Vec3{0, 1, 0}, q * Vec3{0, 0, 1}},
            scale(box.size(), Vec3{std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)}) * 0.5f};
}

// The overlap of two boxes along the separating axes of the two (their 6 face normals and the
// 9 crossings of their edges): the least of them is how far one must move to leave the other;
// one axis without overlap keeps them apart.
float overlapOf(const WorldBox& a, const WorldBox& b) {
    const Vec3 between = b.centre - a.centre;
    float least = std::numeric_limits<float>::infinity();
    // Returns false as soon as an axis shows no overlap, which ends the search with 0.
    auto along = [&](Vec3 axis) {
        const float length = axis.length();
        if (length < 1e-5f) return true;  // parallel edges: their face normals decide
        // The cross product of two unit edges is as long as the sine of their angle. Left as it
        // is, edges at 30 degrees would report half the true overlap.
        axis = axis * (1 / length);
        // Half the length of the box's shadow on the axis: a cube of half size 0.5 turned by 45
        // degrees reaches about 0.707.
        const float ra = a.half.x * std::fabs(dot(a.axis[0], axis)) +
                         a.half.y * std::fabs(dot(a.axis[1], axis)) +
                         a.half.z * std::fabs(dot(a.axis[2], axis));
        const float rb = b.half.x * std::fabs(dot(b.axis[0], axis)) +
                         b.half.y * std::fabs(dot(b.axis[1], axis)) +
                         b.half.z * std::fabs(dot(b.axis[2], axis));
        // Half sizes of 1 and 1 with centres 1.5 apart overlap by 0.5. For a box deep inside
        // another this is the whole way out, not just the shared length.
        least = std::min(least, ra + rb - std::fabs(dot(between, axis)));
        return least > 0;
    };
    for (const Vec3& axis : a.axis)
        if (!along(axis)) return 0;
    for (const Vec3& axis : b.axis)
        if (!along(axis)) return 0;
    for (const Vec3& x : a.axis)
        for (const Vec3& y : b.axis)
            if (!along(cross(x, y))) return 0;
    return least;
}

}  // namespace

// Works from the transforms alone, without the physics world. Boxes that are apart or only touch
// give 0.
float penetration(const BoxCollider& a, const BoxCollider& b) {
    const WorldBox wa = worldBox(a), wb = worldBox(b);
    // Far apart whichever way they are turned: no need for the axes.
    const float reach = wa.half.length() + wb.half.length();
    const Vec3 between = wb.centre - wa.centre;
    // Each half diagonal is the radius of a ball around its box. Two boxes of half size 1 reach
    // 3.46 together, so centres 4 apart (16 against 12) end here.
    if (dot(between, between) >= reach * reach) return 0;
    return overlapOf(wa, wb);
}

namespace bullet {

// Casts for the wheels: triggers are never hit, and ignoring one object ignores its whole body.
// `hit` is written only on success.
bool castSegment(const PhysicsWorld& world, const btVector3& from, const btVector3& to,
                 const btCollisionObject* ignore, SegmentHit& hit) {
    const PhysicsWorldState& st = world.state();
    const BodyState* ignoreBody = nullptr;
    if (ignore)
        if (auto* own = static_cast<const ObjectOwner*>(ignore->getUserPointer()))
            ignoreBody = own->body;
    PhysicsWorldState::RayCallback cb(st, from, to);
    if (!st.cast(from, to, false, ignoreBody, cb)) return false;
    hit.point = cb.m_hitPointWorld;
    hit.normal = cb.m_hitNormalWorld;
    hit.fraction = cb.m_closestHitFraction;
    hit.object = cb.m_collisionObject;
    return true;
}

// The region keeps plain pointers to tree leaves, so nothing may enter, leave or move in the world
// while it is open. A second region opened meanwhile would replace the first.
RayRegion::RayRegion(PhysicsWorld& world, const btVector3& lo, const btVector3& hi)
    : world_(world) {
    world_.state().broadphase.beginRegion(lo, hi);
}

RayRegion::~RayRegion() {
    world_.state().broadphase.endRegion();
}

// Grows lo and hi by one segment. The first call overwrites them, so they may come in
// uninitialized.
void RayRegion::addSegment(const btVector3& from, const btVector3& to, btVector3& lo, btVector3& hi,
                           bool first) {
    btVector3 a, b;
    // RayBroadphase::holds pads each ray by kRayPad and wants the result inside the region. With a
    // smaller pad here, rays at the edge could fall back to the full tree walk.
    RayBroadphase::paddedBounds(from, to, RayBroadphase::kRegionPad, a, b);
    if (first) {
        lo = a;
        hi = b;
        return;
    }
    lo.setMin(a);
    hi.setMax(b);
}

}  // namespace bullet

}  // namespace gw
