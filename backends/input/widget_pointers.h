// Pointers on widgets: the mouse, every finger on a touch screen and the virtual fingers of keys
// and pads. A pointer going down holds the topmost widget under it (its rectangle, rotation
// included) for as long as it is down: a button gets press, release and click, an event trigger
// pointer down, drag and pointer up. A pointer sliding off a button lets go of it, as on a phone.
// The engine's touch count and primary pointer follow the mouse and the real fingers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace gw {

// The widget a pointer at `p` (screen pixels, origin bottom left) lands on: the object whose
// button or event trigger takes it, or null when nothing does or something that takes no touch
// covers the point (a dialog's background).
GameObject* widgetAt(Engine& engine, Vec2 p);
// Whether `p` is inside the widget's rectangle, turned about its pivot by its rotation.
bool widgetContains(const RectTransform& rt, Vec2 p);
// The topmost active widget naming `action` that a finger could reach (not covered), or null.
GameObject* reachableAction(Engine& engine, std::string_view action);
// The topmost active BackAndConfirm, or null.
BackAndConfirm* topDialog(Engine& engine);
// Whether a full-screen ad covers the whole interface (nothing under it can be reached).
bool fullscreenAdShown(const Engine& engine);
// A tap at `p` on the ads drawn over the interface: the full-screen ad's close control closes
// it, anywhere else on it or on a shown banner or medium rectangle is a click on that ad. False
// when no ad is under the point.
bool tapAd(Engine& engine, Vec2 p);

class WidgetPointers {
public:
    using PointerId = std::int64_t;
    static constexpr PointerId kMouse = -1;
    enum class Kind { Mouse, Finger, Virtual };

    explicit WidgetPointers(Engine& engine) : engine_(engine) {}

    // A pointer goes down at `p` on whatever widget is there.
    void down(PointerId id, Vec2 p, Kind kind);
    void move(PointerId id, Vec2 p);
    void up(PointerId id, Vec2 p);
    // Lets go where the pointer last was (a key's or pad's virtual finger).
    void up(PointerId id);
    // A virtual finger goes down on this widget (a key or pad button bound to its action), in
    // the middle of it unless told where.
    void hold(PointerId id, GameObject& widget, float amount = 1);
    void hold(PointerId id, GameObject& widget, Vec2 p, float amount);
    // The holding amount of a virtual finger (a trigger pressed further).
    void setAmount(PointerId id, float amount);
    bool held(PointerId id) const { return find(id) != nullptr; }
    // Every pointer lets go without clicking what it holds, and the rest of its touch belongs to
    // nothing (the window lost the focus, a full-screen ad came over the widgets).
    void cancelAll();
    // Runs the analog calls of the held widgets and drops pointers whose widget is gone; once
    // a frame, before the engine's frame.
    void update();

    int touchCount() const;

private:
    struct Pointer {
        PointerId id = 0;
        Kind kind = Kind::Finger;
        Vec2 position;
        Ref<GameObject> widget;
        bool buttonHeld = false;  // the button is pressed (not slid off)
        bool onAd = false;        // went down on an ad: the game never sees it
        bool onWidget = false;    // went down on a control, not on the world behind them
        float amount = 1;
    };
    Pointer* find(PointerId id);
    const Pointer* find(PointerId id) const;
    void press(Pointer& p);
    void release(Pointer& p, bool click);
    void runAnalog(const Pointer& p, float amount);
    void syncEngine();

    Engine& engine_;
    std::vector<Pointer> pointers_;  // in the order they went down
    bool primaryHeld_ = false;
    Vec2 lastPrimary_;
    float pinchSpan_ = 0;  // the distance of the two fingers on the world, 0 without them
};

}  // namespace gw
