// Wheel angle from pointer drags, the 20-pixel dead zone, the clamp and the release spring.
#include "vehicle/SteeringWheelScript.h"
#include "platform/engine.h"
#include "platform/wiring.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kDeadZonePixels = 20;
constexpr float kRadToDeg = 57.29578f;

bool finite(gw::Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Equal to zero up to float rounding of the value itself.
bool approximatelyZero(float v) {
    float a = std::fabs(v);
    return a < std::max(1e-6f * a, std::numeric_limits<float>::denorm_min() * 8);
}

}  // namespace

float SteeringWheelScript::GetClampedValue() {
    // A wheel configured with no travel has no meaningful fraction; report straight ahead.
    if (!(maximumSteeringAngle > 0)) return 0;
    return gw::clampf(wheelAngle / maximumSteeringAngle, -1, 1);
}

float SteeringWheelScript::PointerAngle(gw::Vec2 pointer, gw::Vec2 centre) {
    gw::Vec2 v = pointer - centre;
    // Dot with screen-up (0, 1) is v.y; screen-up has length 1.
    double lengths = std::sqrt(double(v.x) * v.x + double(v.y) * v.y);
    if (lengths < 1e-15) return 0;
    double cosine = std::clamp(double(v.y) / lengths, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine)) * kRadToDeg;
}

void SteeringWheelScript::Start() {
    if (UI_Element) rectT = UI_Element->gameObject().getComponent<gw::RectTransform>();
    InitEventsSystem();
    UpdateRect();
}

void SteeringWheelScript::InitEventsSystem() {
    if (!GW_WIRED(UI_Element)) return;
    gw::GameObject& image = UI_Element->gameObject();
    auto* trigger = image.getComponent<gw::EventTrigger>();
    if (!trigger) trigger = &image.addComponent<gw::EventTrigger>();
    gw::Ref<gw::GameObject> self(&gameObject());
    trigger->pointerDown.push_back({self, "SteeringWheelScript.PressEvent", {}});
    trigger->drag.push_back({self, "SteeringWheelScript.DragEvent", {}});
    trigger->pointerUp.push_back({self, "SteeringWheelScript.ReleaseEvent", {}});
}

void SteeringWheelScript::UpdateRect() {
    if (!GW_WIRED(rectT)) return;
    // The HUD is a screen overlay, so its world corners already are screen pixels.
    auto corners = rectT->worldCorners();
    gw::Vec2 c0 = corners[0], c2 = corners[2];
    centerPoint = {c0.x + (c2.x - c0.x) / 2, c2.y - (c2.y - c0.y) / 2};
}

void SteeringWheelScript::PressEvent(gw::PointerEvent eventData) {
    if (!finite(eventData.position)) return;
    wheelBeingHeld = true;
    wheelPrevAngle = PointerAngle(eventData.position, centerPoint);
}

void SteeringWheelScript::DragEvent(gw::PointerEvent eventData) {
    gw::Vec2 p = eventData.position;
    // A non-finite position would poison the shared angle for the rest of the run.
    if (!finite(p)) return;
    float newAngle = PointerAngle(p, centerPoint);
    if ((p - centerPoint).length() > kDeadZonePixels) {
        // The angle from screen-up is unsigned, so on the left half it grows anticlockwise.
        if (p.x > centerPoint.x)
            wheelAngle += newAngle - wheelPrevAngle;
        else
            wheelAngle -= newAngle - wheelPrevAngle;
    }
    wheelAngle = gw::clampf(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    // Also inside the dead zone, so leaving it does not jump.
    wheelPrevAngle = newAngle;
}

void SteeringWheelScript::ReleaseEvent(gw::PointerEvent eventData) {
    DragEvent(eventData);
    wheelBeingHeld = false;
}

void SteeringWheelScript::Update() {
    if (!wheelBeingHeld && !approximatelyZero(wheelAngle)) {
        // Game time: a paused game leaves a released wheel where it is.
        float step = wheelReleasedSpeed * engine().time().deltaTime;
        if (std::fabs(step) > std::fabs(wheelAngle))
            wheelAngle = 0;
        else if (wheelAngle > 0)
            wheelAngle -= step;
        else
            wheelAngle += step;
    }
    if (rectT) {
        rectT->localRotationZ = -wheelAngle;
        rectT->transform().setLocalEulerAngles({0, 0, -wheelAngle});
    }
}

void SteeringWheelScript::Describe(gw::ClassBuilder<SteeringWheelScript>& c) {
    GW_FIELD(c, UI_Element);
    GW_FIELD(c, rectT);
    GW_FIELD(c, wheelReleasedSpeed);
    GW_FIELD(c, wheelBeingHeld);
    GW_FIELD(c, maximumSteeringAngle);
    GW_FIELD(c, wheelAngle);
    GW_FIELD(c, wheelPrevAngle);
    c.op("PressEvent", &SteeringWheelScript::PressEvent);
    c.op("DragEvent", &SteeringWheelScript::DragEvent);
    c.op("ReleaseEvent", &SteeringWheelScript::ReleaseEvent);
}
