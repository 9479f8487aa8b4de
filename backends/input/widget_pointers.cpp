// Hit testing walks the widget tree in drawing order (parents before children, earlier siblings
// first), so the last widget containing the point is the one on top.
#include "backends/input/widget_pointers.h"

#include <algorithm>
#include <cmath>

#include "backends/ad_card.h"
#include "backends/ui_draw_list.h"
#include "platform/device.h"
#include "platform/input.h"
#include "services/ads_sdk.h"

namespace gw {

namespace {

// Decides what blocks a point. It is wider than takesPointer: an uninteractable button or a
// raycast image stops the hit here without answering it, so nothing beneath is pressed through it.
bool catchesPointer(const GameObject& o) {
    if (auto* b = o.getComponent<Button>(); b && b->isActiveAndEnabled()) return true;
    if (auto* t = o.getComponent<EventTrigger>(); t && t->isActiveAndEnabled()) return true;
    if (auto* i = o.getComponent<Image>(); i && i->isActiveAndEnabled() && i->raycastTarget)
        return true;
    if (auto* t = o.getComponent<Text>(); t && t->isActiveAndEnabled() && t->raycastTarget)
        return true;
    return false;
}

bool takesPointer(const GameObject& o) {
    if (auto* b = o.getComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable)
        return true;
    auto* t = o.getComponent<EventTrigger>();
    return t && t->isActiveAndEnabled();
}

// Every active object in drawing order.
template <class F>
void walk(GameObject& o, F& visit) {
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    visit(o);
    for (GameObject* c : o.children()) walk(*c, visit);
}

template <class F>
void walkAll(Engine& engine, F visit) {
    for (GameObject* root : engine.roots()) walk(*root, visit);
}

// The object at or above `o` whose button or trigger takes the pointer.
GameObject* handlerOf(GameObject* o) {
    for (; o; o = o->parent())
        if (takesPointer(*o)) return o;
    return nullptr;
}

Vec2 middleOf(const GameObject& o) {
    if (auto* rt = o.getComponent<RectTransform>()) {
        // The midpoint of corners 0 and 2: (10, 10) and (50, 30) give (30, 20).
        auto c = rt->worldCorners();
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    return {};
}

}  // namespace

bool widgetContains(const RectTransform& rt, Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    const Rect r = rt.screenRect();
    const Vec2 pivot = rt.pivotPosition();
    // Turn the point back by the widget's rotation and test the upright rectangle.
    const float a = -rt.localRotationZ * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    // With localRotationZ = 90, c is 0 and s is -1, so a point at offset (0, 10) from the pivot is
    // tested at (10, 0). Only the widget's own rotation is undone.
    const Vec2 d = p - pivot;
    return r.contains({pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c});
}

// Later visits overwrite earlier ones, so the last catcher in drawing order wins. Only then is its
// handler looked up: a cover with no button or trigger at or above it gives null, even with a
// button beneath.
GameObject* widgetAt(Engine& engine, Vec2 p) {
    GameObject* top = nullptr;
    walkAll(engine, [&](GameObject& o) {
        auto* rt = o.getComponent<RectTransform>();
        if (rt && catchesPointer(o) && widgetContains(*rt, p)) top = &o;
    });
    return handlerOf(top);
}

bool fullscreenAdShown(const Engine& engine) {
    const AdScreen* ads = engine.service<AdScreen>();
    return ads && ads->adOnScreen().has_value();
}

bool tapAd(Engine& engine, Vec2 p) {
    AdScreen* ads = engine.service<AdScreen>();
    if (!ads || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    const int w = engine.device().screenWidth(), h = engine.device().screenHeight();
    if (auto format = ads->adOnScreen()) {
        if (ui2d::fullscreenAdCloseRect(w, h).contains(p))
            ads->closeAdOnScreen();
        else
            ads->click(*format);
        return true;
    }
    // The banner and the medium rectangle are drawn over the widgets.
    for (const AdViewState& v : ads->views())
        if (v.visible() && adViewRect(v.format, v.position, w, h).contains(p)) {
            ads->click(v.format);
            return true;
        }
    return false;
}

// Tests the middle with widgetAt, so an action whose button is covered there, even by another
// button, is not found. Among several reachable ones the last in drawing order is returned.
GameObject* reachableAction(Engine& engine, std::string_view action) {
    if (fullscreenAdShown(engine)) return nullptr;
    GameObject* found = nullptr;
    walkAll(engine, [&](GameObject& o) {
        auto* a = o.getComponent<InputAction>();
        if (a && a->isActiveAndEnabled() && a->action == action && takesPointer(o) &&
            widgetAt(engine, middleOf(o)) == &o)
            found = &o;
    });
    return found;
}

// Overlapping dialogs resolve to the last one in drawing order; parents are visited first, so an
// inner dialog beats the one holding it.
BackAndConfirm* topDialog(Engine& engine) {
    BackAndConfirm* found = nullptr;
    walkAll(engine, [&](GameObject& o) {
        if (auto* d = o.getComponent<BackAndConfirm>(); d && d->isActiveAndEnabled()) found = d;
    });
    return found;
}

WidgetPointers::Pointer* WidgetPointers::find(PointerId id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}
const WidgetPointers::Pointer* WidgetPointers::find(PointerId id) const {
    for (const auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

int WidgetPointers::touchCount() const {
    return static_cast<int>(std::count_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) {
        return p.kind == Kind::Finger && !p.onAd;
    }));
}

void WidgetPointers::press(Pointer& p) {
    GameObject* w = p.widget.get();
    if (!w) return;
    if (auto* b = w->getComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable) {
        p.buttonHeld = true;
        b->press();
    }
    if (auto* t = w->getComponent<EventTrigger>(); t && t->isActiveAndEnabled())
        t->firePointerDown(p.position);
    runAnalog(p, p.amount);
}

void WidgetPointers::release(Pointer& p, bool click) {
    GameObject* w = p.widget.get();
    if (!w) return;
    if (auto* t = w->getComponent<EventTrigger>()) t->firePointerUp(p.position);
    // buttonHeld is already false after a slide-off, so the button is neither released twice nor
    // clicked. Otherwise the order is release, click if still enabled, then analog 0.
    if (p.buttonHeld) {
        p.buttonHeld = false;
        if (auto* b = w->getComponent<Button>()) {
            b->release();
            if (click && b->isActiveAndEnabled()) b->click();
        }
        runAnalog(p, 0);
    }
}

void WidgetPointers::runAnalog(const Pointer& p, float amount) {
    GameObject* w = p.widget.get();
    if (!w) return;
    if (auto* a = w->getComponent<InputAction>(); a && !a->analog.empty()) {
        Arg arg = amount;
        invokeAll(engine_, a->analog, &arg);
    }
}

void WidgetPointers::down(PointerId id, Vec2 p, Kind kind) {
    // An id still down is ended first, so pointers_ holds one entry per id; that up may click the
    // earlier widget.
    if (find(id)) up(id, p);
    Pointer ptr;
    ptr.id = id;
    ptr.kind = kind;
    ptr.position = p;
    // The ads lie over every widget; a touch that lands on one is the ad's alone.
    ptr.onAd = tapAd(engine_, p);
    if (!ptr.onAd) ptr.widget = widgetAt(engine_, p);
    // Recorded once at the press and kept after a slide-off clears widget, so a finger that began
    // on a control does not count towards a pinch.
    ptr.onWidget = ptr.widget.get() != nullptr;
    pointers_.push_back(ptr);
    syncEngine();
    press(pointers_.back());
}

void WidgetPointers::hold(PointerId id, GameObject& widget, float amount) {
    hold(id, widget, middleOf(widget), amount);
}

// No hit test is made, since the caller names the widget, and the new pointer needs no syncEngine
// call: touch count, primary pointer and pinch all skip Kind::Virtual.
void WidgetPointers::hold(PointerId id, GameObject& widget, Vec2 p, float amount) {
    if (find(id)) up(id, p);
    Pointer ptr;
    ptr.id = id;
    ptr.kind = Kind::Virtual;
    ptr.position = p;
    ptr.widget = &widget;
    ptr.amount = amount;
    pointers_.push_back(ptr);
    press(pointers_.back());
}

void WidgetPointers::setAmount(PointerId id, float amount) {
    if (Pointer* p = find(id)) p->amount = amount;
}

void WidgetPointers::move(PointerId id, Vec2 p) {
    Pointer* ptr = find(id);
    if (!ptr) {
        if (id == kMouse) engine_.input().movePointer(p);
        return;
    }
    ptr->position = p;
    syncEngine();
    GameObject* w = ptr->widget.get();
    if (!w) return;
    if (auto* t = w->getComponent<EventTrigger>(); t && t->isActiveAndEnabled()) t->fireDrag(p);
    if (ptr->buttonHeld) {
        auto* rt = w->getComponent<RectTransform>();
        if (!rt || !widgetContains(*rt, p)) {
            // Slid off: the button lets go and the rest of this touch belongs to nothing.
            ptr->buttonHeld = false;
            if (auto* b = w->getComponent<Button>()) b->release();
            runAnalog(*ptr, 0);
            // A widget with a trigger stays attached, so it goes on receiving drags and the final
            // pointer-up.
            if (!w->getComponent<EventTrigger>()) ptr->widget = nullptr;
        }
    }
}

void WidgetPointers::up(PointerId id, Vec2 p) {
    Pointer* ptr = find(id);
    if (!ptr) return;
    ptr->position = p;
    // Works on a copy, with the entry erased from pointers_ before the release handlers run, so
    // they see this pointer as already gone.
    Pointer gone = *ptr;
    std::erase_if(pointers_, [id](const Pointer& q) { return q.id == id; });
    GameObject* w = gone.widget.get();
    const RectTransform* rt = w ? w->getComponent<RectTransform>() : nullptr;
    // A virtual pointer counts as over its widget wherever it is, so ending a hold can click.
    const bool over = gone.kind == Kind::Virtual || (rt && widgetContains(*rt, p));
    // syncEngine reports a release at lastPrimary_, so the lift position must be stored before it.
    if (gone.kind != Kind::Virtual && !gone.onAd) lastPrimary_ = p;
    syncEngine();
    release(gone, over);
}

void WidgetPointers::up(PointerId id) {
    if (const Pointer* ptr = find(id)) up(id, ptr->position);
}

void WidgetPointers::cancelAll() {
    // The list is emptied and synced before the releases go out. Buttons are released without a
    // click.
    std::vector<Pointer> gone;
    gone.swap(pointers_);
    syncEngine();
    for (Pointer& p : gone) release(p, false);
}

// Repeats the analog value on each call while a button is held, so an amount stored by setAmount
// reaches the handlers here.
void WidgetPointers::update() {
    for (auto& p : pointers_)
        if (p.buttonHeld && p.widget) runAnalog(p, p.amount);
}

void WidgetPointers::syncEngine() {
    Input& in = engine_.input();
    in.setTouchCount(touchCount());
    // The primary pointer: the mouse, else the first finger down.
    const Pointer* primary = nullptr;
    // The mouse replaces any finger; among fingers the first in the list stays. When that finger
    // lifts while another eligible one is down, the next becomes primary without a release in
    // between.
    for (const auto& p : pointers_)
        if (p.kind != Kind::Virtual && !p.onAd && (!primary || p.kind == Kind::Mouse)) primary = &p;
    // Two fingers on the world, neither on a control nor an ad: their spread is a pinch.
    std::vector<Vec2> onWorld;
    for (const auto& p : pointers_)
        if (p.kind == Kind::Finger && !p.onAd && !p.onWidget) onWorld.push_back(p.position);
    const float span = onWorld.size() == 2
                           ? std::hypot(onWorld[0].x - onWorld[1].x, onWorld[0].y - onWorld[1].y)
                           : 0.f;
    // The log makes pinches add up: 100 to 200 pixels adds about 0.69, and going back to 100 takes
    // it away. Both spans must exceed 1, so the first sync of a pinch, when pinchSpan_ is 0, adds
    // nothing and nothing is divided by zero.
    if (span > 1 && pinchSpan_ > 1) in.addPinch(std::log(span / pinchSpan_));
    pinchSpan_ = span;
    if (primary) {
        in.setPointerOnWidget(primary->onWidget);
        in.pressPointer(primary->position);  // held already: only moves it
        primaryHeld_ = true;
        lastPrimary_ = primary->position;
    } else if (primaryHeld_) {
        // primaryHeld_ makes this a single release, sent once no mouse or finger off the ads
        // remains.
        in.releasePointer(lastPrimary_);
        primaryHeld_ = false;
    }
}

}  // namespace gw
