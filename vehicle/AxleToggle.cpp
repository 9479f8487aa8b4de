// Face, icon and number of an axle button for the axle's state.
#include "vehicle/AxleToggle.h"

#include <string>

gw::GameObject* AxleToggle::part(const char* name) const {
    for (gw::GameObject* c : gameObject().children())
        if (c->name() == name) return c;
    return nullptr;
}

void AxleToggle::Show(int nr, bool powered) {
    lit_ = powered;
    const gw::Color ink = powered ? litInk : unlitInk;
    if (auto* face = gameObject().getComponent<gw::Image>())
        face->sprite = powered ? litFace : unlitFace;
    if (gw::GameObject* icon = part(kIcon))
        if (auto* image = icon->getComponent<gw::Image>()) image->color = ink;
    if (gw::GameObject* number = part(kNumber))
        if (auto* text = number->getComponent<gw::Text>()) {
            // Widened before the addition, so no axle number can overflow.
            text->text = std::to_string(static_cast<long long>(nr) + 1);
            text->color = ink;
        }
}

void AxleToggle::Describe(gw::ClassBuilder<AxleToggle>& c) {
    GW_FIELD(c, litFace);
    GW_FIELD(c, unlitFace);
}
