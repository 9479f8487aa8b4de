// The help line for the controls in use: a text that shows the keys after a key, the pad's
// buttons after a pad, and what the fingers do after a touch, switched as the player changes
// device.
#pragma once

#include <string>

#include "platform/objects.h"

class InputHelp : public gw::Component {
    GW_COMPONENT(InputHelp)
public:
    // The texts for each device; the keys' is also shown before any input and after the mouse.
    std::string keysText;
    std::string padText;
    std::string touchText;

    void OnEnable() override;
    void Update() override;

    // The text for the last device used.
    const std::string& current() const;

    static void Describe(gw::ClassBuilder<InputHelp>& c);

private:
    void show();
};
