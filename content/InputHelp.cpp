// Reads the engine's last input device each frame and writes the matching text into the Text
// on the same object.
#include "content/InputHelp.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"

void InputHelp::OnEnable() {
    show();
}

void InputHelp::Update() {
    show();
}

const std::string& InputHelp::current() const {
    switch (engine().input().lastDevice()) {
        case gw::InputDevice::Touch:
            return touchText;
        case gw::InputDevice::Pad:
            return padText;
        default:
            return keysText;
    }
}

void InputHelp::show() {
    auto* text = gameObject().getComponent<gw::Text>();
    if (text && text->text != current()) text->text = current();
}

void InputHelp::Describe(gw::ClassBuilder<InputHelp>& c) {
    GW_FIELD(c, keysText);
    GW_FIELD(c, padText);
    GW_FIELD(c, touchText);
}
