// Physics: the components (colliders, bodies) and the world service that steps them; the
// world's pieces live in physics_*.cpp around platform/physics/internal/physics_world_state.h.
#include "platform/physics/physics.h"

#include <algorithm>

#include "platform/physics/internal/physics_world_state.h"

namespace gw {

using bullet::fromBt;
using bullet::toBt;

// ------------------------------------------------------------------------------------ Collider

namespace {
// Looks the service up on each call and gives null when the engine has no PhysicsWorld. A
// component enabled then stays out of the simulation until a world is constructed and
// joinLiveComponents finds it.
PhysicsWorldState* worldOf(const Component& c) {
    PhysicsWorld* w = c.engine().service<PhysicsWorld>();
    return w ? &w->state() : nullptr;
}
}  // namespace

// Copies the settings but not state_: the world's record points back to one collider, so the copy
// starts outside the world and joins through its own OnEnable.
Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger_(other.isTrigger_),
      touchesTerrain_(other.touchesTerrain_),
      simpleGroundContact_(other.simpleGroundContact_) {}

// The world's record holds a plain pointer to this collider, so it has to go first. After
// OnDisable state_ is already null and nothing is left to do.
Collider::~Collider() {
    if (state_) state_->world->detach(*this);
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (state_) state_->world->rebuild(*this);
}

void Collider::setTouchesTerrain(bool touches) {
    if (touches == touchesTerrain_) return;
    touchesTerrain_ = touches;
    if (state_) state_->world->rebuild(*this);
}

void Collider::setSimpleGroundContact(bool simple) {
    if (simple == simpleGroundContact_) return;
    simpleGroundContact_ = simple;
    if (state_) state_->world->rebuild(*this);
}

// Asks the scene, not the simulation: the body a collider is built into is picked by ownerBodyOf,
// which counts only bodies that have a state_.
Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().getComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    if (auto* w = worldOf(*this)) w->attach(*this);
}

void Collider::OnDisable() {
    if (state_) state_->world->detach(*this);
}

void Collider::shapeChanged() {
    if (state_) state_->world->rebuild(*this);
}

BoxCollider::BoxCollider(const BoxColliderDef& def)
    : Collider(def.trigger), center_(def.center), size_(def.size) {}

// Unlike the flag setters above, the size and centre setters don't compare with the old value, so
// writing the same one again still costs a rebuild.
void BoxCollider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(Vec3 s) {
    size_ = s;
    shapeChanged();
}

void BoxCollider::Describe(ClassBuilder<BoxCollider>&) {}

Terrain* TerrainCollider::terrain() const {
    return gameObject().getComponent<Terrain>();
}

// ----------------------------------------------------------------------------------- Rigidbody

Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      kinematic_(other.kinematic_),
      useGravity_(other.useGravity_),
      constraints_(other.constraints_),
      centerOfMass_(other.centerOfMass_),
      centerOfMassSet_(other.centerOfMassSet_),
      sleepsAtRest_(other.sleepsAtRest_) {}

Rigidbody::~Rigidbody() {
    if (state_) state_->world->detachBody(*this);
}

// Bullet takes a mass of zero to mean a body that can't move, so zero, negative, infinite and NaN
// masses become 0.001 kg.
void Rigidbody::setMass(float kg) {
    mass_ = std::isfinite(kg) && kg > 0 ? kg : 1e-3f;
    if (state_) state_->world->refreshBody(*state_);
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    if (!state_) return;
    BodyState& b = *state_;
    if (kinematic) {
        // Bullet reads a kinematic body's pose from its motion state, so that must hold the
        // current pose before the switch; otherwise the body would jump to an older one.
        b.motion.setWorldTransform(b.rb->getWorldTransform());
    } else {
        // Picks up where the transform put it.
        b.seenVersion = ~std::uint64_t{0};
    }
    // Ends in applyActivation too: a kinematic body is kept from sleeping whatever sleepsAtRest_
    // says, and one made dynamic again counts its rest from zero.
    b.world->refreshBody(b);
}

void Rigidbody::setUseGravity(bool g) {
    useGravity_ = g;
    if (state_) {
        state_->world->applyMassProps(*state_);
        // A sleeping body isn't moved by the simulation, so without this it would hang where it is
        // after gravity is switched on.
        PhysicsWorldState::wake(*state_);
    }
}

// Switching on starts the body awake with its rest time at zero; switching off forces it out of
// sleep at once, as applyActivation overrides whatever state it was in.
void Rigidbody::setSleepsAtRest(bool sleeps) {
    if (sleeps == sleepsAtRest_) return;
    sleepsAtRest_ = sleeps;
    if (state_) PhysicsWorldState::applyActivation(*state_);
}

