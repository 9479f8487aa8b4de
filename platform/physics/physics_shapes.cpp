// Physics: the Bullet shapes of colliders, a body's compound of them, its mass and centre of mass.
#include <algorithm>
#include <cmath>

#include "platform/physics/internal/physics_world_state.h"
#include "platform/physics/internal/site_heightfield.h"

namespace gw {

using bullet::fromBt;
using bullet::toBt;

// The collider's shape frame in the world.
btTransform PhysicsWorldState::colliderWorld(const ColliderState& s) {
    const Transform& t = s.collider->transform();
    if (s.isTerrain) {
        // Bullet puts a heightfield's origin in the middle of its bounds, while the terrain's
        // position is its low corner: a size of 100, 20, 100 at the origin gives 50, 10, 50. The
        // terrain's rotation is not used.
        const Vec3 size = s.terrainData ? s.terrainData->size() : Vec3{};
        return btTransform(btQuaternion::getIdentity(),
                           toBt(t.position() + Vec3{size.x / 2, size.y / 2, size.z / 2}));
    }
    auto* box = static_cast<const BoxCollider*>(s.collider);
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(box->center())));
}

// Refuses only the pair of a terrain and a part marked to pass it, in either order. The mark is
// the user index that build sets.
bool PhysicsWorldState::partsMeet(const btCollisionShape* other, const btCollisionShape* part) {
    auto passes = [](const btCollisionShape* s) { return s->getUserIndex() == kPassesTerrainMark; };
    auto terrain = [](const btCollisionShape* s) {
        return s->getShapeType() == TERRAIN_SHAPE_PROXYTYPE;
    };
    return !(terrain(other) && passes(part)) && !(terrain(part) && passes(other));
}

// The old shape is freed at once, so neither an object nor a compound may still point to it. On
// false the collider is left without a shape.
bool PhysicsWorldState::makeShape(ColliderState& s) {
    s.shape.reset();
    s.releaseTerrain();
    s.isTerrain = false;
    if (auto* box = dynamic_cast<BoxCollider*>(s.collider)) {
        const Vec3 ls = box->transform().lossyScale();
        Vec3 half =
            scale(box->size(), Vec3{std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)}) * 0.5f;
        // A flat or zero-sized box keeps a little thickness, and so a volume above zero for
        // autoCenterOfMass.
        half = Vec3{std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)};
        auto shape = std::make_unique<btBoxShape>(toBt(half));
        const float smallest = std::min({half.x, half.y, half.z});
        // The margin lies inside the box, so its full size stays the same. Half sizes down to 0.2
        // get the full 0.04; a half size of 0.1 gets 0.02.
        shape->setMargin(std::min(0.04f, smallest * 0.2f));
        s.shape = std::move(shape);
        return true;
    }
    if (auto* tc = dynamic_cast<TerrainCollider*>(s.collider)) {
        Terrain* terrain = tc->terrain();
        if (!terrain) return false;
        // Must come first: the next line reads s.terrainData.
        s.watchTerrain(terrain->sharedData());
        const TerrainData& d = *s.terrainData;
        const int r = d.heightmapResolution();
        // Heights stay fractions 0..1, so the shape's vertical range never changes: the
        // height range comes in through the scaling, and edits need no refit.
        auto shape = std::make_unique<bullet::SiteHeightfield>(r, d.heightSamples());
        const Vec3 size = d.size();
        // r samples span r - 1 cells: 101 samples over a size of 100 give a spacing of 1. Upwards,
        // a height fraction of 0.5 at size 20 becomes 10.
        shape->setLocalScaling(btVector3(std::max(size.x, 1e-4f) / static_cast<float>(r - 1),
                                         std::max(size.y, 1e-4f),
                                         std::max(size.z, 1e-4f) / static_cast<float>(r - 1)));
        s.shape = std::move(shape);
        s.isTerrain = true;
        s.terrainLayout = d.layoutVersion();
        return true;
    }
    return false;
}

