#include "platform/vehicle_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/class_wide.h"
#include "platform/input.h"
#include "platform/internal/physics_bullet.h"
#include "platform/physics.h"
#include "platform/terrain.h"
#include "platform/ui.h"

namespace gw {

using bullet::fromBt;
using bullet::toBt;

namespace {

// Below this forward speed (m/s) the vehicle counts as standing: a reverse demand stops
// braking and engages reverse, and no demand puts the gearbox in neutral.
constexpr float kStandstill = 0.5f;
constexpr int kReverseGear = 0;
constexpr int kNeutralGear = 1;
constexpr int kFirstGear = 2;

// The wheel rays see solid colliders only, never the vehicle's own.
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(const PhysicsWorld& world, const btCollisionObject* chassis)
        : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        bullet::SegmentHit hit;
        if (!bullet::castSegment(world_, from, to, chassis_, hit)) return nullptr;
        result.m_hitPointInWorld = hit.point;
        result.m_hitNormalInWorld = hit.normal.normalized();
        result.m_distFraction = hit.fraction;
        return const_cast<btCollisionObject*>(hit.object);
    }

private:
    const PhysicsWorld& world_;
    const btCollisionObject* chassis_;
};

// Bullet's raycast vehicle, whose wheel rays of one step share one walk of the broadphase: a
// region around them is open while the vehicle updates (nothing in the world moves meanwhile).
class WheelRayVehicle final : public btRaycastVehicle {
public:
    WheelRayVehicle(const btVehicleTuning& tuning, btRigidBody* chassis,
                    btVehicleRaycaster* raycaster, PhysicsWorld& world)
        : btRaycastVehicle(tuning, chassis, raycaster), world_(world) {}

    void updateAction(btCollisionWorld* collisionWorld, btScalar step) override {
        if (getNumWheels() == 0) {
            btRaycastVehicle::updateAction(collisionWorld, step);
            return;
        }
        btVector3 lo, hi;
        wheelRays(lo, hi);
        bullet::RayRegion region(world_, lo, hi);
        btRaycastVehicle::updateAction(collisionWorld, step);
    }

private:
    // Where this step's wheel rays run: from each wheel's mount down its suspension and radius,
    // as btRaycastVehicle::rayCast places them (the chassis stands still until they are cast).
    void wheelRays(btVector3& lo, btVector3& hi) const {
        const btTransform chassis = getChassisWorldTransform();
        for (int i = 0; i < getNumWheels(); ++i) {
            const btWheelInfo& w = getWheelInfo(i);
            const btVector3 from = chassis(w.m_chassisConnectionPointCS);
            const btVector3 down = chassis.getBasis() * w.m_wheelDirectionCS;
            const btVector3 to = from + down * (w.getSuspensionRestLength() + w.m_wheelsRadius);
            bullet::RayRegion::addSegment(from, to, lo, hi, i == 0);
        }
    }

    PhysicsWorld& world_;
};

Quat lookRotation(Vec3 forward) {
    const Vec3 f = forward.normalized();
    if (f.length() == 0.f) return Quat::identity();
    const float yaw = std::atan2(f.x, f.z) * kRad2Deg;
    const float pitch = -std::asin(clampf(f.y, -1, 1)) * kRad2Deg;
    return Quat::fromEuler({pitch, yaw, 0});
}

float yawOf(const Transform& t) {
    const Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

float lerpAngle(float from, float to, float t) {
    float delta = std::fmod(to - from + 540.f, 360.f) - 180.f;
    return from + delta * clampf(t, 0, 1);
}

// The tyres' rolling resistance against the chassis' travel, while a wheel stands on the ground.
void resistRolling(const WheeledVehicleController& car, btRigidBody& chassis) {
    if (car.rollingResistance <= 0 || chassis.getInvMass() <= 0) return;
    bool grounded = false;
    for (const Axle& a : car.axles)
        for (const Wheel* w : {&a.left, &a.right})
            if (const WheelCollider* wc = w->collider.get())
                grounded = grounded || wc->isGrounded();
    if (!grounded) return;
    const btVector3 v = chassis.getLinearVelocity();
    const float speed = static_cast<float>(v.length());
    if (speed < 1e-3f) return;
    // Eased in over the last half metre a second, so a standing truck is not pushed to and fro.
    const float weight = static_cast<float>(chassis.getGravity().length() / chassis.getInvMass());
    const float force = car.rollingResistance * weight * std::min(1.f, speed / 0.5f);
    chassis.applyCentralForce(-v / static_cast<btScalar>(speed) * static_cast<btScalar>(force));
}

}  // namespace

