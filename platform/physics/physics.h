// Rigid bodies, box and terrain colliders, triggers, contacts and ray casts.
//
// The world steps with the engine's fixed steps (after the components' FixedUpdate). Each step:
// moved transforms teleport their bodies and static colliders, kinematic bodies take their
// transform's pose, the simulation advances, dynamic bodies write their pose back to their
// transform, and then trigger and contact callbacks are delivered.
//
// Who takes part: a collider takes part while its component is enabled on an object active in
// the hierarchy. A body's shape is made of the box colliders on its object and on those
// descendants that have no body of their own; a collider with no body above it is static.
//
// Callbacks: a pair is reported only when at least one side belongs to a body (two static
// colliders never report). A trigger pair (either side a trigger) gives OnTriggerEnter once,
// OnTriggerStay at every step while they overlap, and OnTriggerExit once. Two solid colliders
// touching give OnCollisionEnter once per touch. Each callback goes to the enabled components
// of the collider's own object and, when the collider belongs to a body on an object higher up,
// to the enabled components of the body's object too; both sides of the pair are told, each
// with the other collider. A collider that leaves the world (its object hidden, the component
// disabled or destroyed) ends its pairs silently: no exit is delivered for them, so no callback
// ever names a collider that is gone. When it comes back and still overlaps, enter is reported
// again.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/objects.h"

namespace gw {

class Rigidbody;
class PhysicsWorld;
class Terrain;
struct PhysicsWorldState;
struct ColliderState;
struct BodyState;

// Axes a body may not move or turn along (world axes).
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool hasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) ==
           static_cast<unsigned>(flag);
}

// What a callback and a ray cast name: one collider of the world.
class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;

    // A trigger reports overlaps and does not push. Switching takes effect at the next step.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);

    // Off: the collider passes through terrain colliders (no contacts, no pushing, no trigger
    // reports with the terrain) and meets everything else as before; ray casts still hit it.
    // For parts that the game keeps off the ground by other means. On by default.
    bool touchesTerrain() const { return touchesTerrain_; }
    void setTouchesTerrain(bool touches);

    // On: a solid box meets terrain colliders by a few plane tests (its corners under the ground,
    // its edges across the ground's ridges, the ground's corners inside it) instead of Bullet's
    // general test against each triangle under it: far cheaper, and as good for a loose box
    // lying or sliding on the ground. Off by default.
    bool simpleGroundContact() const { return simpleGroundContact_; }
    void setSimpleGroundContact(bool simple);

    // The body this collider belongs to: on its own object or the nearest ancestor with one.
    Rigidbody* attachedRigidbody() const;
    // Taking part in the world right now.
    bool inWorld() const { return state_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Collider(bool trigger) : isTrigger_(trigger) {}
    // Something about the shape changed (size, centre): the world rebuilds it before the next step.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldState;
    bool isTrigger_ = false;
    bool touchesTerrain_ = true;
    bool simpleGroundContact_ = false;
    ColliderState* state_ = nullptr;  // owned by the world while in it
};

// What a box collider is made with: `BoxColliderDef{.size = {2, 1, 5}, .trigger = true}`.
struct BoxColliderDef {
    Vec3 center = {};         // in its object's space
    Vec3 size = Vec3::one();  // scaled by the object's scale
    bool trigger = false;     // reports overlaps instead of pushing
};

// An oriented box in its object's space (scaled by the object's scale).
class BoxCollider : public Collider {
    GW_COMPONENT(BoxCollider)
public:
    BoxCollider() = default;
    explicit BoxCollider(const BoxColliderDef& def);

    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);

    static void Describe(ClassBuilder<BoxCollider>& c);

private:
    Vec3 center_;
    Vec3 size_ = Vec3::one();
};

// The collider of the Terrain on the same object; it reads the terrain's own heights, so every
// height edit is felt at once. Bodies over an edited block wake at the next step and meet the
// new surface there: they fall onto ground dug away under them and are pushed out of ground
// raised into them.
class TerrainCollider : public Collider {
    GW_COMPONENT(TerrainCollider)
public:
    TerrainCollider() = default;
    Terrain* terrain() const;
};

