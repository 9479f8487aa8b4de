// The look of one axle button of the dashboard: an axle drawn on the button with its number
// beside it, lit on an amber face while the engine drives the axle, dimmed on a dark face while
// the axle rolls free. Its parts are found by name, so a copy of a template looks after its own.
#pragma once

#include <string>

#include "platform/objects.h"
#include "platform/ui.h"

class AxleToggle : public gw::Component {
    GW_COMPONENT(AxleToggle)
public:
    // The button's own image is its face; children named kIcon (an image) and kNumber (a text).
    static constexpr const char* kIcon = "Icon";
    static constexpr const char* kNumber = "Number";

    std::string litFace = "button";
    std::string unlitFace = "toggle_off";
    gw::Color litInk{0.10f, 0.12f, 0.17f, 1};
    gw::Color unlitInk{0.62f, 0.66f, 0.72f, 1};

    // Axle `nr`, counted from 0, shown as number nr + 1.
    void Show(int nr, bool powered);
    bool lit() const { return lit_; }

    static void Describe(gw::ClassBuilder<AxleToggle>& c);

private:
    gw::GameObject* part(const char* name) const;
    bool lit_ = false;
};