// The Bullet side of one controller: the raycast vehicle on the chassis body, built when the
// chassis is in the world and dropped when it leaves (or the world goes first).
struct VehicleState : bullet::StepHook {
    WheeledVehicleController& owner;
    PhysicsWorld* world = nullptr;
    btRigidBody* chassis = nullptr;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<WheelRayVehicle> vehicle;
    bool inAction = false;
    // What the vehicle was built from: a change rebuilds it.
    std::vector<const WheelCollider*> builtFrom;
    // Bullet wheel index -> index in wheels(). Indices, not pointers: the game may assign a
    // new axle list at any time, and the next step rebuilds from it.
    std::vector<std::size_t> slots;
    Vec3 builtCom;

    explicit VehicleState(WheeledVehicleController& o) : owner(o) {}
    ~VehicleState() override { release(); }

    void beforeStep(float) override {}
    void bodyGone(btRigidBody* body) override {
        if (body == chassis) dropVehicle();
    }
    void worldGone() override {
        dropVehicle();
        world = nullptr;
    }

    void release() {
        dropVehicle();
        if (world) bullet::removeHook(*world, this);
        world = nullptr;
    }

    void dropVehicle() {
        if (vehicle && inAction && world) bullet::dynamicsWorld(*world).removeAction(vehicle.get());
        inAction = false;
        vehicle.reset();
        raycaster.reset();
        chassis = nullptr;
        slots.clear();
        builtFrom.clear();
    }

    // The wheel behind Bullet wheel `i`, while the axle list still holds it.
    Wheel* wheelAt(int i) const {
        const std::size_t k = slots[static_cast<std::size_t>(i)];
        if (k / 2 >= owner.axles.size()) return nullptr;
        Axle& axle = owner.axles[k / 2];
        Wheel& w = k % 2 ? axle.right : axle.left;
        return w.collider.get() == builtFrom[k] ? &w : nullptr;
    }

    std::vector<const WheelCollider*> currentWheels() {
        std::vector<const WheelCollider*> out;
        for (Wheel* w : owner.wheels()) out.push_back(w->collider.get());
        return out;
    }

    // currentWheels() == builtFrom, without making the list (asked every step).
    bool builtFromCurrentWheels() const {
        if (builtFrom.size() != 2 * owner.axles.size()) return false;
        std::size_t k = 0;
        for (const Axle& a : owner.axles)
            for (const Wheel* w : {&a.left, &a.right})
                if (w->collider.get() != builtFrom[k++]) return false;
        return true;
    }

    // Brings the vehicle in line with the scene; false when there is nothing to drive.
    bool ensure() {
        PhysicsWorld* w = owner.engine().service<PhysicsWorld>();
        if (w != world) {
            release();
            world = w;
            if (world) bullet::addHook(*world, this);
        }
        if (!world) return false;
        Rigidbody* body = owner.gameObject().getComponentInParent<Rigidbody>();
        btRigidBody* rb = body ? bullet::rigidBodyOf(*body) : nullptr;
        if (!rb) {
            dropVehicle();
            return false;
        }
        if (rb != chassis || !builtFromCurrentWheels() || body->centerOfMass() != builtCom)
            build(*body, *rb);
        // A kinematic chassis is moved by its transform; the wheels must not push it (its mass
        // reads as infinite to the vehicle).
        const bool drive = !body->isKinematic();
        btDiscreteDynamicsWorld& dw = bullet::dynamicsWorld(*world);
        if (drive && !inAction) dw.addAction(vehicle.get());
        if (!drive && inAction) dw.removeAction(vehicle.get());
        inAction = drive;
        return true;
    }

    void build(Rigidbody& body, btRigidBody& rb) {
        dropVehicle();
        chassis = &rb;
        builtFrom = currentWheels();
        builtCom = body.centerOfMass();
        raycaster = std::make_unique<WheelRaycaster>(*world, &rb);
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle = std::make_unique<WheelRayVehicle>(tuning, &rb, raycaster.get(), *world);
        vehicle->setCoordinateSystem(0, 1, 2);
        const Transform& t = body.transform();
        const Quat inv = t.rotation().inverse();
        const Vec3 origin = t.transformPoint(body.centerOfMass());
        const float mass = body.mass();
        for (std::size_t k = 0; k < builtFrom.size(); ++k) {
            const WheelCollider* wc = builtFrom[k];
            if (!wc) continue;
            const Vec3 mount = inv * (wc->transform().position() - origin);
            tuning.m_suspensionStiffness = wc->suspensionStiffness;
            tuning.m_suspensionCompression = wc->dampingCompression;
            tuning.m_suspensionDamping = wc->dampingRelaxation;
            tuning.m_frictionSlip = wc->friction;
            tuning.m_maxSuspensionTravelCm = std::max(wc->suspensionDistance, 0.01f) * 100.f;
            // Room for landing hard: many times the vehicle's weight on one wheel.
            tuning.m_maxSuspensionForce = std::max(mass, 1.f) * 9.81f * 20.f;
            vehicle->addWheel(toBt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                              std::max(wc->suspensionDistance, 0.01f), std::max(wc->radius, 0.01f),
                              tuning, owner.axles[k / 2].steering);
            slots.push_back(k);
        }
        vehicle->resetSuspension();
        for (int i = 0; i < vehicle->getNumWheels(); ++i) vehicle->updateWheelTransform(i, false);
    }
};

