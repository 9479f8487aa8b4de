// Physics: one step (sync, simulate, write back), the trigger and contact pairs it finds, and
// the callbacks it delivers.
#include <algorithm>

#include "platform/physics/internal/physics_world_state.h"

namespace gw {

using bullet::fromBt;
using bullet::toBt;

// Runs first in a step and carries transform changes into Bullet. Moved solid parts keep their old
// count in the collider loop, so the body loop that follows can still see the move; the two loops
// must stay in this order.
void PhysicsWorldState::syncAll() {
    for (auto& cs : colliders) {
        ColliderState& s = *cs;
        if (!s.shape) {
            // A terrain collider waits for its terrain.
            if (auto* tc = dynamic_cast<TerrainCollider*>(s.collider); tc && tc->terrain())
                rebuild(*tc);
            continue;
        }
        if (s.isTerrain) {
            // New map size, or the terrain now shows other data (or is gone).
            const Terrain* t = static_cast<TerrainCollider*>(s.collider)->terrain();
            // The order of the tests matters: the layout count is compared once the terrain is
            // known to exist and to show the data this collider was built from.
            if (!t || t->sharedData() != s.terrainData ||
                s.terrainData->layoutVersion() != s.terrainLayout) {
                rebuild(*s.collider);
                continue;
            }
        }
        const std::uint64_t v = s.collider->transform().worldVersion();
        if (v == s.seenVersion) continue;
        // Moved: maybe under another body now.
        if (!s.isTerrain && !ownerStillHolds(s)) {
            rebuild(*s.collider);
            continue;
        }
        // An object without a body gets its new place and bounds here. A body's own trigger
        // objects wait for the body loop, which places them after the body itself.
        if (!s.body && s.object) {
            s.object->setWorldTransform(colliderWorld(s));
            world.updateSingleAabb(s.object.get());
        }
        // A solid part of a body is placed in its body's compound below, which looks at
        // this same count: taking it here would leave the part where it was built.
        if (s.body && !s.trigger && s.shape) continue;
        s.seenVersion = v;
    }
    for (auto& bs : bodies) {
        BodyState& b = *bs;
        const std::uint64_t v = b.body->transform().worldVersion();
        const btTransform w = bodyWorld(b);
        // The counts differ when something other than writeBack moved the transform, since
        // writeBack stores the count its own change leads to.
        if (v != b.seenVersion) {
            if (b.body->kinematic_) {
                // Bullet reads a kinematic body's pose from its motion state during the step and
                // works out the velocity from the move, so the rigid body is not set directly.
                b.motion.setWorldTransform(w);
            } else {
                b.rb->setWorldTransform(w);
                // The interpolation transform is set as well, or it would still hold the pose from
                // before the jump.
                b.rb->setInterpolationWorldTransform(w);
                b.motion.setWorldTransform(w);
                wake(b);
            }
            b.seenVersion = v;
        }
        // Solid colliders that moved within the body (arms, beds).
        const btTransform inv = w.inverse();
        for (ColliderState* m : b.solids) {
            const std::uint64_t mv = m->collider->transform().worldVersion();
            if (mv == m->seenVersion) continue;
            // The child's place is relative to the body: with no rotation, a body at x = 10 and a
            // part at x = 12 give a child at x = 2. The false puts off the compound's bounds, so
            // several moved parts cost one recalculation below.
            b.compound.updateChildTransform(m->childIndex, inv * colliderWorld(*m), false);
            m->seenVersion = mv;
            b.boundsOfParts = false;
            wake(b);
        }
        if (!b.boundsOfParts) {
            b.compound.recalculateLocalAabb();
            b.boundsOfParts = true;
        }
        // Done without looking at the members' counts, so objects of their own follow the body on
        // every sync.
        for (ColliderState* m : b.members)
            if (m->object) m->object->setWorldTransform(colliderWorld(*m));
        // A kinematic body is left out because its rigid body was not given the new pose above,
        // and bounds made from it would be out of date.
        if (!b.body->kinematic_) world.updateSingleAabb(b.rb.get());
    }
    // With every body's bounds where it stands now.
    for (auto& cs : colliders)
        if (cs->isTerrain && !cs->heightEdits.cells.empty()) settleOnEdits(*cs);
}

// Copies the simulated poses of non-kinematic bodies back to their transforms and takes over the
// new counts, so that the next syncAll does not mistake them for moves from outside.
void PhysicsWorldState::writeBack() {
    for (auto& bs : bodies) {
        BodyState& b = *bs;
        if (b.body->kinematic_) continue;
        const btTransform& w = b.rb->getWorldTransform();
        Transform& t = b.body->transform();
        const Quat q = fromBt(w.getRotation());
        // Bullet's origin is the centre of mass, so its scaled and turned offset is taken off
        // again. With com (0, 1, 0), scale 2 and no rotation, a Bullet origin at y = 5 puts the
        // transform at y = 3.
        const Vec3 comWorld = q * scale(t.lossyScale(), b.com);
        t.setRotation(q);
        t.setPosition(fromBt(w.getOrigin()) - comWorld);
        // Read after both setters, because each may raise the count. An older value would make the
        // next syncAll set the pose again and wake the body.
        b.seenVersion = t.worldVersion();
        for (ColliderState* m : b.members) {
            // Moving the body moved its colliders too. Without this the next syncAll would take
            // the solid ones for parts shifted within the body.
            m->seenVersion = m->collider->transform().worldVersion();
            if (m->object) m->object->setWorldTransform(colliderWorld(*m));
        }
    }
}

void PhysicsWorldState::askRestedBodiesToSleep() {
    for (auto& bs : bodies) {
        btRigidBody& rb = *bs->rb;
        // Bullet counts the rest, and starts it again whenever the body moves faster.
        if (bs->body->sleepsAtRest_ && rb.getActivationState() == ACTIVE_TAG &&
            rb.getDeactivationTime() >= kRestBeforeSleep)
            rb.setActivationState(WANTS_DEACTIVATION);
    }
}

// An object of a single collider gives that collider whatever the index. A body's object uses the
// index as a place in solids, so solids must keep the order of the compound's children. An index
// of -1 therefore finds just the colliders with their own object.
ColliderState* PhysicsWorldState::colliderFor(const btCollisionObject* o, int index) const {
    auto* own = static_cast<const ObjectOwner*>(o->getUserPointer());
    if (!own) return nullptr;
    if (own->collider) return own->collider;
    BodyState* b = own->body;
    if (!b || b->empty || index < 0 || index >= static_cast<int>(b->solids.size())) return nullptr;
    return b->solids[static_cast<std::size_t>(index)];
}

// Records the pair of c0 and c1 once; n01 points from c1 towards c0.
void PhysicsWorldState::record(std::map<PairKey, PairInfo>& out, const ColliderState& c0,
                               const ColliderState& c1, const btVector3& on0, const btVector3& on1,
                               const btVector3& n01) {
    // The lower serial becomes a, so a pair has one key whichever way Bullet orders it. With
    // serials 9 and 4 the key is {4, 9}, b is c0, the point is the one on c0 and the normal is
    // turned to point from b towards a.
    const bool swap = c0.serial > c1.serial;
    const PairKey key{swap ? c1.serial : c0.serial, swap ? c0.serial : c1.serial};
    // The first point recorded for a pair stays; later ones are dropped.
    if (out.count(key)) return;
    PairInfo info;
    info.a = (swap ? c1 : c0).collider;
    info.b = (swap ? c0 : c1).collider;
    info.normalOnB = swap ? -fromBt(n01) : fromBt(n01);
    info.point = fromBt(swap ? on0 : on1);
    out.emplace(key, info);
}

void PhysicsWorldState::collectPairs(std::map<PairKey, PairInfo>& triggers,
                                     std::map<PairKey, PairInfo>& contacts) {
    const int n = dispatcher.getNumManifolds();
    // The last pair recorded: a manifold's points mostly repeat it, and it is recorded already.
    const ColliderState* last0 = nullptr;
    // This is a shortcut and nothing more: the same pair in the other order gets past it and is
    // stopped by the key in record.
    const ColliderState* last1 = nullptr;
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Colliders with an object of their own (triggers, static colliders, the terrain).
        const ColliderState* own0 = colliderFor(m->getBody0(), -1);
        const ColliderState* own1 = colliderFor(m->getBody1(), -1);
        // A body's trigger box against the terrain gets a test of its own.
        if (own0 && own1 && own0->isTerrain != own1->isTerrain &&
            (own0->trigger || own1->trigger) && (own0->body || own1->body)) {
            collectTerrainTrigger(triggers, *m, *own0, *own1);
            continue;
        }
        const int points = m->getNumContacts();
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderState* c0 = colliderFor(m->getBody0(), pt.m_index0);
            ColliderState* c1 = colliderFor(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // One side at least must belong to a body, and two parts of the same body do not count
            // as meeting.
            if (!c0->body && !c1->body) continue;
            if (c0->body && c0->body == c1->body) continue;
            const bool trigger = c0->trigger || c1->trigger;
            const btScalar d = pt.getDistance();
            // Bullet also keeps points that are still apart. A trigger needs real overlap, so a
            // distance of exactly 0 does not count, while solids count up to kTouchDistance.
            if (trigger ? d >= 0 : d > kTouchDistance) continue;
            if (c0 == last0 && c1 == last1) continue;
            // Remembered after the distance test, so a point too far apart does not hide a closer
            // one of the same pair.
            last0 = c0;
            last1 = c1;
            // Bullet's normal points from body1 towards body0.
            record(trigger ? triggers : contacts, *c0, *c1, pt.getPositionWorldOnA(),
                   pt.getPositionWorldOnB(), pt.m_normalWorldOnB);
        }
    }
}

