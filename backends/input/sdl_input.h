// SDL's input events as the game's, applied as they come: mouse and fingers onto the widgets,
// keys and game controllers (hot-plugged) onto the device controls, the accelerometer onto tilt,
// and focus loss pausing a running level. The window hands every event to `handle` and calls
// `update` right before each engine frame. (Play that a script replays goes through the same
// two halves, SdlDeviceEvents and PlayerDevices, with script lines between them.)
#pragma once

#include <functional>

#include "backends/input/player_devices.h"
#include "backends/input/sdl_device_events.h"
#include "platform/engine.h"
#include "services/settings.h"

namespace gw {

class SdlInput {
public:
    // While it lives it is the device's vibrator: the game's buzzes rumble the pads.
    SdlInput(Engine& engine, const ControlSettings& settings);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Takes one event; true when it was input.
    bool handle(const SDL_Event& event) { return events_.handle(event); }
    static bool isPress(const SDL_Event& event) { return SdlDeviceEvents::isPress(event); }
    static bool isPadPlug(const SDL_Event& event) { return SdlDeviceEvents::isPadPlug(event); }
    void update() { devices_.beforeFrame(); }

    // Told when the window loses (false) or regains (true) the focus: the sound output goes
    // quiet and comes back.
    void onFocus(std::function<void(bool)> f) { events_.onFocus(std::move(f)); }

    WidgetPointers& pointers() { return devices_.pointers(); }
    DeviceControls& controls() { return devices_.controls(); }
    int padCount() const { return events_.padCount(); }

private:
    Engine& engine_;
    PlayerDevices devices_;
    SdlDeviceEvents events_;
};

}  // namespace gw
