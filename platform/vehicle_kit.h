// The vehicle kit: a wheeled-vehicle controller on a raycast vehicle, the follow and orbit
// cameras, the minimap, virtual joysticks, toast messages and the kit's global steering
// switches.
#pragma once

#include <memory>
#include <string>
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

// A short shake of a camera (a thud): a jitter across the view that dies away over its time.
struct CameraShake {
    float metres = 0;
    float seconds = 0;
    float left = 0;  // seconds still to go
    void start(float m, float s);
    // The offset for this frame, along the view's right and up, after `dt` more seconds.
    Vec2 step(float dt);
};

// How a machine wants the chase camera to frame it, on the machine's own object: the follow
// camera takes these in place of its own values while it follows that machine.
class FollowCameraView : public Component {
    GW_COMPONENT(FollowCameraView)
public:
    float distance = 8;       // behind the machine, metres
    float height = 3;         // the camera above the machine's origin
    float lookHeight = 0;     // the point looked at, above the machine's origin
    float sideOffset = 0;     // to the machine's right: an over-the-shoulder view
    float lookForward = 0;    // the point looked at, ahead along the heading (where a tool works)
    float lookAhead = 0;      // seconds of the machine's travel the look point leads by
    Ref<GameObject> heading;  // the part whose facing the camera stays behind (the machine's)
    static void Describe(ClassBuilder<FollowCameraView>& c);
};

// A chase camera behind and above its target, looking at a point above the target that leads it
// along its travel. It turns and climbs after the target with its dampings (so it trails a turn
// by a fraction of a second) and snaps behind a new target. It never ends inside the terrain or
// inside a solid collider other than the target's own: when one lies between the look point and
// the camera's place the camera pulls in along that ray at once, and it eases back out after.
class FollowCamera : public Component {
    GW_COMPONENT(FollowCamera)
public:
    Ref<GameObject> target;
    float distance = 8;
    float height = 3;
    float lookHeight = 0;
    float sideOffset = 0;
    float lookForward = 0;
    float lookAhead = 0;
    float maxLookAhead = 6;  // metres
    float heightDamping = 2;
    float rotationDamping = 3;
    float clearance = 0.5f;  // kept from the terrain and from colliders in the way
    float minDistance = 1;   // the closest a pull-in comes to the look point
    void shake(float metres, float seconds) { shake_.start(metres, seconds); }
    void Update() override;
    static void Describe(ClassBuilder<FollowCamera>& c);

private:
    struct Framing {
        float distance, height, lookHeight, sideOffset, lookForward, lookAhead;
        GameObject* heading;
    };
    Framing framing(GameObject& t) const;
    // How far from `from` towards `to` the view is clear of colliders not on the target.
    float clearDistance(Vec3 from, Vec3 to, const GameObject& t) const;

    Ref<GameObject> followed_;
    CameraShake shake_;
    float yaw_ = 0, height_ = 0, pulled_ = 0;
    Vec3 lastTarget_, velocity_;
};

// Circles and looks at its target. The player turns it by dragging on the world (a drag that
// began on a control of the interface is that control's), or with the named axes "CameraX" and
// "CameraY" (keys, a pad's right stick), and zooms it with "CameraZoom" (+ in) or a pinch (the
// mouse wheel comes in as one), within its distance and pitch limits. Like the chase camera it
// stays above the terrain and comes in along its ray in front of a solid collider that is not
// its target's vehicle; where the ray runs through the vehicle's own parts (its arm, its house,
// a cab) it moves out past them.
class OrbitCamera : public Component {
    GW_COMPONENT(OrbitCamera)
public:
    Ref<GameObject> target;  // the look-at target
    float distance = 10;
    float minDistance = 4, maxDistance = 20;
    float xSpeed = 0.25f;  // degrees per dragged pixel
    float ySpeed = 0.15f;
    float turnSpeed = 90;    // degrees per second at a full "CameraX" / "CameraY"
    float zoomSpeed = 12;    // metres per second at a full "CameraZoom"
    float clearance = 0.5f;  // kept from the terrain and from colliders in the way
    // Kept from the machine's own parts where the view looks through them: close up, a part
    // fills the picture.
    float partClearance = 3.5f;
    float minPitch = 5, maxPitch = 80;
    float yaw = 0, pitch = 20;
    void shake(float metres, float seconds) { shake_.start(metres, seconds); }
    void Update() override;
    static void Describe(ClassBuilder<OrbitCamera>& c);

private:
    CameraShake shake_;
    bool dragging_ = false;
    Vec2 lastPointer_;
};

// The minimap's view: stays above its target object, turned with it when asked.
class MiniMap : public Component {
    GW_COMPONENT(MiniMap)
public:
    Ref<GameObject> target;
    float height = 60;
    bool rotateWithTarget = false;
    void Update() override;
    static void Describe(ClassBuilder<MiniMap>& c);
};

// An on-screen stick feeding two named input axes (-1..1). Bind its pointer operations to the
// widget's pointer events; the stick's centre is its RectTransform's pivot position (or
// `center` when it has none) and full deflection is `radius` reference units (scaled with the
// canvas, like the pad) away.
class VirtualJoystick : public Component {
    GW_COMPONENT(VirtualJoystick)
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float radius = 100;
    Vec2 center;

    void OnPointerDown(PointerEvent e);
    void OnDrag(PointerEvent e);
    void OnPointerUp(PointerEvent e);
    Vec2 value() const { return value_; }
    // Sets the stick directly (scripts and tests); clamped to the unit circle.
    void setValue(Vec2 v);

    void Update() override;
    void OnDisable() override;
    static void Describe(ClassBuilder<VirtualJoystick>& c);

private:
    void feed();
    const std::string& source();
    Vec2 value_;
    // The source name, made on the first feed for the object it was made for (a copy made for
    // another object makes its own).
    std::string source_;
    const GameObject* sourceOf_ = nullptr;
};

enum class ToastPosition {
    TopLeft,
    TopCenter,
    TopRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

struct ToastMessage {
    std::string text;
    float seconds = 2;
    Color color{0, 0, 0, 1};
    ToastPosition position = ToastPosition::BottomCenter;
};

// Short messages over everything. Showing one replaces the one on screen; it stays for its
// seconds of real time (also while the game is paused). Every toast is recorded in the trace
// as `toast "TEXT"`, whether or not a display is installed.
class Toast {
public:
    static void Show(Engine& engine, const std::string& text, float seconds = 2,
                     Color color = Color{0, 0, 0, 1},
                     ToastPosition position = ToastPosition::BottomCenter);
    // The toast on screen, or null.
    static const ToastMessage* current(const Engine& engine);
};

// Keeps the toast on screen for the window (and for tests). Construct it next to the engine,
// like the physics world; it registers itself as the engine's ToastDisplay service.
class ToastDisplay : public EngineModule {
public:
    explicit ToastDisplay(Engine& engine);
    ~ToastDisplay() override;
    ToastDisplay(const ToastDisplay&) = delete;
    ToastDisplay& operator=(const ToastDisplay&) = delete;

    void show(ToastMessage message);
    const ToastMessage* current() const { return showing_ ? &message_ : nullptr; }
    void frameUpdate() override;

private:
    Engine& engine_;
    ToastMessage message_;
    double until_ = 0;
    bool showing_ = false;
};

// The kit's two global steering switches (class-wide): its vehicles steer with the kit's own
// on-screen wheel, with the accelerometer, or (both false) with its left/right buttons.
struct VehicleKitSettings {
    static bool useSteeringWheel;
    static bool useAccelerometer;
};

}  // namespace gw
