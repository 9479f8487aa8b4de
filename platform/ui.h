// Interface widgets: rectangles with pivot and anchors, images with a fill, sliders, text,
// buttons and pointer triggers bound to operations by name, and the immediate-mode label pass.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/objects.h"

namespace gw {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
};

// A call a widget makes: an operation of a component on a target object, with its argument.
struct BoundCall {
    Ref<GameObject> target;
    std::string operation;  // "Class.Operation"
    Arg argument;
};
// Runs the calls in order; a missing target or component logs one line and is skipped.
void invokeAll(Engine& engine, const std::vector<BoundCall>& calls, const Arg* override = nullptr);

// The widgets are authored against a reference screen and scaled with the real one, matching
// width and height half and half, so one layout serves 4:3 to 21:9 at any resolution. Sizes and
// anchored positions are in reference units; every rectangle the engine hands out is in screen
// pixels.
inline constexpr float kReferenceWidth = 1920;
inline constexpr float kReferenceHeight = 1080;
// Screen pixels per reference unit; 1 on a screen of the reference size.
float canvasScale(int screenWidth, int screenHeight);
float canvasScale(const Engine& engine);

// Placement of a widget inside its parent rectangle (the screen for a top-level widget).
class RectTransform : public Component {
    GW_COMPONENT(RectTransform)
public:
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
    float localRotationZ = 0;  // degrees about the rectangle's pivot

    // The rectangle in screen pixels (origin bottom left), without rotation.
    Rect screenRect() const;
    // The same rectangle in reference units (the screen is kReferenceWidth/Height scaled).
    Rect canvasRect() const;
    // Bottom left, top left, top right, bottom right, rotation included.
    std::array<Vec2, 4> worldCorners() const;
    Vec2 pivotPosition() const;
    // Moves the widget so that its pivot lands on a screen pixel, whatever its anchors.
    void setPivotPosition(Vec2 screenPixel);
};

class Image : public Component {
    GW_COMPONENT(Image)
public:
    std::string sprite;
    Color color;
    // Catches the pointer (so what lies under it cannot be touched through it).
    bool raycastTarget = true;
    float fillAmount() const { return fill_; }
    void setFillAmount(float f);

private:
    float fill_ = 1;
};

class Slider : public Component {
    GW_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    float value() const { return value_; }
    void setValue(float v);

private:
    float value_ = 0;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Component {
    GW_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 14;  // reference units, scaled with the canvas like the rectangle
    Color color;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool raycastTarget = true;
};

// A clickable widget: press, release, click, each a list of bound calls.
class Button : public Component {
    GW_COMPONENT(Button)
public:
    bool interactable = true;
    std::vector<BoundCall> onClick;
    std::vector<BoundCall> onPointerDown;
    std::vector<BoundCall> onPointerUp;

    void press();
    void release();
    void click();
};

// Pointer entries with the pointer position passed to the bound operations.
class EventTrigger : public Component {
    GW_COMPONENT(EventTrigger)
public:
    std::vector<BoundCall> pointerDown;
    std::vector<BoundCall> drag;
    std::vector<BoundCall> pointerUp;

    void firePointerDown(Vec2 position);
    void fireDrag(Vec2 position);
    void firePointerUp(Vec2 position);
};

// What keys, pad buttons and sticks do with this widget: the input devices act on the reachable
// widget that names the action (the topmost, not covered by another) exactly as a finger on it
// would. `analog` calls get the holding amount every frame while the widget is held (1 for a
// finger or a key, the pressure for a pad's trigger or the deflection of a stick) and 0 when it
// is let go.
class InputAction : public Component {
    GW_COMPONENT(InputAction)
public:
    std::string action;
    std::vector<BoundCall> analog;
    // A steering wheel's action: how many degrees a full demand turns it.
    float turn = 0;
};

// A dialog or a screen answering the back key (Escape, a pad's B, a phone's back button) and the
// confirm key (Enter, a pad's A). The topmost active one is asked; an empty button lets the key
// go to the one below. While it is the topmost, the keys and a pad move a focus between its
// controls (starting on `confirm`) unless it says otherwise: a level's own controls leave the
// arrow keys and the sticks to driving.
class BackAndConfirm : public Component {
    GW_COMPONENT(BackAndConfirm)
public:
    Ref<GameObject> back;
    Ref<GameObject> confirm;
    bool navigable = true;
};

struct GuiStyle {
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 14;
    Color textColor;
};

struct GuiLabel {
    Rect rect;  // screen pixels, origin top left as the immediate-mode pass uses
    std::string text;
    GuiStyle style;
};

// The immediate-mode label pass: labels are recorded per frame for the renderer and tests.
class Gui {
public:
    void beginPass() { labels_.clear(); }
    void label(Rect rect, std::string text, const GuiStyle& style = {});
    const std::vector<GuiLabel>& labels() const { return labels_; }

private:
    std::vector<GuiLabel> labels_;
};

}  // namespace gw
