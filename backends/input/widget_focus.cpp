// A control takes focus only where a finger could press it: its middle is not covered by
// another widget, so a modal dialog's cover keeps the focus inside the dialog.
#include "backends/input/widget_focus.h"

#include <algorithm>
#include <cmath>

#include "backends/input/widget_pointers.h"
#include "platform/device.h"
#include "platform/input.h"

namespace gw {

namespace {

template <class F>
void walkActive(GameObject& o, F& visit) {
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    visit(o);
    for (GameObject* c : o.children()) walkActive(*c, visit);
}

Rect rectOf(const GameObject& o) {
    const auto* rt = o.getComponent<RectTransform>();
    return rt ? rt->screenRect() : Rect{};
}

float distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool takesFocus(Engine& engine, GameObject& o) {
    const auto* b = o.getComponent<Button>();
    if (!b || !b->isActiveAndEnabled() || !b->interactable) return false;
    const auto* rt = o.getComponent<RectTransform>();
    if (!rt) return false;
    const Rect r = rt->screenRect();
    if (!(r.width > 0 && r.height > 0)) return false;
    const Vec2 c = r.center();
    const Device& d = engine.device();
    if (c.x < 0 || c.y < 0 || c.x > static_cast<float>(d.screenWidth()) ||
        c.y > static_cast<float>(d.screenHeight()))
        return false;
    // widgetAt climbs from the topmost hit to the nearest button or trigger, so a label inside the
    // button still leads back to it, while a cover drawn later leads elsewhere or to null.
    return widgetAt(engine, c) == &o;
}

}  // namespace

BackAndConfirm* focusScope(Engine& engine) {
    if (fullscreenAdShown(engine)) return nullptr;
    BackAndConfirm* top = topDialog(engine);
    // A top dialog that is not navigable gives null; the search does not fall through to a
    // navigable one beneath it.
    return top && top->navigable ? top : nullptr;
}

WidgetFocus::WidgetFocus(Engine& engine) : engine_(engine) {
    engine_.setService<WidgetFocus>(this);
}

WidgetFocus::~WidgetFocus() {
    // Another WidgetFocus may have registered since; its entry is left in place.
    if (engine_.service<WidgetFocus>() == this) engine_.setService<WidgetFocus>(nullptr);
}

BackAndConfirm* WidgetFocus::scope() const {
    GameObject* s = scope_.get();
    return s ? s->getComponent<BackAndConfirm>() : nullptr;
}

std::vector<GameObject*> WidgetFocus::controls() const {
    std::vector<GameObject*> out;
    GameObject* s = scope_.get();
    if (!s) return out;
    auto visit = [&](GameObject& o) {
        if (takesFocus(engine_, o)) out.push_back(&o);
    };
    walkActive(*s, visit);
    return out;
}

// Prefers the scope's confirm control, but only if it is in the given list, so a covered or
// disabled one is passed over. A null confirm matches nothing, since the list holds no nulls.
GameObject* WidgetFocus::defaultControl(const std::vector<GameObject*>& controls) const {
    if (controls.empty()) return nullptr;
    const BackAndConfirm* keys = scope();
    GameObject* confirm = keys ? keys->confirm.get() : nullptr;
    GameObject* back = keys ? keys->back.get() : nullptr;
    if (std::find(controls.begin(), controls.end(), confirm) != controls.end()) return confirm;
    // Else the first control in reading order that does not leave the screen.
    std::vector<Rect> rects;
    for (GameObject* c : controls) rects.push_back(rectOf(*c));
    for (std::size_t i : nav::readingOrder(rects))
        if (controls[i] != back) return controls[i];
    return controls.front();
}

// Counts as a deliberate move: placed_ is cleared, so update sets the flag again after the call
// when it puts the focus on a default. Null keeps the old lastRect_.
void WidgetFocus::focus(GameObject* o) {
    focused_ = o;
    placed_ = false;
    if (o) lastRect_ = rectOf(*o);
}

void WidgetFocus::update() {
    // Scopes that closed forget where their focus was: opened again, they start afresh.
    std::erase_if(covered_, [](const auto& entry) {
        const GameObject* s = entry.first.get();
        return !s || !s->activeInHierarchy();
    });
    BackAndConfirm* top = focusScope(engine_);
    GameObject* topObject = top ? &top->gameObject() : nullptr;
    if (topObject != scope_.get()) {
        // The outgoing scope's focus is saved only while its object is still active, meaning
        // covered and not closed. Erasing first keeps one entry per scope.
        if (GameObject* old = scope_.get(); old && old->activeInHierarchy() && focused_) {
            std::erase_if(covered_, [old](const auto& e) { return e.first.get() == old; });
            covered_.emplace_back(old, focused_);
        }
        scope_ = topObject;
        focused_ = nullptr;
        placed_ = false;
        // Without this reset a newly opened scope would pick the control nearest the old scope's
        // focus and not its own default.
        lastRect_.reset();
        auto it = std::find_if(covered_.begin(), covered_.end(),
                               [topObject](const auto& e) { return e.first.get() == topObject; });
        if (it != covered_.end()) {
            // A restored focus keeps placed_ false, so the default control does not take it over.
            // If the control can no longer take focus, lastRect_ leads to its nearest neighbour
            // below; if the object is gone, the default is used.
            focused_ = it->second;
            if (GameObject* f = focused_.get()) lastRect_ = rectOf(*f);
            covered_.erase(it);
        }
    }
    if (!topObject) {
        focused_ = nullptr;
        return;
    }
    const std::vector<GameObject*> list = controls();
    GameObject* now = focused_.get();
    if (now && std::find(list.begin(), list.end(), now) != list.end()) {
        // A placed focus keeps following the default. If confirm is covered in the first frame,
        // the first control in reading order is placed; once confirm is uncovered, the next update
        // moves there and sets placed_ again.
        if (GameObject* d = defaultControl(list); placed_ && d != now) {
            focus(d);
            placed_ = true;
            return;
        }
        // Refreshed on each update while the control is listed, so its last position is known when
        // it disappears.
        lastRect_ = rectOf(*now);
        return;
    }
    focused_ = nullptr;
    // lastRect_ and placed_ survive an empty list, so the choice below still works when controls
    // return.
    if (list.empty()) return;
    // A placed focus skips this branch and goes to the default again.
    if (lastRect_ && !placed_) {
        // The focused control went away (hidden, covered, disabled): its nearest neighbour.
        const Vec2 was = lastRect_->center();
        focus(*std::min_element(list.begin(), list.end(), [&](GameObject* a, GameObject* b) {
            return distance(rectOf(*a).center(), was) < distance(rectOf(*b).center(), was);
        }));
        return;
    }
    focus(defaultControl(list));
    placed_ = true;
}

void WidgetFocus::move(nav::Direction d) {
    // Brings scope_ and focused_ up to date first, so the search runs on the controls as they
    // stand now.
    update();
    const std::vector<GameObject*> list = controls();
    auto at = std::find(list.begin(), list.end(), focused_.get());
    if (at == list.end()) {
        focus(defaultControl(list));
        return;
    }
    std::vector<Rect> rects;
    for (GameObject* c : list) rects.push_back(rectOf(*c));
    if (auto to = nav::nearest(rects, static_cast<std::size_t>(at - list.begin()), d))
        focus(list[*to]);
}

void WidgetFocus::next(bool backwards) {
    update();
    const std::vector<GameObject*> list = controls();
    if (list.empty()) return;
    std::vector<Rect> rects;
    for (GameObject* c : list) rects.push_back(rectOf(*c));
    const std::vector<std::size_t> order = nav::readingOrder(rects);
    auto at = std::find_if(order.begin(), order.end(),
                           [&](std::size_t i) { return list[i] == focused_.get(); });
    if (at == order.end()) {
        focus(defaultControl(list));
        return;
    }
    const std::size_t n = order.size(), k = static_cast<std::size_t>(at - order.begin());
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: with n = 3
    // and k = 0, backwards gives 2 % 3 = 2, the last; forwards from k = 2 gives 0.
    focus(list[order[backwards ? (k + n - 1) % n : (k + 1) % n]]);
}

void WidgetFocus::pointerPressed(const GameObject* widget) {
    if (!widget) return;
    update();
    // A widget outside the scope matches nothing and leaves the focus as update set it.
    for (GameObject* c : controls())
        if (c == widget) focus(c);
}

bool WidgetFocus::ringShown() const {
    return focused_ && (lastInput() == InputKind::None || lastInput() == InputKind::Keyboard ||
                        lastInput() == InputKind::Pad);
}

std::vector<ButtonHint> buttonHints(Engine& engine, InputKind last, const GameObject* focused) {
    std::vector<ButtonHint> out;
    const bool pad = last == InputKind::Pad;
    // InputKind::None gives no glyphs, though ringShown does show the ring for it.
    if (!pad && last != InputKind::Keyboard) return out;
    if (fullscreenAdShown(engine)) return out;
    // The dialog the keys answer: the topmost one, or below it while it has no control shown.
    const BackAndConfirm* top = topDialog(engine);
    if (!top) return out;
    using S = ButtonHint::Style;
    const GameObject* confirm = focused ? focused : top->confirm.get();
    const GameObject* back = top->back.get();
    auto shown = [&](const GameObject* o) {
        // The hit test at the middle drops the glyph of a control that something covers.
        return o && o->activeInHierarchy() && widgetAt(engine, rectOf(*o).center()) == o;
    };
    if (shown(confirm)) out.push_back({confirm, pad ? "A" : "Enter", pad ? S::PadConfirm : S::Key});
    // When the focus is on the back control itself, it gets only the confirm glyph.
    if (shown(back) && back != confirm) {
        // The level's pause control answers a pad's Start as well as its B.
        const auto* action = back->getComponent<InputAction>();
        if (action && action->action == "pause")
            out.push_back({back, pad ? "Start" : "Esc", pad ? S::PadStart : S::Key});
        else
            out.push_back({back, pad ? "B" : "Esc", pad ? S::PadBack : S::Key});
    }
    return out;
}

void addFocusDrawing(Engine& engine, ui2d::DrawOptions& options) {
    const WidgetFocus* focus = engine.service<WidgetFocus>();
    if (!focus) return;
    if (focus->ringShown()) options.focused = focus->focused();
    const Input& in = engine.input();
    if (focus->lastInput() == InputKind::Mouse && !in.pointerHeld())
        options.hovered = ui2d::buttonAt(engine, in.pointerPosition());
    using S = ButtonHint::Style;
    for (const ButtonHint& h : buttonHints(engine, focus->lastInput(), focus->focused())) {
        // Starts as a light background with dark ink; the pad styles below swap in their own
        // background and white ink.
        ui2d::Glyph g{h.widget, h.label, {0.95f, 0.95f, 0.92f, 1}, {0.1f, 0.12f, 0.17f, 1}};
        if (h.style == S::PadConfirm) g.back = {0.22f, 0.68f, 0.3f, 1};
        if (h.style == S::PadBack) g.back = {0.84f, 0.24f, 0.2f, 1};
        if (h.style == S::PadStart) g.back = {0.3f, 0.33f, 0.4f, 1};
        if (h.style != S::Key) g.ink = {1, 1, 1, 1};
        options.glyphs.push_back(std::move(g));
    }
}

}  // namespace gw
