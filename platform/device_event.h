// The player's input devices as a stream of events: keys, the mouse, fingers, a game pad, the
// accelerometer and the window's focus. The window's devices turn into these events, a script
// writes them down (`device ...` lines), and one implementation applies them to the widgets, so
// live play and its replay run the same code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gw {

struct DeviceEvent {
    enum class Kind {
        Key,
        Mouse,
        Wheel,
        Finger,
        PadButton,
        PadAxis,
        PadGone,
        Accelerometer,
        Focus
    };
    // Key and pad button: Down or Up; mouse and finger: all three.
    enum class Phase { Down, Move, Up };

    Kind kind = Kind::Key;
    Phase phase = Phase::Down;
    std::string name;         // the key's name, the pad's button or axis (kPadButtons, kPadAxes)
    std::int64_t finger = 0;  // which finger, from 0
    // Mouse and finger: the position in screen pixels, origin bottom left. Pad axis: the value
    // in x (sticks -1..1, up and right positive; triggers 0..1). Accelerometer: x in g. Wheel:
    // the notches turned in y, away from the player positive.
    float x = 0, y = 0;
    // Accelerometer: false when there is none (the stand-ins tilt). Focus: the window has it.
    bool on = true;

    friend bool operator==(const DeviceEvent&, const DeviceEvent&) = default;
};

// The pad's buttons and axes by the names events and scripts give them.
inline constexpr std::array<std::string_view, 12> kPadButtons = {
    "A",      "B",        "X",        "Y",        "Start", "Back", "LeftShoulder", "RightShoulder",
    "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};
inline constexpr std::array<std::string_view, 6> kPadAxes = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

// The most notches one wheel event may carry, either way.
inline constexpr float kMaxWheelNotches = 100;

// The largest finger number an event may carry.
inline constexpr std::int64_t kMaxFinger = 1'000'000;

// Takes the player's device events and applies them to the game.
class DeviceEvents {
public:
    virtual ~DeviceEvents() = default;
    virtual void apply(const DeviceEvent& event) = 0;
    // Right before each engine frame: held keys, pedals and sticks onto the widgets.
    virtual void beforeFrame() = 0;
};

}  // namespace gw
