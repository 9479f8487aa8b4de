// A wheeled-vehicle controller on a raycast vehicle: wheels with their suspension, axles, an
// automatic gearbox and brakes, driven by the records of the driver's demands.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/ui.h"

namespace gw {

class WheeledVehicleController;
namespace testhooks {
void setDriveState(WheeledVehicleController& vehicle, int gear, float engineRpm,
                   float forwardSpeed);
}
class Rigidbody;
struct VehicleState;

// The driver's demands, one record per controller. The game derives its own record from this
// and completes the demands in Main, which the controller calls every physics step.
class InputRecord {
public:
    virtual ~InputRecord() = default;
    float xAxis = 0;      // steering, -1 full left .. +1 full right
    float yAxis = 0;      // throttle, +1 forward .. -1 reverse
    float direction = 0;  // sign of yAxis
    bool BreakPress = false;
    virtual void Main(WheeledVehicleController&) {}
    virtual std::unique_ptr<InputRecord> clone() const {
        return std::make_unique<InputRecord>(*this);
    }
};

// The rear-light stage, called every physics step before the input stage.
class LightingRecord {
public:
    virtual ~LightingRecord() = default;
    virtual void Main(WheeledVehicleController&) {}
    virtual std::unique_ptr<LightingRecord> clone() const {
        return std::make_unique<LightingRecord>(*this);
    }
};

// A wheel's suspension and contact, on the wheel's object (its position is the wheel's mount
// point, in the vehicle's frame when the controller starts).
class WheelCollider : public Component {
    GW_COMPONENT(WheelCollider)
public:
    float radius = 0.5f;
    float suspensionDistance = 0.3f;  // rest length of the spring
    float suspensionStiffness = 30;   // per unit of chassis mass
    float dampingCompression = 2.3f;
    float dampingRelaxation = 4.4f;
    float friction = 1.5f;
    // Set by the controller from the last step (read at its next step and every frame).
    bool isGrounded() const { return grounded_; }
    float rpm() const { return rpm_; }

private:
    friend class WheeledVehicleController;
    bool grounded_ = false;
    float rpm_ = 0;
};

struct Wheel {
    Ref<WheelCollider> collider;
    Ref<GameObject> visual;  // turned and moved to follow the wheel
    float torque = 0;        // drive torque of the last step, N m
    float brakeTorque = 0;   // brake torque of the last step, N m
    bool slip = false;       // lost grip in the last step
};

// The two records a controller carries, handed to it when it is created; an empty one is the
// plain record (no demands completed, no lamps).
struct VehicleRecords {
    std::unique_ptr<InputRecord> inputs;
    std::unique_ptr<LightingRecord> lighting;
};

struct Axle {
    Wheel left;
    Wheel right;
    bool powered = true;    // driven by the engine (all axles are while allWheelDrive is set)
    bool steering = false;  // turned by the steering demand
};

// Drives the Rigidbody on its object or its nearest ancestor as a raycast vehicle (the wheels are
// suspension rays from their mount points, cast against solid colliders other than the
// vehicle's own). The body may sit higher so that the vehicle's root can carry the game's own
// tag while the controller's object keeps the "Vehicle" tag. Every physics step
// (its FixedUpdate, so before the world steps), while its object is tagged "Vehicle", it calls
// the lighting stage and then the input stage; then (tag or not) it turns the input record into
// drive torque, steering angle and braking:
// - yAxis > 0 drives forward through the automatic gears (2 and up); yAxis < 0 brakes while the
//   vehicle still rolls forward and then drives in reverse (gear 0); no demand at a standstill
//   is neutral (gear 1); a forward demand while rolling backwards brakes first as well;
// - the drive torque (engine torque x |yAxis| x gear ratio x final drive, none at or above
//   maxRpm or the top speed of the direction) is split evenly over the wheels of the driven axles
//   (every axle with allWheelDrive);
// - xAxis turns the wheels of the steering axles by up to maxSteerAngle (+1 = right);
// - while `brake` is set every wheel brakes with `brakeTorque` (at most maxBrakeTorque) and no
//   wheel drives; with `abs` a wheel never brakes harder than its tyre grips, so it keeps
//   rolling and steering instead of sliding.
// A kinematic chassis is left alone (the wheels neither push it nor hold it). Without a physics
// world or a body in it the stages still run, and gear, rpm and speed stay as last set.
class WheeledVehicleController : public Component {
    GW_COMPONENT(WheeledVehicleController)
public:
    WheeledVehicleController();
    explicit WheeledVehicleController(VehicleRecords records);
    WheeledVehicleController(const WheeledVehicleController& other);
    ~WheeledVehicleController() override;