bool VehicleKitSettings::useSteeringWheel = false;
GW_CLASS_WIDE(VehicleKitSettings::useSteeringWheel);
bool VehicleKitSettings::useAccelerometer = false;
GW_CLASS_WIDE(VehicleKitSettings::useAccelerometer);

// ------------------------------------------------------------------- WheeledVehicleController

WheeledVehicleController::WheeledVehicleController() : WheeledVehicleController(VehicleRecords{}) {}

WheeledVehicleController::WheeledVehicleController(VehicleRecords records)
    : inputs_(records.inputs ? std::move(records.inputs) : std::make_unique<InputRecord>()),
      lighting_(records.lighting ? std::move(records.lighting)
                                 : std::make_unique<LightingRecord>()) {}

WheeledVehicleController::WheeledVehicleController(const WheeledVehicleController& o)
    : Component(o),
      axles(o.axles),
      maxEngineTorque(o.maxEngineTorque),
      minRpm(o.minRpm),
      maxRpm(o.maxRpm),
      gearRatios(o.gearRatios),
      reverseRatio(o.reverseRatio),
      finalDrive(o.finalDrive),
      shiftUpRpm(o.shiftUpRpm),
      shiftDownRpm(o.shiftDownRpm),
      maxSpeed(o.maxSpeed),
      maxReverseSpeed(o.maxReverseSpeed),
      maxSteerAngle(o.maxSteerAngle),
      allWheelDrive(o.allWheelDrive),
      abs(o.abs),
      brake(o.brake),
      brakeTorque(o.brakeTorque),
      maxBrakeTorque(o.maxBrakeTorque),
      inputs_(o.inputs_->clone()),
      lighting_(o.lighting_->clone()) {}

WheeledVehicleController::~WheeledVehicleController() = default;

float WheeledVehicleController::speed() const {
    return std::fabs(forwardSpeed_);
}

float WheeledVehicleController::speedKmh() const {
    return speed() * 3.6f;
}

std::vector<Wheel*> WheeledVehicleController::wheels() {
    std::vector<Wheel*> out;
    for (auto& a : axles) {
        out.push_back(&a.left);
        out.push_back(&a.right);
    }
    return out;
}

void WheeledVehicleController::OnEnable() {
    ensureVehicle();
}

void WheeledVehicleController::OnDisable() {
    dropVehicle();
}

void WheeledVehicleController::FixedUpdate() {
    physicsStep(Time::kFixedDeltaTime);
}

void WheeledVehicleController::ensureVehicle() {
    if (!vehicle_) vehicle_ = std::make_unique<VehicleState>(*this);
    vehicle_->ensure();
}

void WheeledVehicleController::dropVehicle() {
    vehicle_.reset();
}

void WheeledVehicleController::physicsStep(float dt) {
    if (!vehicle_) vehicle_ = std::make_unique<VehicleState>(*this);
    const bool driving = vehicle_->ensure();
    readWheels();  // what the last step left
    if (driving) {
        const btVector3 v = vehicle_->chassis->getLinearVelocity();
        forwardSpeed_ = static_cast<float>(v.dot(toBt(transform().forward())));
    }
    if (gameObject().compareTag("Vehicle")) {
        // The game's stages may hide or destroy this vehicle; stop if so.
        Ref<Component> self(this);
        lighting_->Main(*this);
        if (!self || !isActiveAndEnabled()) return;
        inputs_->Main(*this);
        if (!self || !isActiveAndEnabled()) return;
    }
    // Without a chassis in a world the drive reports what it was last told.
    if (driving) applyDemands(dt);
}