// A solid box on a body becomes a child of its compound and gets no object of its own. A trigger
// on a body gets a kinematic object, and all else, terrain included, a static one.
void PhysicsWorldState::build(ColliderState& s, BodyState* body) {
    s.trigger = s.collider->isTrigger();
    s.body = body;
    s.owner = ObjectOwner{body, &s};
    s.ownerParents = s.ownerBodies = ~std::uint64_t{0};  // found by the caller, not checked
    // s.body stays set here although the body does not list this collider; unbuild copes with
    // that.
    if (!makeShape(s)) return;
    s.passesTerrain = !s.isTerrain && !s.collider->touchesTerrain();
    const bool boxGroundContact =
        !s.isTerrain && !s.passesTerrain && !s.trigger && s.collider->simpleGroundContact();
    s.shape->setUserIndex(s.passesTerrain    ? kPassesTerrainMark
                          : boxGroundContact ? kBoxGroundMark
                                             : 0);
    s.seenVersion = s.collider->transform().worldVersion();
    if (body && !s.isTerrain) {
        body->members.push_back(&s);
        if (!s.trigger) {
            // rebuildBody picks its parts from the members by their shape, so the shape, its mark
            // and the entry in members must be ready by now.
            rebuildBody(*body);
            return;
        }
    } else {
        s.body = nullptr;
        s.owner.body = nullptr;
    }
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setWorldTransform(colliderWorld(s));
    // Bullet keeps the address of s.owner, so `s` must not move in memory while the object exists.
    s.object->setUserPointer(&s.owner);
    int flags = s.object->getCollisionFlags();
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (s.body) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Bullet skips pairs in which both sides sleep; a trigger that stays awake still meets
        // sleeping bodies.
        s.object->setActivationState(DISABLE_DEACTIVATION);
        world.addCollisionObject(s.object.get(), kBodyGroup, kStaticGroup | kBodyGroup);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        world.addCollisionObject(s.object.get(), kStaticGroup, kBodyGroup);
        // A sleeping static object is never updated or tested against another static one.
        s.object->setActivationState(ISLAND_SLEEPING);
    }
    s.object->setCollisionFlags(flags);
}

// Takes the collider out of the world before its shape is freed. It also works on a collider that
// never got a shape.
void PhysicsWorldState::unbuild(ColliderState& s) {
    if (s.object) {
        world.removeCollisionObject(s.object.get());
        s.object.reset();
    }
    if (BodyState* b = s.body) {
        b->members.erase(std::remove(b->members.begin(), b->members.end(), &s), b->members.end());
        const bool wasSolid = std::find(b->solids.begin(), b->solids.end(), &s) != b->solids.end();
        // Only a solid part changes the compound and the mass; a trigger leaves without a rebuild.
        if (wasSolid) {
            b->solids.erase(std::remove(b->solids.begin(), b->solids.end(), &s), b->solids.end());
            s.body = nullptr;
            // Must run before the shape is reset below, since the compound holds a plain pointer
            // to it.
            rebuildBody(*b);
        }
    }
    s.body = nullptr;
    s.childIndex = -1;
    s.shape.reset();
    s.releaseTerrain();
}

// The mean of the box centres weighted by volume, in the body's local space. A volume of 1 at x =
// 0 and one of 3 at x = 4 give x = 3; without solid parts it is the origin.
Vec3 PhysicsWorldState::autoCenterOfMass(const BodyState& b) const {
    float volume = 0;
    Vec3 sum;
    const Transform& bt = b.body->transform();
    for (const ColliderState* s : b.solids) {
        auto* box = static_cast<const BoxCollider*>(s->collider);
        const btVector3 he =
            static_cast<const btBoxShape*>(s->shape.get())->getHalfExtentsWithMargin();
        // An eighth of the true volume; the factor cancels in the division.
        const float v = static_cast<float>(he.x() * he.y() * he.z());
        const Vec3 local = bt.inverseTransformPoint(box->transform().transformPoint(box->center()));
        sum += local * v;
        volume += v;
    }
    return volume > 0 ? sum / volume : Vec3{};
}

// The body's Bullet frame sits at its centre of mass, not at the transform's origin, so b.com must
// be up to date.
btTransform PhysicsWorldState::bodyWorld(const BodyState& b) const {
    const Transform& t = b.body->transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(b.com)));
}

