#include "platform/virtual_joystick.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"

namespace gw {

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

}  // namespace gw
