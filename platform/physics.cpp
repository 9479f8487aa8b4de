#include "platform/physics.h"

#include <btBulletDynamicsCommon.h>

namespace gw {

struct PhysicsWorldState {};
struct ColliderState {};
struct BodyState {};

Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}
Collider::~Collider() = default;
void Collider::setIsTrigger(bool trigger) {
    isTrigger_ = trigger;
}
Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().getComponentInParent<Rigidbody>();
}
void Collider::OnEnable() {}
void Collider::OnDisable() {}
void Collider::shapeChanged() {}

BoxCollider::BoxCollider(Vec3 center, Vec3 size, bool trigger)
    : Collider(trigger), center_(center), size_(size) {}
void BoxCollider::setCenter(Vec3 c) {
    center_ = c;
}
void BoxCollider::setSize(Vec3 s) {
    size_ = s;
}
void BoxCollider::Describe(ClassBuilder<BoxCollider>&) {}

Terrain* TerrainCollider::terrain() const {
    return nullptr;
}

Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      kinematic_(other.kinematic_),
      useGravity_(other.useGravity_),
      constraints_(other.constraints_),
      centerOfMass_(other.centerOfMass_) {}
Rigidbody::~Rigidbody() = default;
void Rigidbody::setMass(float kg) {
    mass_ = kg;
}
void Rigidbody::setIsKinematic(bool k) {
    kinematic_ = k;
}
void Rigidbody::setUseGravity(bool g) {
    useGravity_ = g;
}
void Rigidbody::setConstraints(RigidbodyConstraints c) {
    constraints_ = c;
}
void Rigidbody::setCenterOfMass(Vec3 c) {
    centerOfMass_ = c;
}
Vec3 Rigidbody::velocity() const {
    return velocity_;
}
void Rigidbody::setVelocity(Vec3 v) {
    velocity_ = v;
}
Vec3 Rigidbody::angularVelocity() const {
    return angularVelocity_;
}
void Rigidbody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
}
void Rigidbody::addForce(Vec3) {}
void Rigidbody::addImpulse(Vec3) {}
void Rigidbody::OnEnable() {}
void Rigidbody::OnDisable() {}
void Rigidbody::Describe(ClassBuilder<Rigidbody>&) {}

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), state_(std::make_unique<PhysicsWorldState>()) {
    engine_.addModule(this);
    engine_.setService<PhysicsWorld>(this);
}
PhysicsWorld::~PhysicsWorld() {
    engine_.removeModule(this);
    if (engine_.service<PhysicsWorld>() == this) engine_.setService<PhysicsWorld>(nullptr);
}
Vec3 PhysicsWorld::gravity() const {
    return {0, -9.81f, 0};
}
void PhysicsWorld::setGravity(Vec3) {}
bool PhysicsWorld::raycast(Vec3, Vec3, float, RaycastHit*, QueryTriggers) const {
    return false;
}
void PhysicsWorld::deliverTrigger(TriggerPhase, Collider&, Collider&) {}
void PhysicsWorld::deliverContact(Collider&, Collider&, Vec3) {}
void PhysicsWorld::sync() {}
void PhysicsWorld::fixedStep(float) {}
void PhysicsWorld::sceneUnloading() {}

}  // namespace gw
