// The physics world's private state: what the world keeps for each collider and body, and the
// operations its pieces share. Only the engine's physics sources include this header.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

#include "platform/physics/internal/box_ground.h"
#include "platform/physics/internal/physics_bullet.h"
#include "platform/physics/internal/ray_broadphase.h"
#include "platform/terrain.h"

namespace gw {

// Static colliders meet only bodies; bodies meet everything.
inline constexpr int kStaticGroup = 1;
inline constexpr int kBodyGroup = 2;
// The longest ray: far beyond any site, short enough to keep hit points precise.
inline constexpr float kMaxRayLength = 10000.f;
// Solid colliders closer than this count as touching.
inline constexpr btScalar kTouchDistance = 0.01f;
// A body that may sleep does so once it has moved slower than this, and turned slower than
// kSleepTurn, for kRestBeforeSleep: it lies still, bar the solver's jitter.
inline constexpr btScalar kSleepSpeed = 0.1f;       // metres per second
inline constexpr btScalar kSleepTurn = 0.2f;        // radians per second
inline constexpr btScalar kRestBeforeSleep = 0.5f;  // seconds

struct BodyState;

// Who a Bullet object stands for: a body (its solid colliders by child index) or one collider.
struct ObjectOwner {
    BodyState* body = nullptr;
    ColliderState* collider = nullptr;
};

struct ColliderState {
    PhysicsWorldState* world = nullptr;
    Collider* collider = nullptr;
    std::uint64_t serial = 0;
    BodyState* body = nullptr;  // the body it belongs to, if any
    bool trigger = false;       // as built
    bool isTerrain = false;
    bool passesTerrain = false;  // as built: meets no terrain collider
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject>
        object;  // own object (static or trigger); null in a compound
    ObjectOwner owner;
    int childIndex = -1;
    std::uint64_t seenVersion = ~std::uint64_t{0};
    // The engine's parents version and the world's bodies version when `body` was last found
    // to be its owner: until either grows, moving cannot change the owner.
    std::uint64_t ownerParents = ~std::uint64_t{0};
    std::uint64_t ownerBodies = ~std::uint64_t{0};
    std::uint64_t terrainLayout = ~std::uint64_t{0};
    std::shared_ptr<TerrainData> terrainData;  // kept alive while the shape reads it
    // Where the world keeps it, so that leaving costs the same however many others there are.
    std::list<std::unique_ptr<ColliderState>>::iterator slot;

    // A terrain's height edits since the world last looked, as cell rectangles; a few are kept
    // apart (separate digs stay separate), beyond that they merge.
    struct HeightEdits final : HeightEditListener {
        static constexpr std::size_t kKept = 8;
        std::vector<DirtyRect> cells;
        void heightsEdited(const DirtyRect& edited) override;
    } heightEdits;

