// Keyboard and game pad as on-screen controls: each key or pad input names an action, and the
// action acts on the reachable widget that carries it (InputAction) exactly as a finger would:
// held pedals and turn buttons, tapped camera, map, pause and tool switches, joysticks dragged
// by a virtual finger, the back and confirm keys on the topmost dialog (BackAndConfirm). Keys no
// action uses reach the engine as keys by their names. Tilt comes from the accelerometer or,
// without one, from the pad's left stick or the tilt keys.
// On a screen or dialog that has a focus (WidgetFocus), the arrow keys, Tab, the D-pad and the
// left stick move it and Enter, Space and a pad's A press the focused control; elsewhere (a
// level with no dialog open) the arrows and the stick drive.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "backends/input/spatial_navigation.h"
#include "backends/input/widget_focus.h"
#include "backends/input/widget_pointers.h"
#include "platform/engine.h"
#include "services/settings.h"

namespace gw {

enum class PadButton {
    A,
    B,
    X,
    Y,
    Start,
    Back,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

class DeviceControls {
public:
    // Unknown key names in the settings are told on the engine's log, one line each.
    DeviceControls(Engine& engine, WidgetPointers& pointers, const ControlSettings& settings);

    void keyDown(std::string_view key);
    void keyUp(std::string_view key);

    void padButton(PadButton button, bool down);
    // Sticks -1..1 with up and right positive; triggers 0..1.
    void padAxis(PadAxis axis, float value);
    // The mouse wheel turned by `notches` (away from the player positive): the orbit view comes
    // in by a share for each notch away, and out again towards the player. Nothing under a
    // full-screen ad.
    void mouseWheel(float notches);
    // Each wheel notch brings the orbit view in by this share (log of the distances' ratio).
    static constexpr float kWheelNotchZoom = 0.14f;

    // The last pad went away: everything it held lets go.
    void padGone();

    // An accelerometer reading along x in g, or none (no sensor: the stand-ins steer the tilt).
    void setAccelerometer(std::optional<float> xG) { accelerometer_ = xG; }

    // The window went to the background: everything held lets go and a running level pauses
    // through its own pause control.
    void focusLost();

    // Applies the held keys and the pad to the widgets; once a frame before the engine's frame.
    // A full-screen ad is modal: when it comes up everything held lets go, and while it is shown
    // the keys and the pad reach only the ad (the back key closes it) and tilt reads level.
    void update();

    // The keys that trigger an action ("W/Up"), as the help shows them.
    std::string keysOf(std::string_view action) const;
    // A key name as known to the map, or empty when it names no action.
    std::string actionOf(std::string_view key) const;

    WidgetFocus& focus() { return focus_; }
    const WidgetFocus& focus() const { return focus_; }

    // A held direction moves the focus once at once, again after this delay, then steadily.
    static constexpr float kNavRepeatDelay = 0.4f;
    static constexpr float kNavRepeatInterval = 0.12f;

private:
    enum class Kind { Hold, Tap, Stick, Tilt, Dialog };
    struct Held {
        WidgetPointers::PointerId id = 0;
        bool active = false;
        Ref<GameObject> widget;
        Vec2 centre;
    };
    float padValue(PadAxis a) const { return pad_[static_cast<std::size_t>(a)]; }
    bool padDown(PadButton b) const { return padButtons_[static_cast<std::size_t>(b)]; }
    bool keyHeld(std::string_view action) const;
    float deadZoned(float v) const;
    void holdAction(const std::string& action, float amount);
    void tap(const std::string& action);
    void tapWidget(GameObject& widget);
    // Every key, button, stick and finger lets go, and the keys held must be pressed again.
    void letGo();
    void dialogKey(bool back);
    void stick(int which, Vec2 v);
    // Turns the on-screen wheel, where it is shown instead of the turn buttons, by a virtual
    // finger circling its centre.
    // The orbit view's axes from the keys, the right stick and the pad's cross.
    void orbit(Vec2 stick, bool focusHere);
    void wheel(float demand);
    Vec2 keyStick(int which) const;
    struct NavHold {
        std::string source;  // "key:up", "pad:DPadLeft", "stick"
        nav::Direction direction = nav::Direction::Up;
        float wait = 0;
    };
    void navPress(const std::string& source, nav::Direction d);
    void navRelease(const std::string& source);
    // The left stick as a direction on a screen with a focus, and the repeats of a held one.
    void navigate(bool focusHere);
    bool shiftHeld() const;

    Engine& engine_;
    WidgetFocus focus_;
    WidgetPointers& pointers_;
    ControlSettings settings_;
    std::map<std::string, std::string, std::less<>> keyToAction_;
    std::set<std::string, std::less<>> rawKeys_;          // keys passed to the engine, held
    std::map<std::string, int, std::less<>> actionKeys_;  // how many of its keys are down
    std::vector<std::string> taps_;  // tap actions that went down since the last update
    std::map<std::string, Held, std::less<>> holds_;
    std::array<Held, 2> sticks_{};
    Held wheel_;
    float wheelAngle_ = 0;  // of the virtual finger, degrees clockwise from the top
    float wheelRadius_ = 0;
    std::array<float, static_cast<std::size_t>(PadAxis::Count)> pad_{};
    std::array<bool, static_cast<std::size_t>(PadButton::Count)> padButtons_{};
    std::optional<float> accelerometer_;
    WidgetPointers::PointerId nextId_ = 1000;
    bool adShown_ = false;  // a full-screen ad covered the widgets at the last update
    std::optional<NavHold> navHold_;
    std::set<std::string, std::less<>> navKeys_;  // keys down that went to the focus
    bool stickNav_ = false;
};

}  // namespace gw