float WheeledVehicleController::engineTorqueAt(float rpm) const {
    if (torqueCurve.empty()) return maxEngineTorque;
    if (rpm <= torqueCurve.front().x) return maxEngineTorque * torqueCurve.front().y;
    for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
        const Vec2 a = torqueCurve[i - 1], b = torqueCurve[i];
        if (rpm <= b.x) {
            const float t = b.x > a.x ? (rpm - a.x) / (b.x - a.x) : 1.f;
            return maxEngineTorque * lerpf(a.y, b.y, t);
        }
    }
    return maxEngineTorque * torqueCurve.back().y;
}

float WheeledVehicleController::totalRatio() const {
    if (gear_ == kReverseGear) return reverseRatio * finalDrive;
    const int index = gear_ - kFirstGear;
    if (index < 0 || gearRatios.empty()) return 0;
    const auto i =
        static_cast<std::size_t>(std::min(index, static_cast<int>(gearRatios.size()) - 1));
    return gearRatios[i] * finalDrive;
}

void WheeledVehicleController::applyDemands(float dt) {
    const InputRecord& in = *inputs_;
    const float y = std::isfinite(in.yAxis) ? clampf(in.yAxis, -1, 1) : 0.f;
    const float x = std::isfinite(in.xAxis) ? clampf(in.xAxis, -1, 1) : 0.f;
    const float fs = forwardSpeed_;

    // Gear choice: a demand against the rolling direction brakes first.
    float pedalBrake = 0;
    if (y > 0) {
        if (fs < -kStandstill)
            pedalBrake = y;
        else if (gear_ < kFirstGear)
            gear_ = kFirstGear;
    } else if (y < 0) {
        if (fs > kStandstill)
            pedalBrake = -y;
        else
            gear_ = kReverseGear;
    } else if (std::fabs(fs) < kStandstill) {
        gear_ = kNeutralGear;
    }

    // Driven wheels and their mean radius give the engine speed.
    const bool awd = allWheelDrive;
    int driven = 0;
    float radiusSum = 0;
    for (Axle& a : axles)
        if (awd || a.powered)
            for (Wheel* w : {&a.left, &a.right})
                if (const WheelCollider* wc = w->collider.get()) {
                    ++driven;
                    radiusSum += std::max(wc->radius, 0.01f);
                }
    const float radius = driven ? radiusSum / static_cast<float>(driven) : 0.5f;
    const float wheelRpm = std::fabs(fs) / (2 * kPi * radius) * 60.f;
    auto engineSpeed = [&] { return std::max(minRpm, wheelRpm * totalRatio()); };
    if (gear_ >= kFirstGear) {
        const int top = kFirstGear + static_cast<int>(gearRatios.size()) - 1;
        if (engineSpeed() > shiftUpRpm && gear_ < top) ++gear_;
        if (engineSpeed() < shiftDownRpm && gear_ > kFirstGear) --gear_;
    }
    rpm_ = engineSpeed();

    float driveTorque = 0;  // at the wheels, all driven wheels together
    if (pedalBrake == 0 && y != 0 && (gear_ == kReverseGear || gear_ >= kFirstGear) &&
        rpm_ < maxRpm) {
        const bool back = gear_ == kReverseGear;
        const float limit = back ? maxReverseSpeed : maxSpeed;
        const float kmh = (back ? -fs : fs) * 3.6f;
        const float fade = clampf((limit - kmh) / 5.f, 0, 1);
        driveTorque =
            engineTorqueAt(rpm_) * std::fabs(y) * totalRatio() * fade * (back ? -1.f : 1.f);
    }

    const float flagTorque = brake ? clampf(brakeTorque, 0, std::max(maxBrakeTorque, 0.f)) : 0.f;
    const float wheelBrake = std::max(flagTorque, pedalBrake * std::max(maxBrakeTorque, 0.f));
    // The lock and the steering speed fall with speed, so a fast truck cannot be flicked.
    const float kmhNow = std::fabs(fs) * 3.6f;
    const float fall = steerFadeSpeed > 0 ? 1 / (1 + kmhNow / steerFadeSpeed) : 1.f;
    const float wanted = x * maxSteerAngle * fall;
    if (steerSpeed > 0) {
        const float step = steerSpeed * fall * dt;
        steer_ += clampf(wanted - steer_, -step, step);
    } else {
        steer_ = wanted;
    }
    const float steer = steer_ * kDeg2Rad;

    btRaycastVehicle* v = vehicle_ ? vehicle_->vehicle.get() : nullptr;
    for (Axle& a : axles) {
        const bool powered = awd || a.powered;
        for (Wheel* w : {&a.left, &a.right}) {
            const WheelCollider* wc = w->collider.get();
            w->torque = powered && wc && driven && wheelBrake == 0
                            ? driveTorque / static_cast<float>(driven)
                            : 0.f;
            w->brakeTorque = wheelBrake;
        }
    }
    if (!v) return;
    resistRolling(*this, *vehicle_->chassis);
    for (int i = 0; i < v->getNumWheels(); ++i) {
        Wheel* wheel = vehicle_->wheelAt(i);
        if (!wheel) continue;
        Wheel& w = *wheel;
        btWheelInfo& info = v->getWheelInfo(i);
        const float r = static_cast<float>(info.m_wheelsRadius);
        bool steers = false;
        for (const Axle& a : axles)
            if (&a.left == &w || &a.right == &w) steers = a.steering;
        v->setSteeringValue(steers ? steer : 0.f, i);
        v->applyEngineForce(w.torque / r, i);
        // Bullet brakes with an impulse per step; torque / radius is the force at the tyre.
        float impulse = w.brakeTorque / r * dt;
        if (abs && impulse > 0) {
            // Never more than the tyre can hold, and a wheel that slid in the last step is let
            // go of in proportion: it keeps rolling, so it keeps its side grip and steers.
            const float grip =
                static_cast<float>(info.m_wheelsSuspensionForce * info.m_frictionSlip) * dt;
            // (the tyre's budget counts a forward impulse at half its size)
            impulse = std::min(impulse, 1.8f * grip);
            if (info.m_skidInfo < 1) impulse *= static_cast<float>(info.m_skidInfo) * 0.5f;
        }
        v->setBrake(impulse, i);
    }
}

