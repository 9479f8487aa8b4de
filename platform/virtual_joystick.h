// An on-screen stick of the interface that feeds two named input axes.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/ui.h"

namespace gw {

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

}  // namespace gw