    void watchTerrain(std::shared_ptr<TerrainData> data) {
        releaseTerrain();
        terrainData = std::move(data);
        if (terrainData) terrainData->addHeightListener(&heightEdits);
    }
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

struct BodyState {
    PhysicsWorldState* world = nullptr;
    Rigidbody* body = nullptr;
    btCompoundShape compound{false};
    btSphereShape placeholder{0.01f};
    btDefaultMotionState motion;
    std::unique_ptr<btRigidBody> rb;
    ObjectOwner owner;
    std::vector<ColliderState*> members;  // solid and trigger
    std::vector<ColliderState*> solids;   // in compound child order
    Vec3 com;                             // local centre of mass in use
    std::uint64_t seenVersion = ~std::uint64_t{0};
    bool empty = true;           // no solid collider: takes part in nothing
    bool passesTerrain = false;  // every solid collider passes through the terrain
    // The compound's bounds were last worked out from its parts where they stand now (building
    // the compound only widens them): until a part moves or the compound is rebuilt, working
    // them out again gives the same.
    bool boundsOfParts = false;
    std::list<std::unique_ptr<BodyState>>::iterator slot;
};

struct PairKey {
    std::uint64_t a, b;
    friend bool operator<(const PairKey& x, const PairKey& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    }
};
struct PairInfo {
    Collider* a = nullptr;  // the lower serial
    Collider* b = nullptr;
    Vec3 point;
    Vec3 normalOnB;  // from b towards a
};

struct PhysicsWorldState {
    class Filter : public btOverlapFilterCallback {
    public:
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            auto* o0 = static_cast<const ObjectOwner*>(
                static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
            auto* o1 = static_cast<const ObjectOwner*>(
                static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
            if (!o0 || !o1) return false;
            // A body's own colliders never meet each other.
            if (o0->body && o0->body == o1->body) return false;
            return !(isTerrain(*o0) && passesTerrain(*o1)) &&
                   !(isTerrain(*o1) && passesTerrain(*o0));
        }
        static bool isTerrain(const ObjectOwner& o) { return o.collider && o.collider->isTerrain; }
        static bool passesTerrain(const ObjectOwner& o) {
            return o.collider ? o.collider->passesTerrain : o.body && o.body->passesTerrain;
        }
    };
    // A body's solid part that passes through the terrain carries this mark on its shape, for
    // the compound's test of each part against the other side.
    static constexpr int kPassesTerrainMark = 1;
    // A solid box that meets the terrain by BoxGroundAlgorithm carries this one.
    static constexpr int kBoxGroundMark = 2;
    static bool partsMeet(const btCollisionShape* other, const btCollisionShape* part);

    explicit PhysicsWorldState(PhysicsWorld& w)
        : owner(w),
          boxGround(
              config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE),
              kBoxGroundMark),
          dispatcher(&config),
          world(&dispatcher, &broadphase, &solver, &config) {
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE,
                                               &boxGround);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
        // Bullet keeps this hook for the whole process; every world wants the same one, so it
        // is set once, and worlds on other threads never write it while one reads it.
        [[maybe_unused]] static const bool hooked = [] {
            gCompoundChildShapePairCallback = &partsMeet;
            return true;
        }();
    }

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    bullet::BoxGroundCreateFunc boxGround;
    btCollisionDispatcher dispatcher;
    bullet::RayBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    Filter filter;

    // In the order they joined; lists, so that one leaving neither searches nor shifts the rest.
    std::list<std::unique_ptr<ColliderState>> colliders;
    std::list<std::unique_ptr<BodyState>> bodies;
    std::vector<bullet::StepHook*> hooks;
    std::uint64_t nextSerial = 1;
    std::uint64_t bodiesVersion = 0;  // grows whenever a body joins or leaves
    std::map<PairKey, PairInfo> triggerPairs, contactPairs;
    bool stepping = false;

    static btRigidBody* rigidOf(const Rigidbody& r) {
        return r.state_ ? r.state_->rb.get() : nullptr;
    }

    template <class T>
    static void eraseOwned(std::list<std::unique_ptr<T>>& list, T* p) {
        list.erase(p->slot);
    }

    // ---- membership and bodies (physics_bodies.cpp)

    static BodyState* ownerBodyOf(const Collider& c);
    // Whether the collider still belongs to the body it was built under; asks ownerBodyOf only
    // after some object changed parent or some body joined or left.
    bool ownerStillHolds(ColliderState& s);
    void attach(Collider& c);
    void detach(Collider& c);
    // Re-reads what the collider is (trigger flag, shape, owner) and rebuilds it.
    void rebuild(Collider& c);
    void forgetPairs(std::uint64_t serial);
    void attachBody(Rigidbody& r);
    void detachBody(Rigidbody& r);
    void addBodyToWorld(BodyState& b);
    // Whether Bullet may let the body sleep: only a dynamic body that asked for it.
    static void applyActivation(BodyState& b);
    // A sleeping body takes part again at once (something moved it or pushes it).
    static void wake(BodyState& b);
    // Changing kinematic or mass needs the body out of the world and back.
    void refreshBody(BodyState& b);

    // ---- shapes and mass (physics_shapes.cpp)