void WheeledVehicleController::readWheels() {
    if (!vehicle_ || !vehicle_->vehicle) return;
    btRaycastVehicle& v = *vehicle_->vehicle;
    for (int i = 0; i < v.getNumWheels(); ++i) {
        Wheel* wheel = vehicle_->wheelAt(i);
        if (!wheel) continue;
        Wheel& w = *wheel;
        const btWheelInfo& info = v.getWheelInfo(i);
        if (WheelCollider* wc = w.collider.get()) {
            wc->grounded_ = info.m_raycastInfo.m_isInContact;
            wc->rpm_ =
                static_cast<float>(info.m_deltaRotation) / Time::kFixedDeltaTime * 60.f / (2 * kPi);
        }
        w.slip = info.m_raycastInfo.m_isInContact && info.m_skidInfo < 1;
    }
}

void WheeledVehicleController::Update() {
    readWheels();
    if (!vehicle_ || !vehicle_->vehicle) return;
    btRaycastVehicle& v = *vehicle_->vehicle;
    const btTransform& frame = vehicle_->chassis->getCenterOfMassTransform();
    const Quat chassis = transform().rotation();
    for (int i = 0; i < v.getNumWheels(); ++i) {
        Wheel* wheel = vehicle_->wheelAt(i);
        if (!wheel) continue;
        const btWheelInfo& info = v.getWheelInfo(i);
        if (GameObject* visual = wheel->visual.get()) {
            // Where the chassis stands now, with the spring length of the last step.
            const btVector3 hub =
                frame * info.m_chassisConnectionPointCS +
                frame.getBasis() * info.m_wheelDirectionCS * info.m_raycastInfo.m_suspensionLength;
            visual->transform().setPosition(fromBt(hub));
            visual->transform().setRotation(
                chassis *
                Quat::angleAxis(static_cast<float>(info.m_steering) * kRad2Deg, Vec3::up()) *
                Quat::angleAxis(static_cast<float>(info.m_rotation) * kRad2Deg, Vec3::right()));
        }
    }
}

void WheeledVehicleController::Describe(ClassBuilder<WheeledVehicleController>& c) {
    GW_FIELD(c, maxEngineTorque);
    GW_FIELD(c, maxSteerAngle);
    GW_FIELD(c, steerFadeSpeed);
    GW_FIELD(c, steerSpeed);
    GW_FIELD(c, rollingResistance);
    GW_FIELD(c, maxSpeed);
    GW_FIELD(c, maxReverseSpeed);
    GW_FIELD(c, maxBrakeTorque);
    GW_FIELD(c, allWheelDrive);
    GW_FIELD(c, abs);
}

// ------------------------------------------------------------------------------------ cameras