bool Rigidbody::isSleeping() const {
    return state_ && state_->rb->getActivationState() == ISLAND_SLEEPING;
}

// Called after each push or velocity change, since Bullet doesn't advance a sleeping body. Bodies
// that never sleep are left as they are.
void Rigidbody::wake() {
    if (state_) PhysicsWorldState::wake(*state_);
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (state_) {
        state_->world->applyMassProps(*state_);
        PhysicsWorldState::wake(*state_);
    } else {
        // Out of the world the stored velocities are what attachBody will hand to Bullet, so the
        // frozen parts are removed here: with FreezePositionY, (3, -2, 0) becomes (3, 0, 0).
        auto zero = [c](RigidbodyConstraints f, float v) { return hasFlag(c, f) ? 0.f : v; };
        velocity_ = {zero(RigidbodyConstraints::FreezePositionX, velocity_.x),
                     zero(RigidbodyConstraints::FreezePositionY, velocity_.y),
                     zero(RigidbodyConstraints::FreezePositionZ, velocity_.z)};
        angularVelocity_ = {zero(RigidbodyConstraints::FreezeRotationX, angularVelocity_.x),
                            zero(RigidbodyConstraints::FreezeRotationY, angularVelocity_.y),
                            zero(RigidbodyConstraints::FreezeRotationZ, angularVelocity_.z)};
    }
}

Vec3 Rigidbody::centerOfMass() const {
    if (state_) return state_->com;
    return centerOfMass_;
}

// Bullet places a compound's child shapes relative to the centre of mass, so moving it means
// rebuilding the body, not just refreshing its mass.
void Rigidbody::setCenterOfMass(Vec3 local) {
    centerOfMass_ = local;
    centerOfMassSet_ = true;
    if (state_) state_->world->rebuildBody(*state_);
}

void Rigidbody::resetCenterOfMass() {
    centerOfMassSet_ = false;
    if (state_) state_->world->rebuildBody(*state_);
}