    std::vector<Axle> axles;

    // Engine.
    float maxEngineTorque = 400;  // N m at the flywheel
    float minRpm = 800;
    float maxRpm = 7000;
    // The engine's torque over its speed: (rpm, share of maxEngineTorque) points in rising rpm,
    // straight between them and level beyond the ends; empty: the full torque at every speed.
    std::vector<Vec2> torqueCurve;
    float engineRpm() const { return rpm_; }
    float engineTorqueAt(float rpm) const;  // N m

    // Automatic transmission: ratios of gear 2 and up; reverse and final drive.
    std::vector<float> gearRatios{3.2f, 2.1f, 1.5f, 1.1f, 0.85f};
    float reverseRatio = 3.2f;
    float finalDrive = 3.7f;
    float shiftUpRpm = 5500;
    float shiftDownRpm = 2200;
    int gear() const { return gear_; }  // 0 reverse, 1 neutral, 2.. forward

    // Top speeds, km/h: the drive fades out over the last 5 km/h below them.
    float maxSpeed = 60;
    float maxReverseSpeed = 20;

    // Steering.
    float maxSteerAngle = 30;  // degrees at xAxis = +-1
    // The speed (km/h) at which the lock and the steering speed have fallen to half; 0: they
    // never fall.
    float steerFadeSpeed = 0;
    // How fast the wheels turn towards the demand, degrees per second at a standstill; 0: at
    // once.
    float steerSpeed = 0;
    float steerAngle() const { return steer_; }  // degrees, of the last step

    // The tyres' rolling resistance, a share of the vehicle's weight held against its travel
    // while it stands on its wheels (about 0.01 to 0.03 for a truck).
    float rollingResistance = 0;

    // Flags and brakes (written by the game's input stage).
    bool allWheelDrive = false;
    bool abs = true;
    bool brake = false;
    float brakeTorque = 0;        // N m per wheel while `brake` is set
    float maxBrakeTorque = 3000;  // the vehicle's strongest brake

    // Forward speed, signed (negative when rolling backwards), and its magnitude in units.
    float forwardSpeed() const { return forwardSpeed_; }
    float speed() const;     // m/s, magnitude
    float speedKmh() const;  // km/h, magnitude

    // The records it was created with (a copy of the vehicle gets copies of them).
    InputRecord& inputs() { return *inputs_; }
    const InputRecord& inputs() const { return *inputs_; }
    LightingRecord& lighting() { return *lighting_; }
    template <class T>
    T* inputsAs() {
        return dynamic_cast<T*>(inputs_.get());
    }
    template <class T>
    T* lightingAs() {
        return dynamic_cast<T*>(lighting_.get());
    }

    // All wheels, axle by axle, left before right.
    std::vector<Wheel*> wheels();

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;  // physicsStep of the engine's fixed step
    void Update() override;       // wheel visuals, grounded flags and wheel rpm

    // One physics step of the controller: the stages, then the demands onto the wheels.
    void physicsStep(float dt);

    static void Describe(ClassBuilder<WheeledVehicleController>& c);

private:
    friend void testhooks::setDriveState(WheeledVehicleController&, int, float, float);
    void ensureVehicle();
    void dropVehicle();
    void applyDemands(float dt);
    void readWheels();         // grounded, rpm and slip of the last step
    float totalRatio() const;  // of the gear engaged, final drive included; 0 in neutral

    std::unique_ptr<InputRecord> inputs_;
    std::unique_ptr<LightingRecord> lighting_;
    int gear_ = 1;
    float rpm_ = 0;
    float steer_ = 0;
    float forwardSpeed_ = 0;
    std::unique_ptr<VehicleState> vehicle_;
};

}  // namespace gw