void PhysicsWorldState::step(float dt) {
    syncAll();
    // Walks a copy, so a hook may change the list during its call; the change takes effect from
    // the next step.
    for (auto* h : std::vector<bullet::StepHook*>(hooks)) h->beforeStep(dt);
    stepping = true;
    // With 0 substeps Bullet simulates one step of exactly dt and keeps no remainder for later.
    world.stepSimulation(dt, 0, dt);
    stepping = false;
    writeBack();
    askRestedBodiesToSleep();

    // Events come from comparing these maps with those of the last step: a trigger pair in both
    // stays, one just in the new map enters, one just in the old map exits. Contacts are told when
    // they begin, with no event for lasting or ending.
    std::map<PairKey, PairInfo> triggers, contacts;
    collectPairs(triggers, contacts);
    std::vector<Pending> events;
    for (auto& [key, info] : triggers)
        events.push_back({triggerPairs.count(key) ? Pending::Stay : Pending::Enter, info.a, info.b,
                          info.point, info.normalOnB});
    for (auto& [key, info] : triggerPairs)
        if (!triggers.count(key))
            events.push_back({Pending::Exit, info.a, info.b, info.point, info.normalOnB});
    for (auto& [key, info] : contacts)
        if (!contactPairs.count(key))
            events.push_back({Pending::Contact, info.a, info.b, info.point, info.normalOnB});
    // Stored before the first callback, so code called from there already finds this step's pairs.
    // The events carry their own copies of the details.
    triggerPairs = std::move(triggers);
    contactPairs = std::move(contacts);

    // Callbacks may hide, destroy or switch colliders: each event checks both sides first.
    for (const Pending& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        // This holds for Exit as well: if either side has left the world, the event is dropped
        // here.
        if (!a || !b || !a->inWorld() || !b->inWorld()) continue;
        switch (e.kind) {
            case Pending::Enter:
                deliverTriggerBoth(TriggerPhase::Enter, *a, *b, true);
                break;
            case Pending::Stay:
                deliverTriggerBoth(TriggerPhase::Stay, *a, *b, true);
                break;
            case Pending::Exit:
                deliverTriggerBoth(TriggerPhase::Exit, *a, *b, true);
                break;
            case Pending::Contact:
                deliverContactBoth(*a, *b, e.point, e.normalOnB, true);
                break;
        }
    }
}

