#include "platform/physics/wheeled_vehicle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/internal/physics_bullet.h"
#include "platform/physics/physics.h"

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

}  // namespace gw