namespace {

// The share of the way to its goal a damped value moves in dt: frame-rate independent.
float damp(float rate, float dt) {
    return rate > 0 ? 1 - std::exp(-rate * dt) : 1;
}

bool isPartOf(const GameObject* o, const GameObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

// How far from `from` towards `to` the way is clear of solid colliders that are not part of
// `own` (the followed machine); its own parts are looked through.
float clearAlong(const Engine& engine, Vec3 from, Vec3 to, const GameObject& own) {
    const Vec3 ray = to - from;
    const float length = ray.length();
    PhysicsWorld* world = engine.service<PhysicsWorld>();
    if (!world || length <= 0) return length;
    const Vec3 dir = ray / length;
    float travelled = 0;
    for (int i = 0; i < 8 && travelled < length; ++i) {
        RaycastHit hit;
        const Vec3 origin = from + dir * travelled;
        if (!world->raycast(origin, dir, length - travelled, &hit)) return length;
        if (!isPartOf(hit.gameObject(), own)) return travelled + hit.distance;
        travelled += hit.distance + 0.05f;
    }
    return length;
}

// The machine a look-at point belongs to: its nearest ancestor (or itself) with a body.
const GameObject& machineOf(const GameObject& point) {
    for (const GameObject* o = &point; o; o = o->parent())
        if (o->getComponent<Rigidbody>()) return *o;
    return point;
}

// Where the segment from `from` to `to` (as a share 0..1 of its length) runs through the box:
// false when it misses it.
bool segmentThroughBox(const BoxCollider& box, Vec3 from, Vec3 to, float& enter, float& leave) {
    const Transform& tr = box.transform();
    const Vec3 a = tr.inverseTransformPoint(from) - box.center();
    const Vec3 d = tr.inverseTransformPoint(to) - box.center() - a;
    const Vec3 half = box.size() * 0.5f;
    enter = 0;
    leave = 1;
    const float starts[] = {a.x, a.y, a.z}, steps[] = {d.x, d.y, d.z};
    const float halves[] = {half.x, half.y, half.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(steps[i]) < 1e-6f) {
            if (std::fabs(starts[i]) >= halves[i]) return false;
            continue;
        }
        float t0 = (-halves[i] - starts[i]) / steps[i], t1 = (halves[i] - starts[i]) / steps[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter >= leave) return false;
    }
    return true;
}

// The distance along the ray from `from` through `dir` where a point at `at` comes out of the
// machine's own solid boxes, the outlines of its drawn parts among them (they take no part in
// the physics, so the ray casts look through them), with `margin` kept from them; `at` itself
// when it lies in none of them.
float outOfOwnParts(const GameObject& own, Vec3 from, Vec3 dir, float at, float span,
                    float margin) {
    const std::vector<BoxCollider*> boxes = own.getComponentsInChildren<BoxCollider>();
    const Vec3 to = from + dir * span;
    // Leaving one part may put the point in the next; a few rounds settle it.
    for (int round = 0; round < 8; ++round) {
        bool moved = false;
        for (const BoxCollider* box : boxes) {
            if (box->isTrigger()) continue;
            float enter = 0, leave = 0;
            if (!segmentThroughBox(*box, from, to, enter, leave)) continue;
            if (at > enter * span - margin && at < leave * span + margin) {
                at = leave * span + margin;
                moved = true;
            }
        }
        if (!moved) break;
    }
    return at;
}

}  // namespace

void CameraShake::start(float m, float s) {
    if (!std::isfinite(m) || !std::isfinite(s) || s <= 0) return;
    metres = std::max(metres * (left > 0 ? 1.f : 0.f), m);
    seconds = s;
    left = s;
}

Vec2 CameraShake::step(float dt) {
    if (left <= 0) return {};
    left = std::max(0.f, left - std::max(dt, 0.f));
    const float t = seconds - left;
    const float fade = left / seconds;
    return Vec2{std::sin(t * 71.f), std::sin(t * 53.f + 1.3f)} * (metres * fade);
}

void FollowCameraView::Describe(ClassBuilder<FollowCameraView>& c) {
    GW_FIELD(c, distance);
    GW_FIELD(c, height);
    GW_FIELD(c, lookHeight);
    GW_FIELD(c, sideOffset);
    GW_FIELD(c, lookForward);
    GW_FIELD(c, lookAhead);
    GW_FIELD(c, heading);
}

FollowCamera::Framing FollowCamera::framing(GameObject& t) const {
    if (auto* v = t.getComponent<FollowCameraView>())
        return {v->distance,    v->height,    v->lookHeight,   v->sideOffset,
                v->lookForward, v->lookAhead, v->heading.get()};
    return {distance, height, lookHeight, sideOffset, lookForward, lookAhead, nullptr};
}

float FollowCamera::clearDistance(Vec3 from, Vec3 to, const GameObject& t) const {
    return clearAlong(engine(), from, to, t);
}