// A dynamic or kinematic body. Its pose is its object's transform.
class Rigidbody final : public Component {
    GW_COMPONENT(Rigidbody)
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float kg);
    // Kinematic bodies are moved by their transform only and push dynamic bodies out of the way.
    bool isKinematic() const { return kinematic_; }
    void setIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g);
    RigidbodyConstraints constraints() const { return constraints_; }
    // Freezing also stops the body: the frozen parts of its velocity are zeroed.
    void setConstraints(RigidbodyConstraints c);

    // In the body's local space. Until set it is the volume centre of the body's solid
    // colliders (the object's origin when it has none); once set it stays where it was put.
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(Vec3 w);
    // Magnitude of velocity(), metres per second.
    float speed() const { return velocity().length(); }

    void addForce(Vec3 force);
    void addImpulse(Vec3 impulse);
    // A force applied at a world point for the next step: it pushes and turns the body.
    void addForceAtPosition(Vec3 force, Vec3 worldPoint);
    // The velocity of the body's material at a world point, turning included (metres per
    // second); zero for a kinematic body or one out of the world.
    Vec3 pointVelocity(Vec3 worldPoint) const;

    bool inWorld() const { return state_ != nullptr; }

    // Off by default: the body never sleeps. On: once a dynamic body has lain still for a
    // while (alone, or with everything near it still too) it sleeps, costing next to nothing
    // and keeping its pose, until a moving body comes near, the ground under it is edited, or
    // the game moves it, sets its velocity or pushes it.
    bool sleepsAtRest() const { return sleepsAtRest_; }
    void setSleepsAtRest(bool sleeps);
    bool isSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(ClassBuilder<Rigidbody>& c);

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldState;
    void wake();
    float mass_ = 1;
    bool kinematic_ = false;
    bool useGravity_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    Vec3 centerOfMass_;
    bool centerOfMassSet_ = false;
    bool sleepsAtRest_ = false;
    // Kept while out of the world so a body shown again keeps what was written to it.
    Vec3 velocity_, angularVelocity_;
    BodyState* state_ = nullptr;
};

// What a contact callback receives about the other side.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other body's object, or the collider's own without one
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if any
    Vec3 point;                        // a contact point, world space
    Vec3 normal;                       // pointing from the other side towards this one
    Vec3 relativeVelocity;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the hit collider's body, if any
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    // The hit collider's own object.
    GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
};

// How deep two boxes reach into each other, each where its transform puts it now (moved since
// the last step or not, in the world or not): the shortest way apart, in metres; 0 when apart or
// only touching. For the game's own checks before it leaves a part it moves where it put it.
float penetration(const BoxCollider& a, const BoxCollider& b);

enum class TriggerPhase { Enter, Stay, Exit };
enum class QueryTriggers { Ignore, Collide };

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// One simulation per engine. Construct it next to the engine (it registers itself as the
// engine's PhysicsWorld service and as a stepped module) and let it go before or after the
// engine; either order is safe.
class PhysicsWorld : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // The closest collider along the ray. Unlimited by default. Colliders that contain the
    // origin are not hit (a probe inside a box sees past it); the terrain is hit from below
    // as well as from above. Triggers are skipped unless asked for.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                 RaycastHit* hit = nullptr, QueryTriggers triggers = QueryTriggers::Ignore) const;

    // Brings the world in line with the scene (moved transforms, changed shapes) without
    // stepping; ray casts made between steps see moved objects after this.
    void sync();

    // EngineModule
    void fixedStep(float dt) override;
    void sceneUnloading() override;
    // Every scene starts a fresh simulation (see physics.cpp).
    void sceneUnloaded() override;

    Engine& engine() const { return engine_; }
    // Bullet's own objects; for the platform's other pieces only.
    PhysicsWorldState& state() const { return *state_; }

private:
    // Every active and enabled body, then collider, of the engine joins the world.
    void joinLiveComponents();
    // Everything leaves the world; step hooks are told the world is gone.
    void leaveAll();

    Engine& engine_;
    std::unique_ptr<PhysicsWorldState> state_;
};

}  // namespace gw