    // The collider's shape frame in the world.
    static btTransform colliderWorld(const ColliderState& s);
    bool makeShape(ColliderState& s);
    void build(ColliderState& s, BodyState* body);
    void unbuild(ColliderState& s);
    Vec3 autoCenterOfMass(const BodyState& b) const;
    btTransform bodyWorld(const BodyState& b) const;
    void rebuildBody(BodyState& b);
    void applyMassProps(BodyState& b);

    // ---- stepping, pairs and their delivery (physics_pairs.cpp)

    void syncAll();
    void writeBack();
    // Bodies that may sleep and have rested long enough ask for it (sooner than Bullet's own
    // 2 s); their island sleeps once everything in it asks too.
    void askRestedBodiesToSleep();
    ColliderState* colliderFor(const btCollisionObject* o, int index) const;
    // Records the pair of c0 and c1 once; n01 points from c1 towards c0.
    static void record(std::map<PairKey, PairInfo>& out, const ColliderState& c0,
                       const ColliderState& c1, const btVector3& on0, const btVector3& on1,
                       const btVector3& n01);
    void collectPairs(std::map<PairKey, PairInfo>& triggers, std::map<PairKey, PairInfo>& contacts);

    struct Pending {
        enum Kind { Enter, Stay, Exit, Contact } kind;
        Ref<Collider> a, b;
        Vec3 point, normalOnB;
    };

    void step(float dt);

    // The enabled components that hear about a collider: its object's, then its body's object's.
    static std::vector<Ref<Component>> listeners(Collider& c);
    static bool stillThere(Collider& c, bool requireWorld);
    // Runs `deliver` on each enabled listener of `self`, stopping as soon as either collider is
    // destroyed or leaves the world (when `requireWorld`) under a listener's feet.
    template <class Deliver>
    static void forEachListener(Collider& self, Collider& other, bool requireWorld,
                                Deliver deliver);
    static void deliverTriggerSide(TriggerPhase phase, Collider& self, Collider& other,
                                   bool requireWorld);
    static void deliverTriggerBoth(TriggerPhase phase, Collider& a, Collider& b, bool requireWorld);
    static Collision collisionWith(Collider& other, Collider& self, Vec3 point,
                                   Vec3 normalTowardsSelf);
    static void deliverContactSide(Collider& self, Collider& other, const Collision& info,
                                   bool requireWorld);
    static void deliverContactBoth(Collider& a, Collider& b, Vec3 point, Vec3 normalOnB,
                                   bool requireWorld);

    // ---- terrain coupling (physics_terrain.cpp)

    // A pair's manifold keeps its contact points from step to step, and as the terrain never
    // moves, points on ground an edit has since lowered keep holding up what rested there (and a
    // sleeping body never looks again). So the pairs of the terrain with the bodies over the
    // edited cells start afresh and those bodies wake: they fall onto the new surface, or are
    // pushed out of ground raised into them. The cost is that of the block's neighbourhood.
    void settleOnEdits(ColliderState& s);
    // Whether a box that meets none of the terrain's triangles lies wholly under its surface:
    // then its centre is under the surface too.
    static bool underSurface(const btCollisionObject& box, const ColliderState& ground);
    // A trigger box against the terrain. The terrain is solid below its surface, but Bullet
    // meets the box with the surface's triangles only, and the pair's manifold keeps the points
    // it found earlier: refreshed along the normal of a triangle the box has since left, or
    // over ground dug away since, a point's depth can stay negative for as long as the box
    // stays within the terrain's bounds. So only this step's points count (the manifold is
    // emptied for the next step; a trigger pair has no solver to feed), and a box under the
    // surface that meets no triangle counts by where its centre is.
    static void collectTerrainTrigger(std::map<PairKey, PairInfo>& triggers,
                                      btPersistentManifold& m, const ColliderState& c0,
                                      const ColliderState& c1);

    // ---- ray casts (physics_queries.cpp)

    struct RayCallback;
    bool cast(const btVector3& from, const btVector3& to, bool triggers, const BodyState* ignore,
              RayCallback& cb) const;
};

}  // namespace gw