void FollowCamera::Update() {
    GameObject* t = target.get();
    if (!t) return;
    const float dt = engine().time().deltaTime;
    const Transform& tt = t->transform();
    const Framing f = framing(*t);
    const Vec3 goal = tt.position();
    const float facing = yawOf(f.heading ? f.heading->transform() : tt);
    const bool fresh = followed_.get() != t;
    if (fresh) {
        followed_ = t;
        yaw_ = facing;
        height_ = goal.y + f.height;
        pulled_ = f.distance;
        lastTarget_ = goal;
        velocity_ = {};
    } else if (dt > 0) {
        yaw_ = lerpAngle(yaw_, facing, damp(rotationDamping, dt));
        height_ = lerpf(height_, goal.y + f.height, damp(heightDamping, dt));
        const Vec3 moved = (goal - lastTarget_) / dt;
        velocity_ = velocity_ + (Vec3{moved.x, 0, moved.z} - velocity_) * damp(4, dt);
        lastTarget_ = goal;
    }

    // The look point: above the target, leading it along its travel.
    Vec3 lead = velocity_ * f.lookAhead;
    if (lead.length() > maxLookAhead) lead = lead.normalized() * maxLookAhead;
    const Quat turn = Quat::angleAxis(yaw_, Vec3::up());
    const Vec3 side = turn * Vec3::right() * f.sideOffset;
    // Pulled in, the camera comes towards the machine itself, not its shoulder.
    const Vec3 pivot = goal + Vec3::up() * f.lookHeight;
    const Vec3 look = pivot + side + lead + turn * Vec3::forward() * f.lookForward;

    // Where the camera wants to be, then pulled in to stay clear of what lies in the way.
    const Vec3 back = turn * Vec3::forward() * f.distance;
    const Vec3 wanted{goal.x - back.x + side.x, height_, goal.z - back.z + side.z};
    const Vec3 toWanted = wanted - pivot;
    const float span = toWanted.length();
    float reach = span;
    if (span > 0) {
        // The ray reaches past the camera's place by the clearance it keeps.
        const float beyond = span + clearance;
        const float clear = clearDistance(pivot, pivot + toWanted * (beyond / span), *t);
        if (clear < beyond)
            reach = std::clamp(clear - clearance, std::min(minDistance, span), span);
    }
    // In at once, out again gently.
    pulled_ = fresh || reach < pulled_ ? reach : lerpf(pulled_, reach, damp(2, dt));
    Vec3 eye = span > 0 ? pivot + toWanted * (pulled_ / span) : wanted;
    if (const Terrain* ground = Terrain::active(engine()))
        eye.y = std::max(eye.y, ground->sampleHeight(eye) + clearance);
    const Quat view = lookRotation(look - eye);
    const Vec2 jolt = shake_.step(dt);
    transform().setPosition(eye + view * Vec3{jolt.x, jolt.y, 0});
    transform().setRotation(view);
}

void FollowCamera::Describe(ClassBuilder<FollowCamera>& c) {
    GW_FIELD(c, target);
    GW_FIELD(c, distance);
    GW_FIELD(c, height);
    GW_FIELD(c, lookHeight);
    GW_FIELD(c, sideOffset);
    GW_FIELD(c, lookForward);
    GW_FIELD(c, lookAhead);
}