// The enabled components that hear about a collider: its object's, then its body's object's.
std::vector<Ref<Component>> PhysicsWorldState::listeners(Collider& c) {
    std::vector<Ref<Component>> out;
    Rigidbody* rb = c.attachedRigidbody();
    // Null when the body sits on the collider's own object, so that object's components are not
    // listed twice.
    GameObject* bodyObject =
        rb && &rb->gameObject() != &c.gameObject() ? &rb->gameObject() : nullptr;
    out.reserve(c.gameObject().components().size() +
                (bodyObject ? bodyObject->components().size() : 0));
    // Collects references before anything is called, so callbacks can add or remove components
    // without disturbing the walk. Disabled ones are listed too and are skipped at delivery, by
    // their state at that moment.
    auto addAll = [&out](GameObject& o) {
        for (auto& comp : o.components()) out.emplace_back(comp.get());
    };
    addAll(c.gameObject());
    if (bodyObject) addAll(*bodyObject);
    return out;
}

// With requireWorld false, a collider that has left the world can still take part as long as it is
// alive.
bool PhysicsWorldState::stillThere(Collider& c, bool requireWorld) {
    return c.alive() && (!requireWorld || c.inWorld());
}

template <class Deliver>
void PhysicsWorldState::forEachListener(Collider& self, Collider& other, bool requireWorld,
                                        Deliver deliver) {
    Ref<Collider> selfRef(&self), otherRef(&other);
    for (const Ref<Component>& r : listeners(self)) {
        // Checked again before each component, since the previous one may have destroyed a side.
        // The refs come first because stillThere reads through the plain references. A lost side
        // ends the delivery, while a lost or disabled component is merely passed over.
        if (!selfRef || !otherRef || !stillThere(self, requireWorld) ||
            !stillThere(other, requireWorld))
            return;
        Component* comp = r.get();
        if (!comp || !comp->enabled()) continue;
        deliver(*comp);
    }
}

