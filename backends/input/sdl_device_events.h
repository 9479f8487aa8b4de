// SDL's input events as the player's device events: the mouse and fingers in screen pixels,
// keys by their names, game controllers (opened as they are plugged in) by their buttons and
// axes, the accelerometer, and the window's focus. What they do to the game is PlayerDevices'
// job, live or replayed from a script.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/device_event.h"
#include "platform/engine.h"
#include "services/settings.h"

// SDL's own types stay inside the backend.
union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace gw {

class SdlDeviceEvents {
public:
    using Sink = std::function<void(const DeviceEvent&)>;
    using Log = std::function<void(const std::string&)>;

    // `engine` gives the screen's size; `log` hears what happens to the devices (a game
    // controller plugged in, no game controllers at all).
    SdlDeviceEvents(Engine& engine, Sink sink, Log log);
    ~SdlDeviceEvents();
    SdlDeviceEvents(const SdlDeviceEvents&) = delete;
    SdlDeviceEvents& operator=(const SdlDeviceEvents&) = delete;

    // Takes one SDL event, hands the device events it makes to the sink; true when it was input.
    bool handle(const SDL_Event& event);
    // A player's deliberate action: a mouse button, a finger or a key going down, a game
    // controller's button, or its stick or trigger pushed past half (what ends an attract mode).
    static bool isPress(const SDL_Event& event);
    // A game controller plugged in or out.
    static bool isPadPlug(const SDL_Event& event);

    // Told when the window loses (false) or regains (true) the focus.
    void onFocus(std::function<void(bool)> f) { onFocus_ = std::move(f); }
    int padCount() const { return static_cast<int>(pads_.size()); }
    // Rumbles every game controller (and, in the browser, the phone) for a moment.
    void rumble(float strength, float seconds);

private:
    Vec2 toScreen(std::uint32_t windowId, int x, int y) const;
    Vec2 fingerToScreen(float x, float y) const;
    void openPad(int deviceIndex);
    void closePad(std::int32_t joystickId);
    void openAccelerometer();
    void focus(bool has);
    void pointer(DeviceEvent::Kind kind, DeviceEvent::Phase phase, std::int64_t finger, Vec2 p);

    Engine& engine_;
    Sink sink_;
    Log log_;
    std::map<std::int64_t, std::int64_t> fingers_;  // by SDL's finger id
    std::int64_t nextFinger_ = 0;
    std::vector<_SDL_GameController*> pads_;
    _SDL_Sensor* accelerometer_ = nullptr;
    bool focused_ = true;
    std::function<void(bool)> onFocus_;
};

// Tells the log, one line each, of keys in the control settings that are no key's name.
void reportUnknownKeys(const ControlSettings& settings, const SdlDeviceEvents::Log& log);

}  // namespace gw