void OrbitCamera::Update() {
    const Input& in = engine().input();
    if (in.pointerHeld() && (dragging_ || !in.pointerOnWidget())) {
        const Vec2 p = in.pointerPosition();
        if (dragging_) {
            yaw += (p.x - lastPointer_.x) * xSpeed;
            pitch -= (p.y - lastPointer_.y) * ySpeed;
        }
        dragging_ = true;
        lastPointer_ = p;
    } else {
        dragging_ = false;
    }
    const float dt = engine().time().unscaledDeltaTime;
    yaw += in.axis("CameraX") * turnSpeed * dt;
    pitch += in.axis("CameraY") * turnSpeed * dt;
    distance -= in.axis("CameraZoom") * zoomSpeed * dt;
    // Fingers spread apart bring the view in by the same share.
    distance /= std::exp(clampf(in.pinch(), -1, 1));
    yaw = normalizeAngle(yaw);
    pitch = clampf(pitch, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
    distance =
        clampf(distance, std::min(minDistance, maxDistance), std::max(minDistance, maxDistance));
    GameObject* t = target.get();
    if (!t) return;
    const Quat turn = Quat::fromEuler({pitch, yaw, 0});
    const Vec3 centre = t->transform().position();
    const Vec3 back = turn * Vec3::forward() * -1.f;
    // In front of what stands behind, never under the ground, and out of the machine's own
    // parts: where the ray runs through its arm or house, the eye moves out past them, as far
    // as what stands behind lets it.
    const GameObject& own = machineOf(*t);
    const float far = maxDistance + partClearance;
    const float clear = clearAlong(engine(), centre, centre + back * far, own);
    const float room = std::max(clear - clearance, 0.5f);
    const float outside = outOfOwnParts(own, centre, back, distance, far, partClearance);
    const float reach = std::min(outside, room);
    Vec3 eye = centre + back * reach;
    if (const Terrain* ground = Terrain::active(engine()))
        eye.y = std::max(eye.y, ground->sampleHeight(eye) + clearance);
    const Quat view = lookRotation(centre - eye);
    const Vec2 jolt = shake_.step(engine().time().deltaTime);
    transform().setPosition(eye + view * Vec3{jolt.x, jolt.y, 0});
    transform().setRotation(view);
}

void OrbitCamera::Describe(ClassBuilder<OrbitCamera>& c) {
    GW_FIELD(c, target);
    GW_FIELD(c, distance);
}

void MiniMap::Update() {
    GameObject* t = target.get();
    if (!t) return;
    const Vec3 p = t->transform().position();
    transform().setPosition({p.x, p.y + height, p.z});
    const float yaw = rotateWithTarget ? yawOf(t->transform()) : 0.f;
    transform().setRotation(Quat::fromEuler({90, yaw, 0}));
}

void MiniMap::Describe(ClassBuilder<MiniMap>& c) {
    GW_FIELD(c, target);
    GW_FIELD(c, height);
}

// ----------------------------------------------------------------------------------- joystick

void VirtualJoystick::OnPointerDown(PointerEvent e) {
    OnDrag(e);
}

void VirtualJoystick::OnDrag(PointerEvent e) {
    Vec2 c = center;
    if (auto* rt = gameObject().getComponent<RectTransform>()) c = rt->pivotPosition();
    // The radius is in reference units, like the pad it belongs to.
    const float r = (radius > 0 ? radius : 1.f) * canvasScale(engine());
    setValue({(e.position.x - c.x) / r, (e.position.y - c.y) / r});
}

void VirtualJoystick::OnPointerUp(PointerEvent) {
    setValue({0, 0});
}

void VirtualJoystick::setValue(Vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = {0, 0};
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    value_ = len > 1 ? v * (1 / len) : v;
    feed();
}

void VirtualJoystick::Update() {
    feed();
}

void VirtualJoystick::OnDisable() {
    value_ = {0, 0};
    feed();
}

void VirtualJoystick::Describe(ClassBuilder<VirtualJoystick>& c) {
    c.op("OnPointerDown", &VirtualJoystick::OnPointerDown);
    c.op("OnDrag", &VirtualJoystick::OnDrag);
    c.op("OnPointerUp", &VirtualJoystick::OnPointerUp);
}

void VirtualJoystick::feed() {
    Input& in = engine().input();
    const std::string& from = source();
    in.setAxis(horizontalAxis, value_.x, from);
    in.setAxis(verticalAxis, value_.y, from);
}

// Each stick feeds under its own name, so two sticks on one axis do not cancel each other. The
// name stays the one it first fed under, so a stick renamed or moved later leaves no stale value
// behind under its old name.
const std::string& VirtualJoystick::source() {
    if (sourceOf_ != &gameObject()) {
        source_ = "joystick:" + gameObject().path();
        sourceOf_ = &gameObject();
    }
    return source_;
}

// -------------------------------------------------------------------------------------- toast

void Toast::Show(Engine& engine, const std::string& text, float seconds, Color color,
                 ToastPosition position) {
    // Quoted as the transcript quotes every string, so a quote in the text stays readable.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    engine.trace().record("toast", quoted + "\"");
    if (auto* d = engine.service<ToastDisplay>()) d->show({text, seconds, color, position});
}

const ToastMessage* Toast::current(const Engine& engine) {
    auto* d = engine.service<ToastDisplay>();
    return d ? d->current() : nullptr;
}

ToastDisplay::ToastDisplay(Engine& engine) : engine_(engine) {
    engine_.addModule(this);
    engine_.setService<ToastDisplay>(this);
}

ToastDisplay::~ToastDisplay() {
    engine_.removeModule(this);
    if (engine_.service<ToastDisplay>() == this) engine_.setService<ToastDisplay>(nullptr);
}

void ToastDisplay::show(ToastMessage m) {
    message_ = std::move(m);
    until_ = engine_.time().unscaledTime + message_.seconds;
    showing_ = true;
}

void ToastDisplay::frameUpdate() {
    if (showing_ && engine_.time().unscaledTime >= until_) showing_ = false;
}

}  // namespace gw
