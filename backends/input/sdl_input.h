// SDL's input events as the game's: mouse and fingers onto the widgets, keys and game
// controllers (hot-plugged) onto the device controls, the accelerometer onto tilt, and focus
// loss pausing a running level. The window hands every event to `handle` and calls `update`
// right before each engine frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "backends/input/device_controls.h"
#include "backends/input/widget_pointers.h"
#include "platform/engine.h"
#include "platform/settings.h"

// SDL's own types stay inside the backend.
union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace gw {

class SdlInput {
public:
    SdlInput(Engine& engine, const ControlSettings& settings);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Takes one event; true when it was input.
    bool handle(const SDL_Event& event);
    // A player's deliberate action: a mouse button, a finger or a key going down, a game
    // controller's button, or its stick or trigger pushed past half (what ends an attract mode).
    static bool isPress(const SDL_Event& event);
    // A game controller plugged in or out.
    static bool isPadPlug(const SDL_Event& event);
    void update() { controls_.update(); }

    // Told when the window loses (false) or regains (true) the focus: the sound output goes
    // quiet and comes back.
    void onFocus(std::function<void(bool)> f) { onFocus_ = std::move(f); }

    WidgetPointers& pointers() { return pointers_; }
    DeviceControls& controls() { return controls_; }
    int padCount() const { return static_cast<int>(pads_.size()); }

private:
    Vec2 toScreen(std::uint32_t windowId, int x, int y) const;
    Vec2 fingerToScreen(float x, float y) const;
    void openPad(int deviceIndex);
    void closePad(std::int32_t joystickId);
    void openAccelerometer();
    void focus(bool has);

    Engine& engine_;
    WidgetPointers pointers_;
    DeviceControls controls_;
    std::map<std::int64_t, WidgetPointers::PointerId> fingers_;  // by SDL's finger id
    WidgetPointers::PointerId nextFinger_ = WidgetPointers::PointerId(1) << 40;
    std::vector<_SDL_GameController*> pads_;
    _SDL_Sensor* accelerometer_ = nullptr;
    bool focused_ = true;
    std::function<void(bool)> onFocus_;
};

}  // namespace gw
