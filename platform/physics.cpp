/*
 * Mirrors the scene's colliders and rigid bodies into a Bullet dynamics world, steps it and turns
 * overlaps and touches into component callbacks. Components join when enabled and leave when
 * disabled; in between, each points to a state record owned by the world's lists. Solid boxes
 * under a body become parts of its compound shape, while triggers, terrain and boxes without a
 * body get collision objects of their own. A step carries moved transforms into Bullet, simulates,
 * writes body poses back and compares this step's pairs with the last step's to choose the events.
 * Transform version counts tell a move made by the scene from one written by the simulation, so
 * code that writes a pose must record the new count too.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <map>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/internal/physics_bullet.h"
#include "platform/terrain.h"

namespace gw {

using bullet::fromBt;
using bullet::toBt;

namespace {

// Static colliders meet only bodies; bodies meet everything.
constexpr int kStaticGroup = 1;
// With these as bits, a static object's mask is 2 and a body's is 1 | 2 = 3.
constexpr int kBodyGroup = 2;
// The longest ray: far beyond any site, short enough to keep hit points precise.
constexpr float kMaxRayLength = 10000.f;
// Solid colliders closer than this count as touching.
constexpr btScalar kTouchDistance = 0.01f;

}  // namespace

struct BodyState;

// Who a Bullet object stands for: a body (its solid colliders by child index) or one collider.
struct ObjectOwner {
    // A body's rigid object has only body set, a static collider only collider, and a body's
    // trigger both.
    BodyState* body = nullptr;
    ColliderState* collider = nullptr;
};

// The world's record of a collider from attach to detach. Bullet and the terrain data hold raw
// pointers into it (shape, owner, heightEdits), so it lives on the heap and cannot be copied.
struct ColliderState {
    PhysicsWorldState* world = nullptr;
    Collider* collider = nullptr;
    // Given in order of joining and not reused, so a collider that leaves and comes back counts as
    // new in the pair maps.
    std::uint64_t serial = 0;
    BodyState* body = nullptr;  // the body it belongs to, if any
    bool trigger = false;       // as built
    bool isTerrain = false;
    // Declared before object, which points at it, so that it is destroyed after it.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject>
        object;  // own object (static or trigger); null in a compound
    ObjectOwner owner;
    // Position in the body's compound, equal to the index in the body's solids; -1 outside one.
    int childIndex = -1;
    // The transform version last carried into Bullet. It starts at the highest value so that the
    // first comparison finds a difference.
    std::uint64_t seenVersion = ~std::uint64_t{0};
    std::uint64_t terrainLayout = ~std::uint64_t{0};
    std::shared_ptr<TerrainData> terrainData;  // kept alive while the shape reads it
    // Where the world keeps it, so that leaving costs the same however many others there are.
    std::list<std::unique_ptr<ColliderState>>::iterator slot;

    // A terrain's height edits since the world last looked, as cell rectangles; a few are kept
    // apart (separate digs stay separate), beyond that they merge.
    struct HeightEdits : HeightEditListener {
        static constexpr std::size_t kKept = 8;
        std::vector<DirtyRect> cells;
        // Joins the edit to the first kept rectangle it overlaps or borders: x 0 to 4 and x 4 to 6
        // share an edge, so they become one if their y ranges meet as well. With eight kept, a
        // separate ninth is merged into the last.
        void heightsEdited(const DirtyRect& edited) override {
            for (DirtyRect& r : cells)
                if (edited.x <= r.x + r.width && r.x <= edited.x + edited.width &&
                    edited.y <= r.y + r.height && r.y <= edited.y + edited.height) {
                    r.add(edited.x, edited.y, edited.width, edited.height);
                    return;
                }
            if (cells.size() < kKept)
                cells.push_back(edited);
            else
                cells.back().add(edited.x, edited.y, edited.width, edited.height);
        }
    } heightEdits;

    // Lets go of the old data first, so the listener is registered with one terrain at a time.
    void watchTerrain(std::shared_ptr<TerrainData> data) {
        releaseTerrain();
        terrainData = std::move(data);
        if (terrainData) terrainData->addHeightListener(&heightEdits);
    }
    // The data is shared and may outlive this record, so the listener has to be taken off before
    // the pointer is dropped.
    void releaseTerrain() {
        if (terrainData) terrainData->removeHeightListener(&heightEdits);
        terrainData.reset();
        heightEdits.cells.clear();
    }

    ColliderState() = default;
    ColliderState(const ColliderState&) = delete;
    ColliderState& operator=(const ColliderState&) = delete;
    ~ColliderState() { releaseTerrain(); }
};

// The world's record of an attached Rigidbody. rb points at compound and motion, which are
// declared before it and so outlive it.
struct BodyState {
    PhysicsWorldState* world = nullptr;
    Rigidbody* body = nullptr;
    btCompoundShape compound{false};
    // Stands in as the compound's one child while the body has no solid collider, giving Bullet a
    // shape with bounds.
    btSphereShape placeholder{0.01f};
    btDefaultMotionState motion;
    std::unique_ptr<btRigidBody> rb;
    ObjectOwner owner;
    std::vector<ColliderState*> members;  // solid and trigger
    std::vector<ColliderState*> solids;   // in compound child order
    // Bullet's body sits at this point, not at the object's origin, so poses are shifted by it on
    // the way in and out.
    Vec3 com;                             // local centre of mass in use
    std::uint64_t seenVersion = ~std::uint64_t{0};
    bool empty = true;  // no solid collider: takes part in nothing
    std::list<std::unique_ptr<BodyState>>::iterator slot;
};

// Holds the lower serial in a, so a pair has one key whichever way round Bullet reports it.
struct PairKey {
    std::uint64_t a, b;
    friend bool operator<(const PairKey& x, const PairKey& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    }
};
// Plain pointers: forgetPairs must drop a collider's entries before the collider goes.
struct PairInfo {
    Collider* a = nullptr;  // the lower serial
    Collider* b = nullptr;
    Vec3 point;
    Vec3 normalOnB;  // from b towards a
};

struct PhysicsWorldState {
    class Filter : public btOverlapFilterCallback {
    public:
        // Bullet asks this callback instead of making its own group and mask test, so that test is
        // repeated here. Each side's mask must accept the other's group.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            auto* o0 = static_cast<const ObjectOwner*>(
                static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
            auto* o1 = static_cast<const ObjectOwner*>(
                static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
            // An object without an owner record is paired with nothing.
            if (!o0 || !o1) return false;
            // A body's own colliders never meet each other.
            return !(o0->body && o0->body == o1->body);
        }
    };

    explicit PhysicsWorldState(PhysicsWorld& w)
        : owner(w), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Bullet then refreshes the bounds of active objects only, which is why syncAll updates
        // those of static colliders it has moved.
        world.setForceUpdateAllAabbs(false);
    }

    PhysicsWorld& owner;
    // The world is constructed from the four members before it, so it has to stay declared after
    // them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    Filter filter;

    // In the order they joined; lists, so that one leaving neither searches nor shifts the rest.
    std::list<std::unique_ptr<ColliderState>> colliders;
    std::list<std::unique_ptr<BodyState>> bodies;
    // Not owned. Loops that call hooks walk a copy, since a hook may take itself off the list.
    std::vector<bullet::StepHook*> hooks;
    std::uint64_t nextSerial = 1;
    // The pairs of the last step; the next one compares against them to tell new, lasting and
    // ended ones apart.
    std::map<PairKey, PairInfo> triggerPairs, contactPairs;
    bool stepping = false;

    static btRigidBody* rigidOf(const Rigidbody& r) {
        return r.state_ ? r.state_->rb.get() : nullptr;
    }

    // ---- membership ----

    static BodyState* ownerBodyOf(const Collider& c) {
        // Climbs from the collider's own object to the nearest attached body. A Rigidbody without
        // a state record, such as a disabled one, is passed over and the search goes on above it.
        for (GameObject* o = &c.gameObject(); o; o = o->parent())
            for (auto& comp : o->components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->state_)
                    return rb->state_;
        return nullptr;
    }

    // Puts a record at the end of the list and builds its Bullet side. The collider points to the
    // record before build runs, and a second attach does nothing.
    void attach(Collider& c) {
        if (c.state_) return;
        auto st = std::make_unique<ColliderState>();
        st->world = this;
        st->collider = &c;
        st->serial = nextSerial++;
        c.state_ = st.get();
        ColliderState* s = st.get();
        // The iterator is kept so that detach can erase the record without a search.
        s->slot = colliders.insert(colliders.end(), std::move(st));
        build(*s, ownerBodyOf(c));
    }

    // Takes the collider out of Bullet and out of the pair maps before freeing its record. As its
    // pairs are forgotten, no exit is reported for overlaps it was in.
    void detach(Collider& c) {
        ColliderState* s = c.state_;
        if (!s) return;
        unbuild(*s);
        forgetPairs(s->serial);
        c.state_ = nullptr;
        eraseOwned(colliders, s);
    }

    // Re-reads what the collider is (trigger flag, shape, owner) and rebuilds it.
    void rebuild(Collider& c) {
        ColliderState* s = c.state_;
        if (!s) return;
        // The record, its serial and its pairs survive, so an overlap that still holds at the next
        // step continues as a stay and not as a new enter.
        unbuild(*s);
        build(*s, ownerBodyOf(c));
    }

    template <class T>
    static void eraseOwned(std::list<std::unique_ptr<T>>& list, T* p) {
        // Frees the record; p must not be used afterwards.
        list.erase(p->slot);
    }

    // Looks through both pair maps, so the cost grows with the number of pairs.
    void forgetPairs(std::uint64_t serial) {
        for (auto* pairs : {&triggerPairs, &contactPairs})
            for (auto it = pairs->begin(); it != pairs->end();)
                it = (it->first.a == serial || it->first.b == serial) ? pairs->erase(it)
                                                                      : std::next(it);
    }

    // ---- shapes and poses ----

    static btTransform poseOf(const Transform& t) {
        return btTransform(toBt(t.rotation()), toBt(t.position()));
    }

    // The collider's shape frame in the world.
    static btTransform colliderWorld(const ColliderState& s) {
        const Transform& t = s.collider->transform();
        if (s.isTerrain) {
            // Bullet centres a heightfield on its bounds, while the terrain's position is its low
            // corner. A terrain of 100 by 20 by 100 at the origin gets its frame at (50, 10, 50).
            // Rotation is ignored.
            const Vec3 size = s.terrainData ? s.terrainData->size() : Vec3{};
            return btTransform(btQuaternion::getIdentity(),
                               toBt(t.position() + Vec3{size.x / 2, size.y / 2, size.z / 2}));
        }
        // This cast relies on makeShape, which gives a shape to boxes and terrains alone.
        auto* box = static_cast<const BoxCollider*>(s.collider);
        return btTransform(toBt(t.rotation()), toBt(t.transformPoint(box->center())));
    }

    // Makes the Bullet shape for the collider's kind. It returns false for a terrain collider
    // without a Terrain, which syncAll tries again later, and for kinds it does not know.
    bool makeShape(ColliderState& s) {
        s.shape.reset();
        s.releaseTerrain();
        s.isTerrain = false;
        if (auto* box = dynamic_cast<BoxCollider*>(s.collider)) {
            const Vec3 ls = box->transform().lossyScale();
            // Scale is built into the extents, with its sign dropped since a mirrored box has the
            // same size: size 2 at scale -3 gives a half extent of 3.
            Vec3 half =
                scale(box->size(), Vec3{std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)}) * 0.5f;
            // Keeps a flat box from having no thickness at all.
            half = Vec3{std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)};
            auto shape = std::make_unique<btBoxShape>(toBt(half));
            const float smallest = std::min({half.x, half.y, half.z});
            // Bullet's usual margin of 0.04 could exceed a thin box. At a smallest half extent of
            // 0.05 the margin becomes 0.01; from 0.2 up it is 0.04.
            shape->setMargin(std::min(0.04f, smallest * 0.2f));
            s.shape = std::move(shape);
            return true;
        }
        if (auto* tc = dynamic_cast<TerrainCollider*>(s.collider)) {
            Terrain* terrain = tc->terrain();
            if (!terrain) return false;
            // The shape reads the height samples in place, so the data is shared and watched
            // before the shape is made.
            s.watchTerrain(terrain->sharedData());
            const TerrainData& d = *s.terrainData;
            const int r = d.heightmapResolution();
            // Heights stay fractions 0..1, so the shape's vertical range never changes: the
            // height range comes in through the scaling, and edits need no refit.
            auto shape = std::make_unique<btHeightfieldTerrainShape>(r, r, d.heightSamples(), 0.f,
                                                                     1.f, 1, true);
            const Vec3 size = d.size();
            // r samples span r - 1 cells: 101 samples over 100 units give a spacing of 1.
            // Vertically, a height fraction times size.y is the real height.
            shape->setLocalScaling(btVector3(std::max(size.x, 1e-4f) / static_cast<float>(r - 1),
                                             std::max(size.y, 1e-4f),
                                             std::max(size.z, 1e-4f) / static_cast<float>(r - 1)));
            s.shape = std::move(shape);
            s.isTerrain = true;
            // Noted so that syncAll can see a change of layout and make a new shape.
            s.terrainLayout = d.layoutVersion();
            return true;
        }
        return false;
    }

    // Makes the Bullet side of a collider that has none at the moment. A solid box with a body
    // becomes part of that body's compound; anything else gets a collision object of its own,
    // moved with the body for a trigger and static otherwise.
    void build(ColliderState& s, BodyState* body) {
        s.trigger = s.collider->isTrigger();
        s.body = body;
        s.owner = ObjectOwner{body, &s};
        if (!makeShape(s)) return;
        s.seenVersion = s.collider->transform().worldVersion();
        if (body && !s.isTerrain) {
            body->members.push_back(&s);
            if (!s.trigger) {
                // rebuildBody picks the new member up, places it in the compound and gives it its
                // childIndex.
                rebuildBody(*body);
                return;
            }
        } else {
            // Terrain is static even below a body, so the link to that body is cut in the owner
            // record as well.
            s.body = nullptr;
            s.owner.body = nullptr;
        }
        s.object = std::make_unique<btCollisionObject>();
        s.object->setCollisionShape(s.shape.get());
        s.object->setWorldTransform(colliderWorld(s));
        s.object->setUserPointer(&s.owner);
        int flags = s.object->getCollisionFlags();
        // Overlaps are still reported, but nothing is pushed.
        if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (s.body) {
            // The code here moves it along with its body, hence kinematic, and staying awake keeps
            // its overlaps tested.
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            s.object->setActivationState(DISABLE_DEACTIVATION);
            world.addCollisionObject(s.object.get(), kBodyGroup, kStaticGroup | kBodyGroup);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            // Static colliders and static triggers ask for bodies alone, so two of them never form
            // a pair.
            world.addCollisionObject(s.object.get(), kStaticGroup, kBodyGroup);
            // A sleeping static object is never updated or tested against another static one.
            s.object->setActivationState(ISLAND_SLEEPING);
        }
        s.object->setCollisionFlags(flags);
    }

    // Undoes build for either form and leaves the record itself, ready for another build.
    void unbuild(ColliderState& s) {
        // Taken out of Bullet before its shape is freed further down.
        if (s.object) {
            world.removeCollisionObject(s.object.get());
            s.object.reset();
        }
        if (BodyState* b = s.body) {
            b->members.erase(std::remove(b->members.begin(), b->members.end(), &s),
                             b->members.end());
            const bool wasSolid =
                std::find(b->solids.begin(), b->solids.end(), &s) != b->solids.end();
            if (wasSolid) {
                b->solids.erase(std::remove(b->solids.begin(), b->solids.end(), &s),
                                b->solids.end());
                s.body = nullptr;
                // Done while s.shape still exists: the compound points at it until rebuildBody
                // empties it.
                rebuildBody(*b);
            }
        }
        s.body = nullptr;
        s.childIndex = -1;
        s.shape.reset();
        s.releaseTerrain();
    }

    // ---- bodies ----

    void attachBody(Rigidbody& r) {
        // Already attached: a second record would leave the first without an owner.
        if (r.state_) return;
        auto st = std::make_unique<BodyState>();
        BodyState* b = st.get();
        b->world = this;
        b->body = &r;
        b->owner = ObjectOwner{b, nullptr};
        // Set before the colliders below are looked at, as ownerBodyOf sees only bodies that have
        // a state.
        r.state_ = b;
        b->slot = bodies.insert(bodies.end(), std::move(st));
        // No inertia is given yet; applyMassProps works it out once the compound is filled.
        btRigidBody::btRigidBodyConstructionInfo info(r.mass_, &b->motion, &b->compound);
        b->rb = std::make_unique<btRigidBody>(info);
        b->rb->setUserPointer(&b->owner);
        // Keeps Bullet from putting the body to sleep after it has lain still.
        b->rb->setActivationState(DISABLE_DEACTIVATION);
        // Takes up the speeds stored on the component, which detachBody saved there if the body
        // was attached before.
        b->rb->setLinearVelocity(toBt(r.velocity_));
        b->rb->setAngularVelocity(toBt(r.angularVelocity_));
        // Colliders below that now belong to this body move over to it.
        for (Collider* c : r.gameObject().getComponentsInChildren<Collider>())
            if (c->state_ && ownerBodyOf(*c) != c->state_->body) rebuild(*c);
        // Needed even if no collider moved over: a body without colliders enters the Bullet world
        // through this call.
        rebuildBody(*b);
    }

    void detachBody(Rigidbody& r) {
        BodyState* b = r.state_;
        if (!b) return;
        // Saved so that a body disabled and enabled again carries on at the same speed.
        r.velocity_ = fromBt(b->rb->getLinearVelocity());
        r.angularVelocity_ = fromBt(b->rb->getAngularVelocity());
        // Told while the Bullet body still exists and is in the world, so hooks can undo what they
        // attached to it.
        for (auto* h : std::vector<bullet::StepHook*>(hooks)) h->bodyGone(b->rb.get());
        world.removeRigidBody(b->rb.get());
        // A copy, because the colliders are rebuilt after the body's record and its lists are
        // gone.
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
        // Cleared before the colliders are rebuilt, so that ownerBodyOf passes this body over and
        // finds one further up, if any.
        r.state_ = nullptr;
        eraseOwned(bodies, b);
        // They stay in the world: as static colliders, or under a body further up. Colliders
        // whose object is being hidden leave right after; they are not rebuilt for that moment.
        for (ColliderState* m : orphans) {
            Collider& c = *m->collider;
            m->shape.reset();
            if (c.gameObject().activeInHierarchy() && c.isActiveAndEnabled())
                build(*m, ownerBodyOf(c));
        }
    }

    void addBodyToWorld(BodyState& b) {
        // A body without solid colliders still moves under gravity, but a mask of 0 keeps its
        // placeholder from meeting anything.
        const int mask = b.empty ? 0 : (kStaticGroup | kBodyGroup);
        world.addRigidBody(b.rb.get(), kBodyGroup, mask);
        b.rb->setActivationState(DISABLE_DEACTIVATION);
    }

    // The mean of the solid boxes' centres, weighted by volume, in the body's local space. Volume
    // 1 at x = 0 and volume 3 at x = 4 give 12 / 4 = 3. Without solids it is the object's origin.
    Vec3 autoCenterOfMass(const BodyState& b) const {
        float volume = 0;
        Vec3 sum;
        const Transform& bt = b.body->transform();
        for (const ColliderState* s : b.solids) {
            auto* box = static_cast<const BoxCollider*>(s->collider);
            const btVector3 he =
                static_cast<const btBoxShape*>(s->shape.get())->getHalfExtentsWithMargin();
            // From half extents, so an eighth of the real volume; the factor cancels in the
            // division.
            const float v = static_cast<float>(he.x() * he.y() * he.z());
            const Vec3 local =
                bt.inverseTransformPoint(box->transform().transformPoint(box->center()));
            sum += local * v;
            volume += v;
        }
        return volume > 0 ? sum / volume : Vec3{};
    }

    // The pose Bullet should hold for the body: the object's rotation, with the centre of mass as
    // origin.
    btTransform bodyWorld(const BodyState& b) const {
        const Transform& t = b.body->transform();
        return btTransform(toBt(t.rotation()), toBt(t.transformPoint(b.com)));
    }

    // Puts the body's compound together again from its members, with the body out of the world
    // meanwhile. It must run whenever a solid member joins or leaves or the centre of mass
    // changes, since the children are placed relative to that centre.
    void rebuildBody(BodyState& b) {
        Rigidbody& r = *b.body;
        world.removeRigidBody(b.rb.get());
        while (b.compound.getNumChildShapes() > 0) b.compound.removeChildShapeByIndex(0);
        // Refilled before the centre of mass is computed, which reads solids and the shapes they
        // hold.
        b.solids.clear();
        for (ColliderState* m : b.members)
            if (!m->trigger && m->shape) b.solids.push_back(m);
        b.com = r.centerOfMassSet_ ? r.centerOfMass_ : autoCenterOfMass(b);
        const btTransform world0 = bodyWorld(b);
        const btTransform inv = world0.inverse();
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            // Children are added in the order of solids, so the child index Bullet reports for a
            // hit is an index into solids. colliderFor depends on this.
            b.solids[i]->childIndex = static_cast<int>(i);
            // inv takes the collider's world frame into the frame of the centre of mass, where
            // compound children are expressed.
            b.compound.addChildShape(inv * colliderWorld(*b.solids[i]), b.solids[i]->shape.get());
            b.solids[i]->seenVersion = b.solids[i]->collider->transform().worldVersion();
        }
        b.empty = b.solids.empty();
        if (b.empty) b.compound.addChildShape(btTransform::getIdentity(), &b.placeholder);
        b.rb->setCollisionShape(&b.compound);
        b.rb->setWorldTransform(world0);
        // A kinematic body takes its pose from the motion state in the step, so it has to agree
        // with the pose set above.
        b.motion.setWorldTransform(world0);
        b.rb->setInterpolationWorldTransform(world0);
        // Before the body is added, as Bullet looks at its static and kinematic flags at that
        // moment.
        applyMassProps(b);
        b.seenVersion = r.transform().worldVersion();
        addBodyToWorld(b);
    }

    // Carries mass, kinematic state, gravity and constraints from the component to Bullet. It may
    // run on a body in the world when only gravity or constraints change; mass and kinematic
    // changes go through refreshBody.
    void applyMassProps(BodyState& b) {
        Rigidbody& r = *b.body;
        btRigidBody& rb = *b.rb;
        int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (r.kinematic_) {
            // A zero mass marks the body static; a kinematic body must stay out of that set.
            rb.setMassProps(0, btVector3(0, 0, 0));
            rb.setCollisionFlags((flags & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
            // A kinematic body moves by its transform; a speed left from before must not linger.
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            rb.setCollisionFlags(flags);
            // Bullet takes a mass of 0 as static, so a dynamic body keeps at least a gram.
            const btScalar mass = std::max(r.mass_, 1e-3f);
            btVector3 inertia(0, 0, 0);
            // The placeholder sphere would give almost no inertia and wild spins. The mass itself
            // is used on each axis: 5 kg gives (5, 5, 5).
            if (b.empty)
                inertia = btVector3(1, 1, 1) * mass;
            else
                b.compound.calculateLocalInertia(mass, inertia);
            rb.setMassProps(mass, inertia);
        }
        rb.setGravity(r.useGravity_ && !r.kinematic_ ? world.getGravity() : btVector3(0, 0, 0));
        // Without this flag Bullet overwrites the body's gravity with the world's when the body is
        // added, undoing useGravity_.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        const auto c = r.constraints_;
        // A factor of 0 blocks motion along or about an axis, 1 leaves it free.
        auto axis = [c](RigidbodyConstraints f) { return hasFlag(c, f) ? 0.f : 1.f; };
        rb.setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX),
                                     axis(RigidbodyConstraints::FreezePositionY),
                                     axis(RigidbodyConstraints::FreezePositionZ)));
        rb.setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX),
                                      axis(RigidbodyConstraints::FreezeRotationY),
                                      axis(RigidbodyConstraints::FreezeRotationZ)));
        // Drops the speed a newly frozen axis already had: (1, 2, 3) with X frozen becomes (0, 2,
        // 3).
        rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
        rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
        // The inertia in world space depends on the mass properties just set, so it is brought up
        // to date.
        rb.updateInertiaTensor();
        rb.activate(true);
    }

    // Changing kinematic or mass needs the body out of the world and back.
    void refreshBody(BodyState& b) {
        // Bullet decides as a body is added whether it belongs among the non-static ones it moves,
        // so flags changed in place would leave it in the wrong set.
        world.removeRigidBody(b.rb.get());
        applyMassProps(b);
        addBodyToWorld(b);
    }

    // ---- stepping ----

    void syncAll() {
        // Carries scene changes into Bullet: colliders first, since rebuilding one may change
        // which body it belongs to, then bodies, then terrain edits. Rebuilding keeps the records
        // in this list, so the loop can do it as it walks.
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
                if (!t || t->sharedData() != s.terrainData ||
                    s.terrainData->layoutVersion() != s.terrainLayout) {
                    rebuild(*s.collider);
                    continue;
                }
            }
            const std::uint64_t v = s.collider->transform().worldVersion();
            // The usual case for anything at rest: nothing above or on it has moved.
            if (v == s.seenVersion) continue;
            // Moved: maybe under another body now.
            if (ownerBodyOf(*s.collider) != s.body && !s.isTerrain) {
                rebuild(*s.collider);
                continue;
            }
            // Static objects sleep, so Bullet does not refresh their bounds; without this, bodies
            // would still meet the collider at its old place.
            if (!s.body && s.object) {
                s.object->setWorldTransform(colliderWorld(s));
                world.updateSingleAabb(s.object.get());
            }
            // A solid part of a body is placed in its body's compound below, which looks at
            // this same count: taking it here would leave the part where it was built.
            if (s.body && !s.trigger && s.shape) continue;
            // For a body's trigger this only takes the count; its object is moved in the loop over
            // bodies.
            s.seenVersion = v;
        }
        for (auto& bs : bodies) {
            BodyState& b = *bs;
            const std::uint64_t v = b.body->transform().worldVersion();
            const btTransform w = bodyWorld(b);
            // writeBack records the count it leaves behind, so a difference here means something
            // other than the simulation moved the object.
            if (v != b.seenVersion) {
                if (b.body->kinematic_) {
                    // Bullet reads a kinematic body's pose from the motion state during the step
                    // and derives its speed from the move, so it pushes what it runs into.
                    b.motion.setWorldTransform(w);
                } else {
                    // A dynamic body is put in place at once and keeps its velocity. The
                    // interpolation pose moves too, so the jump does not count as motion.
                    b.rb->setWorldTransform(w);
                    b.rb->setInterpolationWorldTransform(w);
                    b.motion.setWorldTransform(w);
                }
                b.seenVersion = v;
            }
            // Solid colliders that moved within the body (arms, beds).
            const btTransform inv = w.inverse();
            // Moves the child shape only; mass, inertia and centre of mass stay as the last
            // rebuild left them.
            for (ColliderState* m : b.solids) {
                const std::uint64_t mv = m->collider->transform().worldVersion();
                if (mv == m->seenVersion) continue;
                // The false puts off the compound's bounds, which are worked out once after the
                // loop.
                b.compound.updateChildTransform(m->childIndex, inv * colliderWorld(*m), false);
                m->seenVersion = mv;
            }
            b.compound.recalculateLocalAabb();
            // The body's triggers are objects of their own and have to be brought along.
            for (ColliderState* m : b.members)
                if (m->object) m->object->setWorldTransform(colliderWorld(*m));
            if (!b.body->kinematic_) world.updateSingleAabb(b.rb.get());
        }
        // With every body's bounds where it stands now.
        for (auto& cs : colliders)
            if (cs->isTerrain && !cs->heightEdits.cells.empty()) settleOnEdits(*cs);
    }

    // Finds what overlaps a box of the world, as the broadphase sees it.
    template <class Visit>
    struct BoundsQuery : btBroadphaseAabbCallback {
        BoundsQuery(const btVector3& lo, const btVector3& hi, Visit v)
            : lo(lo), hi(hi), visit(std::move(v)) {}
        btVector3 lo, hi;
        Visit visit;
        bool process(const btBroadphaseProxy* proxy) override {
            // The tree's leaves are padded; the proxy keeps the bounds themselves.
            if (TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, lo, hi))
                visit(*static_cast<btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    };

    // A pair's manifold keeps its contact points from step to step, and as the terrain never
    // moves, points on ground an edit has since lowered keep holding up what rested there (and a
    // sleeping body never looks again). So the pairs of the terrain with the bodies over the
    // edited cells start afresh and those bodies wake: they fall onto the new surface, or are
    // pushed out of ground raised into them. The cost is that of the block's neighbourhood.
    void settleOnEdits(ColliderState& s) {
        std::vector<DirtyRect> edits;
        // Taken out at once, so the edits count as handled even if there is nothing to settle.
        edits.swap(s.heightEdits.cells);
        btBroadphaseProxy* ground = s.object ? s.object->getBroadphaseHandle() : nullptr;
        if (!ground || !s.terrainData) return;
        const int r = s.terrainData->heightmapResolution();
        const Vec3 size = s.terrainData->size();
        // The terrain object's origin is its centre; half the size back gives the corner the cells
        // are counted from.
        const btVector3 corner = s.object->getWorldTransform().getOrigin() - toBt(size * 0.5f);
        const btScalar cellX = size.x / static_cast<float>(r - 1);
        const btScalar cellZ = size.z / static_cast<float>(r - 1);
        btOverlappingPairCache& pairs = *world.getPairCache();
        btManifoldArray manifolds;
        // Handles a body found over an edit: empties its contact manifolds with the terrain and
        // wakes it. A body that has no pair with the terrain yet is just woken, and a kinematic
        // one is not woken.
        auto restart = [&](btCollisionObject& o) {
            if (&o == s.object.get() || o.isStaticObject()) return;
            btBroadphaseProxy* other = o.getBroadphaseHandle();
            if (btBroadphasePair* pair = other ? pairs.findPair(ground, other) : nullptr;
                pair && pair->m_algorithm) {
                // The array is shared by all calls, so manifolds of the previous object are
                // dropped first.
                manifolds.resize(0);
                pair->m_algorithm->getAllContactManifolds(manifolds);
                for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
            }
            if (!o.isStaticOrKinematicObject()) o.activate(true);
        };
        for (const DirtyRect& e : edits) {
            // A sample carries the triangles of the cells on either side of it.
            const int c0 = std::max(0, e.x - 1), c1 = std::min(r - 1, e.x + e.width);
            const int r0 = std::max(0, e.y - 1), r1 = std::min(r - 1, e.y + e.height);
            // The box takes the terrain's full height, since a body may rest on the old surface or
            // be buried by the new one.
            const btVector3 lo(corner.x() + c0 * cellX, ground->m_aabbMin.y(),
                               corner.z() + r0 * cellZ);
            const btVector3 hi(corner.x() + c1 * cellX, ground->m_aabbMax.y(),
                               corner.z() + r1 * cellZ);
            BoundsQuery query(lo, hi, restart);
            broadphase.aabbTest(lo, hi, query);
        }
    }

    // Copies the simulated poses of dynamic bodies to their transforms. Kinematic bodies are left
    // out, as there the transform leads.
    void writeBack() {
        for (auto& bs : bodies) {
            BodyState& b = *bs;
            if (b.body->kinematic_) continue;
            const btTransform& w = b.rb->getWorldTransform();
            Transform& t = b.body->transform();
            const Quat q = fromBt(w.getRotation());
            // The offset from the object's origin to the centre of mass, in world terms. With com
            // (0, 1, 0), scale 2, no rotation and the Bullet body at y = 5, the object goes to y =
            // 3.
            const Vec3 comWorld = q * scale(t.lossyScale(), b.com);
            t.setRotation(q);
            t.setPosition(fromBt(w.getOrigin()) - comWorld);
            // Taken after the write; otherwise the next syncAll would see this pose as a move by
            // the scene and put the body there again.
            b.seenVersion = t.worldVersion();
            for (ColliderState* m : b.members) {
                // Members moved along with the body, so their place in the compound is still right
                // and their new counts are simply noted.
                m->seenVersion = m->collider->transform().worldVersion();
                if (m->object) m->object->setWorldTransform(colliderWorld(*m));
            }
        }
    }

    // Finds the collider behind a Bullet object. One with its own collider answers whatever the
    // index; for a body the index is a child of its compound. Passing -1 therefore finds own
    // objects only, and the placeholder of an empty body gives null.
    ColliderState* colliderFor(const btCollisionObject* o, int index) const {
        auto* own = static_cast<const ObjectOwner*>(o->getUserPointer());
        if (!own) return nullptr;
        if (own->collider) return own->collider;
        BodyState* b = own->body;
        if (!b || b->empty || index < 0 || index >= static_cast<int>(b->solids.size()))
            return nullptr;
        return b->solids[static_cast<std::size_t>(index)];
    }

    // Records the pair of c0 and c1 once; n01 points from c1 towards c0.
    static void record(std::map<PairKey, PairInfo>& out, const ColliderState& c0,
                       const ColliderState& c1, const btVector3& on0, const btVector3& on1,
                       const btVector3& n01) {
        // Serials 7 and 3 are stored as key (3, 7) with a = c1, so the normal is reversed to keep
        // pointing from b to a. The point kept is the one on b's surface.
        const bool swap = c0.serial > c1.serial;
        const PairKey key{swap ? c1.serial : c0.serial, swap ? c0.serial : c1.serial};
        // The first point recorded speaks for the pair; later ones are dropped.
        if (out.count(key)) return;
        PairInfo info;
        info.a = (swap ? c1 : c0).collider;
        info.b = (swap ? c0 : c1).collider;
        info.normalOnB = swap ? -fromBt(n01) : fromBt(n01);
        info.point = fromBt(swap ? on0 : on1);
        out.emplace(key, info);
    }

    // Whether a box that meets none of the terrain's triangles lies wholly under its surface:
    // then its centre is under the surface too.
    static bool underSurface(const btCollisionObject& box, const ColliderState& ground) {
        const Vec3 size = ground.terrainData->size();
        const Vec3 corner = fromBt(ground.object->getWorldTransform().getOrigin()) - size * 0.5f;
        const Vec3 p = fromBt(box.getWorldTransform().getOrigin()) - corner;
        // Outside the terrain's area there is no ground to be under. Written as a negated test so
        // that a NaN position is refused as well.
        if (!(p.x >= 0 && p.x <= size.x && p.z >= 0 && p.z <= size.z)) return false;
        return p.y < ground.terrainData->interpolatedHeight(p.x, p.z);
    }

    // A trigger box against the terrain. The terrain is solid below its surface, but Bullet
    // meets the box with the surface's triangles only, and the pair's manifold keeps the points
    // it found earlier: refreshed along the normal of a triangle the box has since left, or
    // over ground dug away since, a point's depth can stay negative for as long as the box
    // stays within the terrain's bounds. So only this step's points count (the manifold is
    // emptied for the next step; a trigger pair has no solver to feed), and a box under the
    // surface that meets no triangle counts by where its centre is.
    static void collectTerrainTrigger(std::map<PairKey, PairInfo>& triggers,
                                      btPersistentManifold& m, const ColliderState& c0,
                                      const ColliderState& c1) {
        // The caller has checked that just one of the two is terrain.
        const ColliderState& ground = c0.isTerrain ? c0 : c1;
        const ColliderState& box = c0.isTerrain ? c1 : c0;
        bool overlap = false;
        for (int p = 0; p < m.getNumContacts() && !overlap; ++p) {
            const btManifoldPoint& pt = m.getContactPoint(p);
            // Points at zero or positive distance do not overlap yet.
            if (pt.getDistance() >= 0) continue;
            overlap = true;
            record(triggers, c0, c1, pt.getPositionWorldOnA(), pt.getPositionWorldOnB(),
                   pt.m_normalWorldOnB);
        }
        m.clearManifold();
        if (overlap || !ground.terrainData || !underSurface(*box.object, ground)) return;
        const btVector3 centre = box.object->getWorldTransform().getOrigin();
        const btVector3 up(0, 1, 0);
        // There is no contact point to report, so the box's centre stands in. The normal must
        // point from c1 towards c0: up out of the ground if the box is c0, down otherwise.
        record(triggers, c0, c1, centre, centre, &box == &c0 ? up : -up);
    }

    // Sorts the manifolds of the step just run into trigger and contact pairs. Both maps should
    // come in empty, since record keeps an entry that is already there.
    void collectPairs(std::map<PairKey, PairInfo>& triggers,
                      std::map<PairKey, PairInfo>& contacts) {
        const int n = dispatcher.getNumManifolds();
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
                // Resolved for each point, because one manifold between two bodies can hold points
                // of several of their colliders.
                ColliderState* c0 = colliderFor(m->getBody0(), pt.m_index0);
                ColliderState* c1 = colliderFor(m->getBody1(), pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                // At least one side must belong to a body.
                if (!c0->body && !c1->body) continue;
                if (c0->body && c0->body == c1->body) continue;
                const bool trigger = c0->trigger || c1->trigger;
                const btScalar d = pt.getDistance();
                // A trigger needs real overlap, while solids count as touching up to 0.01 apart:
                // at a distance of 0.005 a solid pair is recorded and a trigger pair is not.
                if (trigger ? d >= 0 : d > kTouchDistance) continue;
                // Bullet's normal points from body1 towards body0.
                record(trigger ? triggers : contacts, *c0, *c1, pt.getPositionWorldOnA(),
                       pt.getPositionWorldOnB(), pt.m_normalWorldOnB);
            }
        }
    }

    struct Pending {
        enum Kind { Enter, Stay, Exit, Contact } kind;
        // References that turn null, because a callback for an earlier event may destroy a
        // collider named in a later one.
        Ref<Collider> a, b;
        Vec3 point, normalOnB;
    };

    // One fixed step. The order matters: transforms go in before hooks and simulation, poses come
    // out before events are delivered, so callbacks see the result of this step.
    void step(float dt) {
        syncAll();
        for (auto* h : std::vector<bullet::StepHook*>(hooks)) h->beforeStep(dt);
        stepping = true;
        // With no substeps allowed, Bullet runs the whole of dt as a single step and does not save
        // up time.
        world.stepSimulation(dt, 0, dt);
        stepping = false;
        writeBack();

        std::map<PairKey, PairInfo> triggers, contacts;
        collectPairs(triggers, contacts);
        std::vector<Pending> events;
        // A trigger pair also found last step is a stay, otherwise an enter. Pairs found last step
        // but not now become exits and carry their old point and normal. Solid contacts are
        // reported only when they begin.
        for (auto& [key, info] : triggers)
            events.push_back({triggerPairs.count(key) ? Pending::Stay : Pending::Enter, info.a,
                              info.b, info.point, info.normalOnB});
        for (auto& [key, info] : triggerPairs)
            if (!triggers.count(key))
                events.push_back({Pending::Exit, info.a, info.b, info.point, info.normalOnB});
        for (auto& [key, info] : contacts)
            if (!contactPairs.count(key))
                events.push_back({Pending::Contact, info.a, info.b, info.point, info.normalOnB});
        // Stored before delivery, so that a collider disabled in a callback is also removed from
        // these new maps by forgetPairs.
        triggerPairs = std::move(triggers);
        contactPairs = std::move(contacts);

        // Callbacks may hide, destroy or switch colliders: each event checks both sides first.
        for (const Pending& e : events) {
            Collider* a = e.a.get();
            Collider* b = e.b.get();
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

    // ---- delivery ----

    // The enabled components that hear about a collider: its object's, then its body's object's.
    static std::vector<Ref<Component>> listeners(Collider& c) {
        // Gathered as references beforehand, since a callback may add or destroy components.
        // Whether each is enabled is checked just before its call.
        std::vector<Ref<Component>> out;
        auto addAll = [&out](GameObject& o) {
            for (auto& comp : o.components()) out.emplace_back(comp.get());
        };
        addAll(c.gameObject());
        // If the body sits on the collider's own object its components are already in the list and
        // must not hear twice.
        if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject())
            addAll(rb->gameObject());
        return out;
    }

    // requireWorld is off for events passed in through PhysicsWorld, whose colliders need not be
    // in the simulation.
    static bool stillThere(Collider& c, bool requireWorld) {
        return c.alive() && (!requireWorld || c.inWorld());
    }

    static void deliverTriggerSide(TriggerPhase phase, Collider& self, Collider& other,
                                   bool requireWorld) {
        Ref<Collider> selfRef(&self), otherRef(&other);
        for (const Ref<Component>& r : listeners(self)) {
            // Checked again before each callback, as the last one may have destroyed or disabled a
            // side. The references are tested first, because self and other must not be read once
            // their object is gone.
            if (!selfRef || !otherRef || !stillThere(self, requireWorld) ||
                !stillThere(other, requireWorld))
                return;
            Component* comp = r.get();
            if (!comp || !comp->enabled()) continue;
            switch (phase) {
                case TriggerPhase::Enter:
                    comp->OnTriggerEnter(other);
                    break;
                case TriggerPhase::Stay:
                    comp->OnTriggerStay(other);
                    break;
                case TriggerPhase::Exit:
                    comp->OnTriggerExit(other);
                    break;
            }
        }
    }

    static void deliverTriggerBoth(TriggerPhase phase, Collider& a, Collider& b,
                                   bool requireWorld) {
        Ref<Collider> ra(&a), rb(&b);
        deliverTriggerSide(phase, a, b, requireWorld);
        // The callbacks of the first side may have destroyed either collider, in which case the
        // second side is not told.
        if (ra && rb) deliverTriggerSide(phase, b, a, requireWorld);
    }

    // Describes the contact as self sees it. The other's body names the object if there is one. A
    // side without a body counts as still, so self moving at 5 along x against a wall gives (5, 0,
    // 0).
    static Collision collisionWith(Collider& other, Collider& self, Vec3 point,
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
        c.relativeVelocity = vs - vo;
        return c;
    }

    static void deliverContactSide(Collider& self, Collider& other, const Collision& info,
                                   bool requireWorld) {
        Ref<Collider> selfRef(&self), otherRef(&other);
        for (const Ref<Component>& r : listeners(self)) {
            if (!selfRef || !otherRef || !stillThere(self, requireWorld) ||
                !stillThere(other, requireWorld))
                return;
            Component* comp = r.get();
            if (!comp || !comp->enabled()) continue;
            comp->OnCollisionEnter(info);
        }
    }

    static void deliverContactBoth(Collider& a, Collider& b, Vec3 point, Vec3 normalOnB,
                                   bool requireWorld) {
        Ref<Collider> ra(&a), rb(&b);
        // Both views are made before the first delivery, so the second side gets the velocities
        // from before the first side's callbacks changed them.
        const Collision forA = collisionWith(b, a, point, normalOnB);
        const Collision forB = collisionWith(a, b, point, -normalOnB);
        deliverContactSide(a, b, forA, requireWorld);
        if (ra && rb) deliverContactSide(b, a, forB, requireWorld);
    }

    // ---- ray casts ----

    struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
        RayCallback(const PhysicsWorldState& w, const btVector3& from, const btVector3& to)
            : ClosestRayResultCallback(from, to), state(w) {}
        const PhysicsWorldState& state;
        bool hitTriggers = false;
        const BodyState* ignoreBody = nullptr;
        // Set along with each accepted hit; as Bullet reports closer and closer hits, the last one
        // stands.
        ColliderState* hitCollider = nullptr;

        // Replaces Bullet's group and mask test for rays. It leaves out the ignored body with its
        // triggers, triggers unless asked for, and bodies without solids, whose placeholder would
        // otherwise be hit.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* own = static_cast<const ObjectOwner*>(obj->getUserPointer());
            if (!own) return false;
            if (ignoreBody && own->body == ignoreBody) return false;
            if (own->collider && own->collider->trigger && !hitTriggers) return false;
            if (!own->collider && own->body && own->body->empty) return false;
            return true;
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                                 bool normalInWorldSpace) override {
            // For a compound Bullet reports the child's index in this field. For a terrain it
            // names a triangle, which colliderFor does not look at.
            const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderState* c = state.colliderFor(r.m_collisionObject, index);
            // Returning the fraction unchanged makes Bullet carry on as if this hit had not
            // happened.
            if (!c) return m_closestHitFraction;
            if (!c->isTerrain) {
                // A ray that starts inside a box does not see that box.
                btTransform frame;
                // The box's frame comes from its own object or, for part of a body, from the
                // body's pose and the child's place in it.
                if (c->object)
                    frame = c->object->getWorldTransform();
                else
                    frame = r.m_collisionObject->getWorldTransform() *
                            c->body->compound.getChildTransform(c->childIndex);
                // In the box's own axes a start at (0.5, 0, 0) lies within half extents of 1, so
                // that box is skipped. A start exactly on a face counts as inside.
                const btVector3 local = frame.invXform(m_rayFromWorld);
                const btVector3 he =
                    static_cast<const btBoxShape*>(c->shape.get())->getHalfExtentsWithMargin();
                if (std::fabs(local.x()) <= he.x() && std::fabs(local.y()) <= he.y() &&
                    std::fabs(local.z()) <= he.z())
                    return m_closestHitFraction;
            }
            hitCollider = c;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };

    // Runs the ray and leaves the details in cb; the result is true only if a hit was also traced
    // to a collider.
    bool cast(const btVector3& from, const btVector3& to, bool triggers, const BodyState* ignore,
              RayCallback& cb) const {
        cb.hitTriggers = triggers;
        cb.ignoreBody = ignore;
        world.rayTest(from, to, cb);
        return cb.hasHit() && cb.hitCollider;
    }
};

// ------------------------------------------------------------------------------------ Collider

namespace {
// Null while the engine has no physics world. Components enabled in that time are attached later
// by the PhysicsWorld constructor.
PhysicsWorldState* worldOf(const Component& c) {
    PhysicsWorld* w = c.engine().service<PhysicsWorld>();
    return w ? &w->state() : nullptr;
}
}  // namespace

// The copy starts without a state and joins the world through its own OnEnable.
Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

// A collider destroyed while still attached has to leave here, or the world would keep a pointer
// to it.
Collider::~Collider() {
    if (state_) state_->world->detach(*this);
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    // A trigger has an object of its own and a solid may be part of a compound, so switching means
    // building anew.
    if (state_) state_->world->rebuild(*this);
}

// The nearest Rigidbody upwards, attached or not; ownerBodyOf by contrast counts attached ones
// alone.
Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().getComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    if (auto* w = worldOf(*this)) w->attach(*this);
}

void Collider::OnDisable() {
    if (state_) state_->world->detach(*this);
}

// For a solid box on a body this remakes the whole compound and, unless one was set, its centre of
// mass.
void Collider::shapeChanged() {
    if (state_) state_->world->rebuild(*this);
}

BoxCollider::BoxCollider(Vec3 center, Vec3 size, bool trigger)
    : Collider(trigger), center_(center), size_(size) {}

void BoxCollider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(Vec3 s) {
    size_ = s;
    shapeChanged();
}

void BoxCollider::Describe(ClassBuilder<BoxCollider>&) {}

// Looked up on each call, so a Terrain added after the collider is found by the next syncAll.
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
      centerOfMassSet_(other.centerOfMassSet_) {}

// Detaching also hands the colliders below on, so none keeps a link to the freed body.
Rigidbody::~Rigidbody() {
    if (state_) state_->world->detachBody(*this);
}

void Rigidbody::setMass(float kg) {
    // Zero, negative, infinite and NaN masses all become 0.001: setMass(-5) stores 0.001.
    mass_ = std::isfinite(kg) && kg > 0 ? kg : 1e-3f;
    if (state_) state_->world->refreshBody(*state_);
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    if (!state_) return;
    BodyState& b = *state_;
    if (kinematic) {
        // Bullet will now read the motion state, so it gets the present pose and the body does not
        // jump on becoming kinematic.
        b.motion.setWorldTransform(b.rb->getWorldTransform());
    } else {
        // Picks up where the transform put it.
        b.seenVersion = ~std::uint64_t{0};
    }
    b.world->refreshBody(b);
}

void Rigidbody::setUseGravity(bool g) {
    useGravity_ = g;
    // Gravity does not decide which set Bullet keeps the body in, so the body can stay in the
    // world.
    if (state_) state_->world->applyMassProps(*state_);
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (state_) {
        // Also strips the speed along newly frozen axes; the other branch does the same for the
        // stored velocities of a detached body.
        state_->world->applyMassProps(*state_);
    } else {
        auto zero = [c](RigidbodyConstraints f, float v) { return hasFlag(c, f) ? 0.f : v; };
        velocity_ = {zero(RigidbodyConstraints::FreezePositionX, velocity_.x),
                     zero(RigidbodyConstraints::FreezePositionY, velocity_.y),
                     zero(RigidbodyConstraints::FreezePositionZ, velocity_.z)};
        angularVelocity_ = {zero(RigidbodyConstraints::FreezeRotationX, angularVelocity_.x),
                            zero(RigidbodyConstraints::FreezeRotationY, angularVelocity_.y),
                            zero(RigidbodyConstraints::FreezeRotationZ, angularVelocity_.z)};
    }
}

// While attached this is the centre in use, worked out from the boxes if none was set; otherwise
// it is the stored field.
Vec3 Rigidbody::centerOfMass() const {
    if (state_) return state_->com;
    return centerOfMass_;
}

void Rigidbody::setCenterOfMass(Vec3 local) {
    centerOfMass_ = local;
    centerOfMassSet_ = true;
    // Every child is placed relative to the centre of mass, so moving it means placing them all
    // again.
    if (state_) state_->world->rebuildBody(*state_);
}

void Rigidbody::resetCenterOfMass() {
    centerOfMassSet_ = false;
    if (state_) state_->world->rebuildBody(*state_);
}

// While attached Bullet holds the true value; the field only bridges the time outside the world.
Vec3 Rigidbody::velocity() const {
    return state_ ? fromBt(state_->rb->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (state_) {
        // Ignored for an attached kinematic body. The factor takes out frozen axes, so a frozen X
        // turns (1, 2, 3) into (0, 2, 3).
        if (!kinematic_) state_->rb->setLinearVelocity(toBt(v) * state_->rb->getLinearFactor());
    } else {
        velocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    return state_ ? fromBt(state_->rb->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (state_) {
        // The same rules as for setVelocity, with the rotation constraints as the factor.
        if (!kinematic_) state_->rb->setAngularVelocity(toBt(w) * state_->rb->getAngularFactor());
    } else {
        angularVelocity_ = w;
    }
}

// Dropped silently while detached or kinematic. Bullet clears forces after stepping, so a lasting
// push has to be applied before each step.
void Rigidbody::addForce(Vec3 force) {
    if (state_ && !kinematic_) state_->rb->applyCentralForce(toBt(force));
}

// Changes the velocity at once by impulse over mass: 10 on a body of 5 kg adds 2.
void Rigidbody::addImpulse(Vec3 impulse) {
    if (state_ && !kinematic_) state_->rb->applyCentralImpulse(toBt(impulse));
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
    // Bodies first, so colliders already live in the scene join their bodies.
    for (Component* c : engine_.allComponents())
        if (auto* rb = dynamic_cast<Rigidbody*>(c); rb && rb->isActiveAndEnabled())
            state_->attachBody(*rb);
    for (Component* c : engine_.allComponents())
        if (auto* col = dynamic_cast<Collider*>(c); col && col->isActiveAndEnabled())
            state_->attach(*col);
}

PhysicsWorld::~PhysicsWorld() {
    // Hooks hear first, while the Bullet world and its bodies are still whole. The list is copied
    // in case they remove themselves.
    for (auto* h : std::vector<bullet::StepHook*>(state_->hooks)) h->worldGone();
    // The loops below detach what is left, which clears each component's state_ so that none
    // points into a world that is gone.
    state_->hooks.clear();
    while (!state_->colliders.empty()) state_->detach(*state_->colliders.back()->collider);
    while (!state_->bodies.empty()) state_->detachBody(*state_->bodies.back()->body);
    while (!state_->colliders.empty()) state_->detach(*state_->colliders.back()->collider);
    engine_.removeModule(this);
    // Another world may have taken over the service by now, and it must keep it.
    if (engine_.service<PhysicsWorld>() == this) engine_.setService<PhysicsWorld>(nullptr);
}

Vec3 PhysicsWorld::gravity() const {
    return fromBt(state_->world.getGravity());
}

void PhysicsWorld::setGravity(Vec3 g) {
    state_->world.setGravity(toBt(g));
    // Bodies have Bullet's world gravity switched off and carry their own, so each has to be given
    // the new value.
    for (auto& b : state_->bodies) state_->applyMassProps(*b);
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit,
                           QueryTriggers triggers) const {
    const Vec3 dir = direction.normalized();
    // A direction without length, or a distance that is zero, negative or NaN, hits nothing.
    if (dir.length() == 0.f || !(maxDistance > 0.f)) return false;
    // An infinite maxDistance becomes 10000, and the fraction below is taken of this shortened
    // length.
    const float length = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    PhysicsWorldState::RayCallback cb(*state_, from, to);
    if (!state_->cast(from, to, triggers == QueryTriggers::Collide, nullptr, cb)) return false;
    if (hit) {
        hit->collider = cb.hitCollider->collider;
        // Null for terrain and for colliders that belong to no body.
        hit->rigidbody = cb.hitCollider->body ? cb.hitCollider->body->body : nullptr;
        hit->point = fromBt(cb.m_hitPointWorld);
        hit->normal = fromBt(cb.m_hitNormalWorld).normalized();
        // Bullet gives the hit as a share of the ray: 0.25 of a length of 200 is 50.
        hit->distance = static_cast<float>(cb.m_closestHitFraction) * length;
    }
    return true;
}

// Delivers an event by hand to both sides, without asking for either collider to be in the
// simulation and without touching the stored pairs.
void PhysicsWorld::deliverTrigger(TriggerPhase phase, Collider& a, Collider& b) {
    PhysicsWorldState::deliverTriggerBoth(phase, a, b, false);
}

void PhysicsWorld::deliverContact(Collider& a, Collider& b, Vec3 point) {
    // No measured contact exists here, so the line between the two objects' positions, from b
    // towards a, serves as the normal.
    const Vec3 normal = (a.transform().position() - b.transform().position()).normalized();
    PhysicsWorldState::deliverContactBoth(a, b, point, normal, false);
}

// Rays see the poses Bullet holds. Transforms moved since the last step count in a raycast only
// after this call or another step.
void PhysicsWorld::sync() {
    state_->syncAll();
}

void PhysicsWorld::fixedStep(float dt) {
    state_->step(dt);
}

void PhysicsWorld::sceneUnloading() {
    // The scene's components leave one by one as they are disabled; pairs naming them go too.
    state_->triggerPairs.clear();
    // No exits are reported for the cleared pairs, and an overlap that outlasts the unloading
    // starts with an enter again at the next step.
    state_->contactPairs.clear();
}

// ------------------------------------------------------------------------------ Bullet access

namespace bullet {

btDiscreteDynamicsWorld& dynamicsWorld(PhysicsWorld& world) {
    return world.state().world;
}

void addHook(PhysicsWorld& world, StepHook* hook) {
    auto& hooks = world.state().hooks;
    // A hook added twice would be called twice in each step, so a repeat is ignored.
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void removeHook(PhysicsWorld& world, StepHook* hook) {
    auto& hooks = world.state().hooks;
    hooks.erase(std::remove(hooks.begin(), hooks.end(), hook), hooks.end());
}

btRigidBody* rigidBodyOf(const Rigidbody& body) {
    return PhysicsWorldState::rigidOf(body);
}

// From the object's origin to the frame of Bullet's body: same rotation, shifted by the scaled
// centre of mass. A com of (0, 0.5, 0) at scale 2 gives (0, 1, 0).
btTransform objectToBodyOffset(const Rigidbody& body) {
    const Vec3 com = body.centerOfMass();
    return btTransform(btQuaternion::getIdentity(),
                       toBt(scale(body.transform().lossyScale(), com)));
}

// Finds the nearest solid hit between two points; triggers are passed through. If ignore belongs
// to a body, all of that body's colliders are skipped. A static object has no body, so naming one
// skips nothing.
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
    // Borrowed from the world: a static collider gets a new object when it is rebuilt, so the
    // pointer should not be kept for long.
    hit.object = cb.m_collisionObject;
    return true;
}

}  // namespace bullet

}  // namespace gw
