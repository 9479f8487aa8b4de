// The physics world's Bullet side, shared by the physics' own sources (the wheeled vehicle).
// Only the physics' own .cpp files include this header; no other layer sees Bullet.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics.h"

namespace gw::bullet {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return Quat{static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
                static_cast<float>(q.w())}
        .normalized();
}

// Something stepped with the world: called before every simulation step, and told when a body
// or the world itself goes away so it can let go of Bullet objects first.
class StepHook {
public:
    virtual ~StepHook() = default;
    virtual void beforeStep(float dt) = 0;
    virtual void bodyGone(btRigidBody* body) = 0;
    virtual void worldGone() = 0;
};

btDiscreteDynamicsWorld& dynamicsWorld(PhysicsWorld& world);
void addHook(PhysicsWorld& world, StepHook* hook);
void removeHook(PhysicsWorld& world, StepHook* hook);

// The body's Bullet object while it is in the world, else null.
btRigidBody* rigidBodyOf(const Rigidbody& body);
// Where the body's object stands relative to its Bullet body (the centre of mass offset).
btTransform objectToBodyOffset(const Rigidbody& body);

// The closest solid collider along the segment, skipping one body's own colliders.
struct SegmentHit {
    btVector3 point;
    btVector3 normal;
    btScalar fraction = 1;
    const btCollisionObject* object = nullptr;
};
bool castSegment(const PhysicsWorld& world, const btVector3& from, const btVector3& to,
                 const btCollisionObject* ignore, SegmentHit& hit);

// While one lives, segments cast inside [lo, hi] share a single walk of the broadphase, with the
// same hits as without it (see ray_broadphase.h). Nothing may join, leave or move in the world
// meanwhile: a vehicle holds one around its wheel rays for the length of its step's update.
class RayRegion {
public:
    RayRegion(PhysicsWorld& world, const btVector3& lo, const btVector3& hi);
    ~RayRegion();
    RayRegion(const RayRegion&) = delete;
    RayRegion& operator=(const RayRegion&) = delete;

    // The bounds a region needs for the segment from `from` to `to`.
    static void addSegment(const btVector3& from, const btVector3& to, btVector3& lo, btVector3& hi,
                           bool first);

private:
    PhysicsWorld& world_;
};

}  // namespace gw::bullet
