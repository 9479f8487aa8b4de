// Input as the game reads it: touches, the primary pointer, named axes, keys and tilt.
// Whoever feeds input (window, scenario runner, virtual joysticks) writes between frames;
// the frame loop makes it visible at its input step, so "went down this frame" is exact.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace gw {

// Where the player's last input came from: what the hints on screen and the buttons' glyphs are
// shown for.
enum class InputDevice { None, Keyboard, Pad, Mouse, Touch };

class Input {
public:
    // --- reading (the game) ---
    int touchCount() const { return touchCount_; }
    bool pointerHeld() const { return pointer_.held; }
    bool pointerDown() const { return pointer_.down; }
    bool pointerUp() const { return pointer_.up; }
    Vec2 pointerPosition() const { return pointerPosition_; }
    // The primary pointer went down on a control of the interface (not on the world behind it).
    bool pointerOnWidget() const { return pointerOnWidget_; }
    // How far the player zoomed in the last frame: two fingers on the world spreading apart, or
    // the mouse wheel turned away. The log of the ratio of the distances (> 0 in, < 0 out, 0
    // without a pinch or a turn of the wheel).
    float pinch() const { return pinch_; }
    // -1..1. Several sources may feed one name; the strongest wins.
    float axis(std::string_view name) const;
    bool key(std::string_view name) const;
    bool keyDown(std::string_view name) const;
    bool keyUp(std::string_view name) const;
    // Accelerometer x in g.
    float tiltX() const { return tiltX_; }
    InputDevice lastDevice() const { return lastDevice_; }

    // --- feeding (window, runner, joysticks) ---
    void setAxis(std::string_view name, float value, std::string_view source = "keyboard");
    void pressKey(std::string_view name);
    void releaseKey(std::string_view name);
    // Down and held for the next frame, released after it.
    void tapKey(std::string_view name);
    void pressPointer(Vec2 position);
    void releasePointer(Vec2 position);
    void movePointer(Vec2 position) { pendingPointerPosition_ = position; }
    void setPointerOnWidget(bool onWidget) { pointerOnWidget_ = onWidget; }
    void addPinch(float logRatio) { pendingPinch_ += logRatio; }
    void setTouchCount(int n) { pendingTouchCount_ = n < 0 ? 0 : n; }
    void setTiltX(float g) { tiltX_ = g; }
    // Set by the devices as the player uses them.
    void setLastDevice(InputDevice d) { lastDevice_ = d; }

    // The frame loop's input step.
    void beginFrame();

private:
    struct Button {
        bool held = false, down = false, up = false;
        bool pendingDown = false, pendingUp = false, pendingHeld = false, releaseAfter = false;
    };
    static void advance(Button& b);

    using SourceValues = std::map<std::string, float, std::less<>>;
    std::map<std::string, SourceValues, std::less<>> axes_;
    std::map<std::string, Button, std::less<>> keys_;
    Button pointer_;
    Vec2 pointerPosition_, pendingPointerPosition_;
    int touchCount_ = 0, pendingTouchCount_ = 0;
    bool pointerOnWidget_ = false;
    float pinch_ = 0, pendingPinch_ = 0;
    float tiltX_ = 0;
    InputDevice lastDevice_ = InputDevice::None;
};

}  // namespace gw
