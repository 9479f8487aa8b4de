// Physics: which colliders and bodies are in the world, and which body a collider belongs to.
#include <algorithm>

#include <typeinfo>

#include "platform/physics/internal/physics_world_state.h"

namespace gw {

using bullet::fromBt;
using bullet::toBt;

BodyState* PhysicsWorldState::ownerBodyOf(const Collider& c) {
    // Rigidbody is final: comparing the type is enough, and far cheaper than a cast per
    // component of every ancestor (moved colliders are looked at every step).
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
        for (auto& comp : o->components()) {
            if (!comp) continue;
            const Component& part = *comp;  // typeid of a plain reference: no side effects
            if (typeid(part) == typeid(Rigidbody))
                if (auto* rb = static_cast<Rigidbody*>(comp.get()); rb->state_) return rb->state_;
        }
    return nullptr;
}

bool PhysicsWorldState::ownerStillHolds(ColliderState& s) {
    const std::uint64_t parents = owner.engine().parentsVersion();
    if (s.ownerParents == parents && s.ownerBodies == bodiesVersion) return true;
    if (ownerBodyOf(*s.collider) != s.body) return false;
    s.ownerParents = parents;
    s.ownerBodies = bodiesVersion;
    return true;
}

void PhysicsWorldState::attach(Collider& c) {
    if (c.state_) return;
    auto st = std::make_unique<ColliderState>();
    st->world = this;
    st->collider = &c;
    st->serial = nextSerial++;
    c.state_ = st.get();
    ColliderState* s = st.get();
    s->slot = colliders.insert(colliders.end(), std::move(st));
    build(*s, ownerBodyOf(c));
}

void PhysicsWorldState::detach(Collider& c) {
    ColliderState* s = c.state_;
    if (!s) return;
    unbuild(*s);
    forgetPairs(s->serial);
    c.state_ = nullptr;
    eraseOwned(colliders, s);
}

// Re-reads what the collider is (trigger flag, shape, owner) and rebuilds it.
void PhysicsWorldState::rebuild(Collider& c) {
    ColliderState* s = c.state_;
    if (!s) return;
    unbuild(*s);
    build(*s, ownerBodyOf(c));
}

void PhysicsWorldState::forgetPairs(std::uint64_t serial) {
    for (auto* pairs : {&triggerPairs, &contactPairs})
        for (auto it = pairs->begin(); it != pairs->end();)
            it =
                (it->first.a == serial || it->first.b == serial) ? pairs->erase(it) : std::next(it);
}

void PhysicsWorldState::attachBody(Rigidbody& r) {
    if (r.state_) return;
    auto st = std::make_unique<BodyState>();
    BodyState* b = st.get();
    b->world = this;
    b->body = &r;
    b->owner = ObjectOwner{b, nullptr};
    r.state_ = b;
    ++bodiesVersion;
    b->slot = bodies.insert(bodies.end(), std::move(st));
    btRigidBody::btRigidBodyConstructionInfo info(r.mass_, &b->motion, &b->compound);
    b->rb = std::make_unique<btRigidBody>(info);
    b->rb->setUserPointer(&b->owner);
    applyActivation(*b);
    b->rb->setLinearVelocity(toBt(r.velocity_));
    b->rb->setAngularVelocity(toBt(r.angularVelocity_));
    // Colliders below that now belong to this body move over to it.
    for (Collider* c : r.gameObject().getComponentsInChildren<Collider>())
        if (c->state_ && ownerBodyOf(*c) != c->state_->body) rebuild(*c);
    rebuildBody(*b);
}

void PhysicsWorldState::detachBody(Rigidbody& r) {
    BodyState* b = r.state_;
    if (!b) return;
    r.velocity_ = fromBt(b->rb->getLinearVelocity());
    r.angularVelocity_ = fromBt(b->rb->getAngularVelocity());
    for (auto* h : std::vector<bullet::StepHook*>(hooks)) h->bodyGone(b->rb.get());
    world.removeRigidBody(b->rb.get());
    std::vector<ColliderState*> orphans = b->members;
    for (ColliderState* m : orphans) {
        if (m->object) {
            world.removeCollisionObject(m->object.get());
            m->object.reset();
        }
        m->body = nullptr;
    }
    b->members.clear();
    b->solids.clear();
    while (b->compound.getNumChildShapes() > 0) b->compound.removeChildShapeByIndex(0);
    r.state_ = nullptr;
    ++bodiesVersion;
    eraseOwned(bodies, b);
    // They stay in the world: as static colliders, or under a body further up. Colliders
    // whose object is being hidden leave right after; they are not rebuilt for that moment.
    for (ColliderState* m : orphans) {
        Collider& c = *m->collider;
        m->shape.reset();
        if (c.gameObject().activeInHierarchy() && c.isActiveAndEnabled()) build(*m, ownerBodyOf(c));
    }
}

void PhysicsWorldState::addBodyToWorld(BodyState& b) {
    const int mask = b.empty ? 0 : (kStaticGroup | kBodyGroup);
    world.addRigidBody(b.rb.get(), kBodyGroup, mask);
    applyActivation(b);
}

void PhysicsWorldState::applyActivation(BodyState& b) {
    btRigidBody& rb = *b.rb;
    if (b.body->sleepsAtRest_ && !b.body->kinematic_) {
        rb.setSleepingThresholds(kSleepSpeed, kSleepTurn);
        // Awake, with its rest counted from now.
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    } else {
        rb.forceActivationState(DISABLE_DEACTIVATION);
    }
}

void PhysicsWorldState::wake(BodyState& b) {
    if (b.rb->getActivationState() != DISABLE_DEACTIVATION) b.rb->activate(true);
}

// Changing kinematic or mass needs the body out of the world and back.
void PhysicsWorldState::refreshBody(BodyState& b) {
    world.removeRigidBody(b.rb.get());
    applyMassProps(b);
    addBodyToWorld(b);
}

}  // namespace gw
