// Physics: ray casts, for the game (PhysicsWorld::raycast) and for the vehicle kit's wheels.
#include <algorithm>
#include <cmath>

#include "platform/internal/physics_world_state.h"

namespace gw {

using bullet::fromBt;
using bullet::toBt;

// Finds the nearest collider along a segment, with one callback class serving both the game's rays
// and the wheels' segments. needsCollision drops whole objects before their shapes are tested, and
// addSingleResult then resolves each exact hit to a collider and may refuse it. Both entry points
// go through cast, then translate the result into game types or plain Bullet values. RayRegion
// brackets a group of casts by opening a region on the broadphase and closing it when destroyed;
// addSegment gathers the bounds for it.
struct PhysicsWorldState::RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const PhysicsWorldState& w, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), state(w) {}
    const PhysicsWorldState& state;
    bool hitTriggers = false;
    const BodyState* ignoreBody = nullptr;
    ColliderState* hitCollider = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* own = static_cast<const ObjectOwner*>(obj->getUserPointer());
        if (!own) return false;
        if (ignoreBody && own->body == ignoreBody) return false;
        if (own->collider && own->collider->trigger && !hitTriggers) return false;
        // An empty body's compound has no collider to report, so a hit on it could not be
        // resolved.
        if (!own->collider && own->body && own->body->empty) return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        // For a compound, Bullet puts the child's index in m_triangleIndex. For the terrain it is
        // a triangle's number, which colliderFor ignores.
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* c = state.colliderFor(r.m_collisionObject, index);
        // Returning the current closest fraction unchanged refuses the hit and lets the search go
        // on behind it.
        if (!c) return m_closestHitFraction;
        if (!c->isTerrain) {
            // A ray that starts inside a box does not see that box.
            btTransform frame;
            if (c->object)
                frame = c->object->getWorldTransform();
            else
                frame = r.m_collisionObject->getWorldTransform() *
                        c->body->compound.getChildTransform(c->childIndex);
            // The start is tested in the box's own frame. With half extents of 1 and the box at x
            // = 5, a start at 5.5 is local 0.5 and inside, while 3 is local -2 and may hit. The
            // cast below requires every collider other than terrain to have a box shape.
            const btVector3 local = frame.invXform(m_rayFromWorld);
            const btVector3 he =
                static_cast<const btBoxShape*>(c->shape.get())->getHalfExtentsWithMargin();
            if (std::fabs(local.x()) <= he.x() && std::fabs(local.y()) <= he.y() &&
                std::fabs(local.z()) <= he.z())
                return m_closestHitFraction;
        }
        // Bullet reports only hits nearer than the closest so far, so the last one accepted is the
        // nearest.
        hitCollider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// The callback must be new and built with the same from and to, since its inside test and hit
// point use its own copies.
bool PhysicsWorldState::cast(const btVector3& from, const btVector3& to, bool triggers,
                             const BodyState* ignore, RayCallback& cb) const {
    cb.hitTriggers = triggers;
    cb.ignoreBody = ignore;
    world.rayTest(from, to, cb);
    return cb.hasHit() && cb.hitCollider;
}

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
        // The fraction is of the capped length: 0.25 of a ray of 20 is 5.
        hit->distance = static_cast<float>(cb.m_closestHitFraction) * length;
    }
    return true;
}

namespace bullet {

// Triggers are never hit here, and ignore stands for the whole body that owns the object,
// including its other parts. On a miss, hit is left untouched.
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

// The region lasts as long as this object, so the casts meant to use it must run within its scope.
RayRegion::RayRegion(PhysicsWorld& world, const btVector3& lo, const btVector3& hi)
    : world_(world) {
    world_.state().broadphase.beginRegion(lo, hi);
}

RayRegion::~RayRegion() {
    world_.state().broadphase.endRegion();
}

// With first set, lo and hi are overwritten and may come in uninitialized; later calls only widen
// them. Before padding, x ranges 0 to 2 and 1 to 5 join as 0 to 5.
void RayRegion::addSegment(const btVector3& from, const btVector3& to, btVector3& lo, btVector3& hi,
                           bool first) {
    btVector3 a, b;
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
