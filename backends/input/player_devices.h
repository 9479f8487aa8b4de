// The player's devices applied to the game: device events (keys, the mouse, fingers, a pad, the
// accelerometer, the focus) onto the widget pointers and the device controls. The window's live
// input and a script's `device` lines both come through here.
#pragma once

#include <optional>

#include "backends/input/device_controls.h"
#include "backends/input/widget_pointers.h"
#include "platform/device_event.h"
#include "platform/engine.h"
#include "services/settings.h"

namespace gw {

std::optional<PadButton> padButtonNamed(std::string_view name);
std::optional<PadAxis> padAxisNamed(std::string_view name);

class PlayerDevices : public DeviceEvents {
public:
    PlayerDevices(Engine& engine, const ControlSettings& settings);
    // With the engine's own control settings (the built-in ones when it has none).
    explicit PlayerDevices(Engine& engine);

    void apply(const DeviceEvent& event) override;
    void beforeFrame() override { controls_.update(); }

    // The pointer a finger is, apart from the mouse and the keys' and pads' virtual fingers.
    static WidgetPointers::PointerId fingerPointer(std::int64_t finger);

    WidgetPointers& pointers() { return pointers_; }
    DeviceControls& controls() { return controls_; }

private:
    Engine& engine_;
    WidgetPointers pointers_;
    DeviceControls controls_;
    bool focused_ = true;
};

}  // namespace gw
