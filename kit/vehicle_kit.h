// The vehicle kit: the follow and orbit cameras, the minimap and the kit's global steering
// switches.
#pragma once

#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/session.h"
#include "platform/ui.h"
#include "platform/visuals.h"

namespace gw {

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
class FollowCamera : public Component, public CameraFollower {
    GW_COMPONENT(FollowCamera)
public:
    GameObject* followedTarget() const override {
        return isActiveAndEnabled() ? target.get() : nullptr;
    }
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
class OrbitCamera : public Component, public CameraFollower {
    GW_COMPONENT(OrbitCamera)
public:
    GameObject* followedTarget() const override {
        return isActiveAndEnabled() ? target.get() : nullptr;
    }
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

// The kit's two global steering switches (class-wide): its vehicles steer with the kit's own
// on-screen wheel, with the accelerometer, or (both false) with its left/right buttons.
struct VehicleKitSettings {
    // Kept per game (the engine's session), reached through the names below.
    struct ClassWide {
        bool useSteeringWheel = false;
        bool useAccelerometer = false;
    };
    static constexpr gw::PerGame<&ClassWide::useSteeringWheel> useSteeringWheel{};
    static constexpr gw::PerGame<&ClassWide::useAccelerometer> useAccelerometer{};
};

}  // namespace gw
