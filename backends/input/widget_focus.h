// The keyboard's and pad's focus: at most one focused control, inside the topmost dialog or
// screen that lets the keys move a focus (BackAndConfirm). It starts on that dialog's default
// control, moves to the nearest control in a direction or along the reading order, and goes back
// to where it was on the screen below when a dialog closes. Only shown, interactable buttons that
// a finger could reach at their middle take it. The renderer reads it to draw the focus ring,
// the hover highlight and the button glyphs beside a dialog's confirm and back controls.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/input/spatial_navigation.h"
#include "backends/ui_draw_list.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace gw {

// Where the player's last input came from: what the ring and the glyphs are drawn for (kept on
// the engine's input, where the game's hints read it too).
using InputKind = InputDevice;

class WidgetFocus {
public:
    // Sits on the engine as its service while it lives.
    explicit WidgetFocus(Engine& engine);
    ~WidgetFocus();
    WidgetFocus(const WidgetFocus&) = delete;
    WidgetFocus& operator=(const WidgetFocus&) = delete;

    // Brings the focus in line with the screen: the scope now on top, its controls, a dialog that
    // opened or closed, a focused control that went away (the nearest one takes over).
    void update();
    // Moves to the nearest control in `d`; with nothing focused yet, to the default one.
    void move(nav::Direction d);
    // Tab (and Shift+Tab backwards): the next control in reading order, round to the first.
    void next(bool backwards);
    // A finger or the mouse went down on `widget`: the focus follows it to a control of the scope.
    void pointerPressed(const GameObject* widget);

    GameObject* focused() const { return focused_.get(); }
    // The dialog or screen focus lives in, or null where the keys drive instead.
    BackAndConfirm* scope() const;
    // The controls that can take focus in the scope now, in drawing order.
    std::vector<GameObject*> controls() const;

    void setLastInput(InputKind k) { engine_.input().setLastDevice(k); }
    InputKind lastInput() const { return engine_.input().lastDevice(); }
    // Whether the ring is drawn: something is focused and the last input was a key or a pad (or
    // nothing yet); a mouse or a finger hides it until the next key.
    bool ringShown() const;

private:
    GameObject* defaultControl(const std::vector<GameObject*>& controls) const;
    void focus(GameObject* o);

    Engine& engine_;
    Ref<GameObject> scope_;
    Ref<GameObject> focused_;
    std::optional<Rect> lastRect_;  // where the focused control last stood
    // The focus was put there, not moved by the player: it goes over to the default control
    // once that can take it (a screen whose covers settle in its first frames).
    bool placed_ = false;
    // The focus each scope below the top one had when it was covered.
    std::vector<std::pair<Ref<GameObject>, Ref<GameObject>>> covered_;
};

// The topmost dialog or screen that lets the keys move a focus, or null (none open, the top one
// leaves the keys to driving, or a full-screen ad covers everything).
BackAndConfirm* focusScope(Engine& engine);

// The glyphs drawn for the last input beside what the confirm key presses (the focused control,
// else the dialog's confirm control) and beside the dialog's back control: "A", "B" and "Start"
// for a pad, key names for a keyboard, nothing for touch or the mouse.
struct ButtonHint {
    const GameObject* widget = nullptr;
    std::string label;
    enum class Style { PadConfirm, PadBack, PadStart, Key } style = Style::Key;
};
std::vector<ButtonHint> buttonHints(Engine& engine, InputKind last,
                                    const GameObject* focused = nullptr);

// What the engine's focus (when it has one) adds to a drawing of the interface: the focus ring
// for keys and pads, the button under the mouse lit, the glyphs of the last input.
void addFocusDrawing(Engine& engine, ui2d::DrawOptions& options);

}  // namespace gw