// While in the world Bullet's value is the true one and velocity_ is out of date; attachBody
// copies the field in and detachBody copies the result back.
Vec3 Rigidbody::velocity() const {
    return state_ ? fromBt(state_->rb->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (state_) {
        if (kinematic_) return;
        // Bullet stores a velocity as given, so the factor is applied here: with a factor of (0,
        // 1, 1), (4, 1, 2) becomes (0, 1, 2).
        state_->rb->setLinearVelocity(toBt(v) * state_->rb->getLinearFactor());
        wake();
    } else {
        velocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    return state_ ? fromBt(state_->rb->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (state_) {
        if (kinematic_) return;
        state_->rb->setAngularVelocity(toBt(w) * state_->rb->getAngularFactor());
        wake();
    } else {
        angularVelocity_ = w;
    }
}

// Forces add up in Bullet until the next step uses them. One given while the body is kinematic or
// out of the world is dropped, not kept for later.
void Rigidbody::addForce(Vec3 force) {
    if (!state_ || kinematic_) return;
    state_->rb->applyCentralForce(toBt(force));
    wake();
}

// Changes the velocity at once by impulse over mass: 10 on a 5 kg body adds 2 metres per second.
void Rigidbody::addImpulse(Vec3 impulse) {
    if (!state_ || kinematic_) return;
    state_->rb->applyCentralImpulse(toBt(impulse));
    wake();
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint) {
    if (!state_ || kinematic_) return;
    btRigidBody& rb = *state_->rb;
    // Bullet wants the arm from the centre of mass, in world axes. A force of (0, 10, 0) at an arm
    // of (2, 0, 0) gives a torque of (0, 0, 20).
    rb.applyForce(toBt(force), toBt(worldPoint) - rb.getCenterOfMassPosition());
    wake();
}

Vec3 Rigidbody::pointVelocity(Vec3 worldPoint) const {
    if (!state_ || kinematic_) return {};
    const btRigidBody& rb = *state_->rb;
    // Linear velocity plus turning crossed with the arm: (5, 0, 0) with a turn of (0, 2, 0) at an
    // arm of (0, 0, 1) gives (7, 0, 0).
    return fromBt(rb.getVelocityInLocalPoint(toBt(worldPoint) - rb.getCenterOfMassPosition()));
}

void Rigidbody::OnEnable() {
    if (auto* w = worldOf(*this)) w->attachBody(*this);
}

void Rigidbody::OnDisable() {
    if (state_) state_->world->detachBody(*this);
}

void Rigidbody::Describe(ClassBuilder<Rigidbody>&) {}

// -------------------------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), state_(std::make_unique<PhysicsWorldState>(*this)) {
    engine_.addModule(this);
    engine_.setService<PhysicsWorld>(this);
    // Components enabled before this world existed found no service in OnEnable, so they are
    // brought in here.
    joinLiveComponents();
}

PhysicsWorld::~PhysicsWorld() {
    leaveAll();
    engine_.removeModule(this);
    // Another world may have registered itself since; its registration must stay.
    if (engine_.service<PhysicsWorld>() == this) engine_.setService<PhysicsWorld>(nullptr);
}

void PhysicsWorld::joinLiveComponents() {
    // Bodies first, so colliders already live in the scene join their bodies.
    for (Component* c : engine_.allComponents())
        if (auto* rb = dynamic_cast<Rigidbody*>(c); rb && rb->isActiveAndEnabled())
            state_->attachBody(*rb);
    for (Component* c : engine_.allComponents())
        if (auto* col = dynamic_cast<Collider*>(c); col && col->isActiveAndEnabled())
            state_->attach(*col);
}

// Colliders leave before bodies: detachBody rebuilds the live colliders it still holds as static
// ones or under a higher body, which would be wasted work here.
void PhysicsWorld::leaveAll() {
    // Walks a copy, so a hook may call removeHook from worldGone without upsetting the loop.
    for (auto* h : std::vector<bullet::StepHook*>(state_->hooks)) h->worldGone();
    // With the list empty, the detachBody calls below send no bodyGone to hooks already told that
    // the world is gone.
    state_->hooks.clear();
    while (!state_->colliders.empty()) state_->detach(*state_->colliders.back()->collider);
    while (!state_->bodies.empty()) state_->detachBody(*state_->bodies.back()->body);
    while (!state_->colliders.empty()) state_->detach(*state_->colliders.back()->collider);
}

Vec3 PhysicsWorld::gravity() const {
    return fromBt(state_->world.getGravity());
}

void PhysicsWorld::setGravity(Vec3 g) {
    state_->world.setGravity(toBt(g));
    // Bullet's setGravity also writes to its active bodies, so each body's own gravity setting has
    // to be applied again afterwards.
    for (auto& b : state_->bodies) state_->applyMassProps(*b);
}

void PhysicsWorld::sync() {
    state_->syncAll();
}

void PhysicsWorld::fixedStep(float dt) {
    state_->step(dt);
}

void PhysicsWorld::sceneUnloading() {
    // The scene's components leave one by one as they are disabled; pairs naming them go too.
    state_->triggerPairs.clear();
    state_->contactPairs.clear();
}

void PhysicsWorld::sceneUnloaded() {
    // Bullet keeps traces of everything that ever took part, even once it has left: the shape
    // of its broadphase trees, the ids of its proxies, the order of its pair cache. They decide
    // the order in which the next scene's contacts are found and solved, so the same drive
    // would take another path after every load. The next scene gets a new simulation; what is
    // kept across loads joins it again, keeping its velocity.
    const Vec3 g = gravity();
    // Must come before the state is replaced: it saves velocities into the components and clears
    // their state_ pointers. Otherwise attachBody would take them for joined and return early.
    leaveAll();
    state_ = std::make_unique<PhysicsWorldState>(*this);
    setGravity(g);
    joinLiveComponents();
}

// ------------------------------------------------------------------------------ Bullet access

namespace bullet {

// The reference lasts only until sceneUnloaded replaces the state, so fetch it again after a scene
// change.
btDiscreteDynamicsWorld& dynamicsWorld(PhysicsWorld& world) {
    return world.state().world;
}

// Adding a hook twice has no effect. The list doesn't own its hooks and is emptied by leaveAll, so
// a hook must be added again to serve the next scene's simulation.
void addHook(PhysicsWorld& world, StepHook* hook) {
    auto& hooks = world.state().hooks;
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void removeHook(PhysicsWorld& world, StepHook* hook) {
    auto& hooks = world.state().hooks;
    hooks.erase(std::remove(hooks.begin(), hooks.end(), hook), hooks.end());
}

btRigidBody* rigidBodyOf(const Rigidbody& body) {
    return PhysicsWorldState::rigidOf(body);
}

// A shift without rotation from the object's origin to its centre of mass. Bullet's pose carries
// no scale, so it goes into the shift: scale (2, 1, 1) and centre (0.5, 0.3, 0) give (1, 0.3, 0).
btTransform objectToBodyOffset(const Rigidbody& body) {
    const Vec3 com = body.centerOfMass();
    return btTransform(btQuaternion::getIdentity(),
                       toBt(scale(body.transform().lossyScale(), com)));
}

}  // namespace bullet

}  // namespace gw