void PhysicsWorldState::deliverTriggerSide(TriggerPhase phase, Collider& self, Collider& other,
                                           bool requireWorld) {
    forEachListener(self, other, requireWorld, [&](Component& comp) {
        switch (phase) {
            case TriggerPhase::Enter:
                comp.OnTriggerEnter(other);
                break;
            case TriggerPhase::Stay:
                comp.OnTriggerStay(other);
                break;
            case TriggerPhase::Exit:
                comp.OnTriggerExit(other);
                break;
        }
    });
}

void PhysicsWorldState::deliverTriggerBoth(TriggerPhase phase, Collider& a, Collider& b,
                                           bool requireWorld) {
    Ref<Collider> ra(&a), rb(&b);
    deliverTriggerSide(phase, a, b, requireWorld);
    // The first side's callbacks may have destroyed either collider, so both are checked before
    // the references are used again.
    if (ra && rb) deliverTriggerSide(phase, b, a, requireWorld);
}

// Describes the contact as self sees it: other is the thing hit, and the normal points towards
// self.
Collision PhysicsWorldState::collisionWith(Collider& other, Collider& self, Vec3 point,
                                           Vec3 normalTowardsSelf) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.gameObject = c.rigidbody ? &c.rigidbody->gameObject() : &other.gameObject();
    c.point = point;
    c.normal = normalTowardsSelf;
    Rigidbody* mine = self.attachedRigidbody();
    const Vec3 vs = mine ? mine->velocity() : Vec3{};
    const Vec3 vo = c.rigidbody ? c.rigidbody->velocity() : Vec3{};
    // A side without a body counts as still: self moving at (3, 0, 0) into a wall gives (3, 0, 0).
    c.relativeVelocity = vs - vo;
    return c;
}

void PhysicsWorldState::deliverContactSide(Collider& self, Collider& other, const Collision& info,
                                           bool requireWorld) {
    forEachListener(self, other, requireWorld,
                    [&](Component& comp) { comp.OnCollisionEnter(info); });
}

void PhysicsWorldState::deliverContactBoth(Collider& a, Collider& b, Vec3 point, Vec3 normalOnB,
                                           bool requireWorld) {
    Ref<Collider> ra(&a), rb(&b);
    // Both descriptions are made before any callback runs, so a velocity changed by a's listeners
    // does not alter what b is told.
    const Collision forA = collisionWith(b, a, point, normalOnB);
    const Collision forB = collisionWith(a, b, point, -normalOnB);
    deliverContactSide(a, b, forA, requireWorld);
    if (ra && rb) deliverContactSide(b, a, forB, requireWorld);
}

}  // namespace gw
