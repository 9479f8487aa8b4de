// Widget geometry and the calls widgets make.
#include "platform/ui.h"

#include <cmath>

#include "platform/device.h"
#include "platform/engine.h"

namespace gw {

// A non-null override replaces the stored argument of every call in the list; with null each call
// passes its own.
void invokeAll(Engine& engine, const std::vector<BoundCall>& calls, const Arg* override) {
    const auto snapshot = calls;  // a call may rebuild the widget's own list
    for (const auto& call : snapshot) {
        GameObject* target = call.target.get();
        if (!target) {
            engine.log("Bound call " + call.operation + " has no target object");
            continue;
        }
        // Without a dot, find gives npos and substr takes the whole string, so the full operation
        // name is looked up as the class.
        auto dot = call.operation.find('.');
        std::string cls = call.operation.substr(0, dot);
        Component* c = target->findComponent(cls);
        if (!c) {
            engine.log("Bound call " + call.operation + ": " + target->name() + " has no " + cls);
            continue;
        }
        engine.registry().call(*c, call.operation, override ? *override : call.argument,
                               engine.log());
    }
}

// A 3840x1080 screen has ratios 2 and 1, giving sqrt(2), about 1.41. An empty or negative size
// yields 1, so callers can divide by the result.
float canvasScale(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 1;
    // Half and half in log space: the geometric mean of the two ratios.
    return std::sqrt(static_cast<float>(screenWidth) / kReferenceWidth *
                     (static_cast<float>(screenHeight) / kReferenceHeight));
}

float canvasScale(const Engine& engine) {
    const Device& d = engine.device();
    return canvasScale(d.screenWidth(), d.screenHeight());
}

// The nearest ancestor with a RectTransform wins, and ancestors without one are skipped. With
// none, the screen is converted to reference units by dividing by the scale.
static Rect parentCanvasRect(const RectTransform& rt) {
    GameObject* p = rt.gameObject().parent();
    for (; p; p = p->parent())
        if (auto* prt = p->getComponent<RectTransform>()) return prt->canvasRect();
    const Device& d = rt.engine().device();
    const float s = canvasScale(rt.engine());
    return {0, 0, static_cast<float>(d.screenWidth()) / s,
            static_cast<float>(d.screenHeight()) / s};
}

Rect RectTransform::canvasRect() const {
    Rect pr = parentCanvasRect(*this);
    float ax0 = pr.x + pr.width * anchorMin.x, ax1 = pr.x + pr.width * anchorMax.x;
    float ay0 = pr.y + pr.height * anchorMin.y, ay1 = pr.y + pr.height * anchorMax.y;
    // Equal anchors span nothing, so sizeDelta is the size itself. Anchors 0 and 1 in a 1920-wide
    // parent with sizeDelta.x -100 give 1820.
    float w = (ax1 - ax0) + sizeDelta.x;
    float h = (ay1 - ay0) + sizeDelta.y;
    // The pivot sits at the anchor reference point plus the anchored position.
    float refX = ax0 + (ax1 - ax0) * pivot.x, refY = ay0 + (ay1 - ay0) * pivot.y;
    float px = refX + anchoredPosition.x, py = refY + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect RectTransform::screenRect() const {
    Rect r = canvasRect();
    const float s = canvasScale(engine());
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Vec2 RectTransform::pivotPosition() const {
    Rect r = screenRect();
    return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

// Shifts by the remaining distance instead of solving for the anchors: the rectangle follows
// anchoredPosition one for one. The pixel difference is divided by the scale because
// anchoredPosition is in reference units.
void RectTransform::setPivotPosition(Vec2 screenPixel) {
    const float s = canvasScale(engine());
    Vec2 now = pivotPosition();
    anchoredPosition = anchoredPosition + (screenPixel - now) * (1 / s);
}

// Only this widget's own localRotationZ is applied; a parent's rotation does not reach the
// corners. Positive angles turn counterclockwise, as y points up.
std::array<Vec2, 4> RectTransform::worldCorners() const {
    Rect r = screenRect();
    Vec2 pv = pivotPosition();
    float a = localRotationZ * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    auto rot = [&](Vec2 p) {
        Vec2 d = p - pv;
        return Vec2{pv.x + d.x * c - d.y * s, pv.y + d.x * s + d.y * c};
    };
    return {rot({r.x, r.y}), rot({r.x, r.y + r.height}), rot({r.x + r.width, r.y + r.height}),
            rot({r.x + r.width, r.y})};
}

// Infinity also becomes 0 here, not 1, because the finite test runs before the clamp.
void Image::setFillAmount(float f) {
    if (!std::isfinite(f)) f = 0;
    fill_ = clampf(f, 0, 1);
}

// The range is applied only at this moment; changing minValue or maxValue later leaves value_ as
// it was.
void Slider::setValue(float v) {
    if (!std::isfinite(v)) v = minValue;
    value_ = clampf(v, minValue, maxValue);
}

void Button::press() {
    if (interactable) invokeAll(engine(), onPointerDown);
}
void Button::release() {
    // Tested anew at release, so a button disabled while held does not run onPointerUp.
    if (interactable) invokeAll(engine(), onPointerUp);
}
void Button::click() {
    if (interactable) invokeAll(engine(), onClick);
}

// The position travels as the override, so arguments stored in the bound calls are ignored.
void EventTrigger::firePointerDown(Vec2 position) {
    Arg a = PointerEvent{position};
    invokeAll(engine(), pointerDown, &a);
}
void EventTrigger::fireDrag(Vec2 position) {
    Arg a = PointerEvent{position};
    invokeAll(engine(), drag, &a);
}
void EventTrigger::firePointerUp(Vec2 position) {
    Arg a = PointerEvent{position};
    invokeAll(engine(), pointerUp, &a);
}

// Labels accumulate in call order until beginPass clears them.
void Gui::label(Rect rect, std::string text, const GuiStyle& style) {
    labels_.push_back({rect, std::move(text), style});
}

}  // namespace gw