void PhysicsWorldState::rebuildBody(BodyState& b) {
    Rigidbody& r = *b.body;
    // The body is out of the world while its shape and mass change, and addBodyToWorld puts it
    // back at the end.
    world.removeRigidBody(b.rb.get());
    while (b.compound.getNumChildShapes() > 0) b.compound.removeChildShapeByIndex(0);
    b.solids.clear();
    for (ColliderState* m : b.members)
        if (!m->trigger && m->shape) b.solids.push_back(m);
    // Needs the solids gathered above, and bodyWorld on the next line needs the result.
    b.com = r.centerOfMassSet_ ? r.centerOfMass_ : autoCenterOfMass(b);
    const btTransform world0 = bodyWorld(b);
    const btTransform inv = world0.inverse();
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        // The compound was emptied above, so this number is the child's place in it; RayCallback
        // looks the child up by it.
        b.solids[i]->childIndex = static_cast<int>(i);
        // Children are placed from the centre of mass: without rotation, a box at x = 4 on a body
        // centred at x = 3 lands at 1.
        b.compound.addChildShape(inv * colliderWorld(*b.solids[i]), b.solids[i]->shape.get());
        b.solids[i]->seenVersion = b.solids[i]->collider->transform().worldVersion();
    }
    b.empty = b.solids.empty();
    // all_of is true for an empty list, so a body without parts needs the extra test.
    b.passesTerrain =
        !b.empty && std::all_of(b.solids.begin(), b.solids.end(),
                                [](const ColliderState* m) { return m->passesTerrain; });
    if (b.empty) b.compound.addChildShape(btTransform::getIdentity(), &b.placeholder);
    b.boundsOfParts = false;
    b.rb->setCollisionShape(&b.compound);
    b.rb->setWorldTransform(world0);
    b.motion.setWorldTransform(world0);
    // Bullet works out the poses it hands to the motion state from this transform; left alone, it
    // would still be the old place.
    b.rb->setInterpolationWorldTransform(world0);
    // Comes after the children are in, because the inertia is calculated from the compound.
    applyMassProps(b);
    b.seenVersion = r.transform().worldVersion();
    addBodyToWorld(b);
}

void PhysicsWorldState::applyMassProps(BodyState& b) {
    Rigidbody& r = *b.body;
    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (r.kinematic_) {
        // A zero mass marks the body static; a kinematic body must stay out of that set.
        rb.setMassProps(0, btVector3(0, 0, 0));
        // Set after setMassProps, which has just marked the body static because of the zero mass.
        rb.setCollisionFlags((flags & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb.setCollisionFlags(flags);
        // Bullet takes a mass of zero as immovable, so a dynamic body keeps at least a gram's
        // worth.
        const btScalar mass = std::max(r.mass_, 1e-3f);
        btVector3 inertia(0, 0, 0);
        if (b.empty)
            inertia = btVector3(1, 1, 1) * mass;
        else
            b.compound.calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
    }
    // setGravity turns the acceleration into a force with the current mass, so it must follow
    // setMassProps.
    rb.setGravity(r.useGravity_ && !r.kinematic_ ? world.getGravity() : btVector3(0, 0, 0));
    // Without this flag, adding the body to the world would overwrite the gravity chosen here. In
    // return, a later change of the world's gravity reaches the body only through this method.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const auto c = r.constraints_;
    // A factor of 0 freezes an axis, 1 leaves it free.
    auto axis = [c](RigidbodyConstraints f) { return hasFlag(c, f) ? 0.f : 1.f; };
    rb.setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX),
                                 axis(RigidbodyConstraints::FreezePositionY),
                                 axis(RigidbodyConstraints::FreezePositionZ)));
    rb.setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX),
                                  axis(RigidbodyConstraints::FreezeRotationY),
                                  axis(RigidbodyConstraints::FreezeRotationZ)));
    // The factors scale later pushes, not motion already there: a velocity of (3, 2, 0) with Y
    // frozen must become (3, 0, 0) here.
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
    // Brings the world-space inertia in line with the new mass and the present rotation.
    rb.updateInertiaTensor();
    // A sleeping body would not react to its new mass, gravity or constraints.
    rb.activate(true);
}

}  // namespace gw
