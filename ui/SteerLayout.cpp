// Which steering controls a scheme shows, and where it puts the brake.
#include "ui/SteerLayout.h"

#include "platform/ui.h"
#include "vehicle/Constants.h"

namespace {

void show(gw::GameObject* o, bool active) {
    if (o) o->setActive(active);
}

// Pivot and both anchors take the same corner, so the position is the offset between that corner
// of the parent and the same corner of the brake: {-203, 7} sets it 203 units left of the right
// edge and 7 up.
void placeBrake(gw::GameObject* brake, gw::Vec2 corner, gw::Vec2 position) {
    if (!brake) return;
    auto* rect = brake->getComponent<gw::RectTransform>();
    if (!rect) return;
    rect->pivot = corner;
    rect->anchorMin = corner;
    rect->anchorMax = corner;
    rect->anchoredPosition = position;
}

}  // namespace

// Takes loose objects so that UIManager can lay out its own controls by the same rules as a whole
// panel. A null object is passed over.
void SteerLayout::Arrange(gw::GameObject* wheel, gw::GameObject* buttons, gw::GameObject* brake,
                          eSteerControlType scheme) {
    constexpr gw::Vec2 kBottomRight{1, 0};
    constexpr gw::Vec2 kBottomLeft{0, 0};
    switch (scheme) {
        case eSteerControlType::SteeringWheel:
            show(wheel, true);
            show(buttons, false);
            placeBrake(brake, kBottomRight, {-203, 7});
            break;
        case eSteerControlType::SteeringButton:
            show(wheel, false);
            show(buttons, true);
            placeBrake(brake, kBottomRight, {-203, 7});
            break;
        case eSteerControlType::SteeringTilt:
            show(wheel, false);
            show(buttons, false);
            placeBrake(brake, kBottomLeft, {50, 7});
            break;
        // InLevelButtons casts a plain int to this type, so a value outside the cases can arrive.
        default:
            break;
    }
}

void SteerLayout::Arrange(eSteerControlType scheme) {
    Arrange(SteeringWheel.get(), SteerButtons.get(), BrakeButton.get(), scheme);
}

eSteerControlType SteerLayout::CurrentScheme() {
    // The order the input stage tests them in.
    if (Constants::isSteeringWheel) return eSteerControlType::SteeringWheel;
    // Tested after the wheel, so with both flags set the wheel wins.
    if (Constants::isSteertilt) return eSteerControlType::SteeringTilt;
    return eSteerControlType::SteeringButton;
}

// Reads the scheme anew, so the panel is right even if no switch event has reached it.
void SteerLayout::OnEnable() {
    Arrange(CurrentScheme());
}

void SteerLayout::Describe(gw::ClassBuilder<SteerLayout>& c) {
    GW_FIELD(c, SteeringWheel);
    GW_FIELD(c, SteerButtons);
    GW_FIELD(c, BrakeButton);
}
