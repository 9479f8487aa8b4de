// The on-screen steering wheel: a HUD image dragged around its centre, springing back when let
// go. The angle is class-wide, so every wheel image shows it and the input stage reads it.
#pragma once

#include "platform/objects.h"
#include "platform/session.h"
#include "platform/ui.h"

class SteeringWheelScript : public gw::Component {
    GW_COMPONENT(SteeringWheelScript)
public:
    gw::Ref<gw::Image> UI_Element;
    float wheelReleasedSpeed = 200;

    // Kept per game (the engine's session), reached through the names below.
    struct ClassWide {
        float maximumSteeringAngle = 200;
        float wheelAngle = 0;
        float wheelPrevAngle = 0;
    };
    // Degrees the wheel may turn either way.
    static constexpr gw::PerGame<&ClassWide::maximumSteeringAngle> maximumSteeringAngle{};

    // The wheel angle over its maximum, in [-1, 1].
    static float GetClampedValue();
    float GetAngle() const { return wheelAngle; }

    void PressEvent(gw::PointerEvent eventData);
    void DragEvent(gw::PointerEvent eventData);
    void ReleaseEvent(gw::PointerEvent eventData);

    // Unsigned angle in degrees (0..180) between screen-up and pointer - centre; 0 on the centre.
    static float PointerAngle(gw::Vec2 pointer, gw::Vec2 centre);

    void Start() override;
    void Update() override;

    static void Describe(gw::ClassBuilder<SteeringWheelScript>& c);

private:
    void InitEventsSystem();
    void UpdateRect();

    gw::Ref<gw::RectTransform> rectT;
    gw::Vec2 centerPoint;
    bool wheelBeingHeld = false;

    static constexpr gw::PerGame<&ClassWide::wheelAngle> wheelAngle{};
    static constexpr gw::PerGame<&ClassWide::wheelPrevAngle> wheelPrevAngle{};
};
