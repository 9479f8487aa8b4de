// Pending input becomes the frame's input at the frame loop's input step.
#include "platform/input.h"

#include <cmath>

namespace gw {

// Values compare by magnitude but come back signed: with one source at -1 and another at 0.4 the
// result is -1. On a tie the source whose name sorts first wins.
float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) return 0;
    float best = 0;
    for (auto& [source, v] : it->second)
        if (std::fabs(v) > std::fabs(best)) best = v;
    return best;
}

bool Input::key(std::string_view name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.held;
}
bool Input::keyDown(std::string_view name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.down;
}
bool Input::keyUp(std::string_view name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.up;
}

void Input::setAxis(std::string_view name, float value, std::string_view source) {
    // Runs before the clamp, so an infinity counts as no input rather than as full deflection.
    if (!std::isfinite(value)) value = 0;
    // Found without making keys: the sticks feed their axes every frame.
    auto axis = axes_.find(name);
    if (axis == axes_.end()) axis = axes_.emplace(std::string(name), SourceValues{}).first;
    auto& sources = axis->second;
    auto fed = sources.find(source);
    if (fed == sources.end()) fed = sources.emplace(std::string(source), 0.f).first;
    // Axes have no pending copy, so axis() sees the value at once, and it stays until the same
    // source writes again.
    fed->second = clampf(value, -1, 1);
}

void Input::pressKey(std::string_view name) {
    auto& k = keys_[std::string(name)];
    // Pressing a key that is already held gives no second down.
    if (!k.pendingHeld) k.pendingDown = true;
    k.pendingHeld = true;
    k.releaseAfter = false;
}
void Input::releaseKey(std::string_view name) {
    auto& k = keys_[std::string(name)];
    // Press and release between two input steps leave both pending flags set, so that frame
    // reports down and up together with held false.
    if (k.pendingHeld) k.pendingUp = true;
    k.pendingHeld = false;
}
void Input::tapKey(std::string_view name) {
    pressKey(name);
    // Set after pressKey(), which clears the flag so that a real press following a tap stays held.
    keys_[std::string(name)].releaseAfter = true;
}

void Input::pressPointer(Vec2 position) {
    pendingPointerPosition_ = position;
    if (!pointer_.pendingHeld) pointer_.pendingDown = true;
    pointer_.pendingHeld = true;
}
void Input::releasePointer(Vec2 position) {
    pendingPointerPosition_ = position;
    if (pointer_.pendingHeld) pointer_.pendingUp = true;
    pointer_.pendingHeld = false;
}

void Input::advance(Button& b) {
    b.down = b.pendingDown;
    b.up = b.pendingUp;
    b.held = b.pendingHeld;
    b.pendingDown = b.pendingUp = false;
    if (b.releaseAfter) {
        // A tap: visible as held for this frame, released at the next input step.
        b.pendingHeld = false;
        b.pendingUp = true;
        b.releaseAfter = false;
    }
}

void Input::beginFrame() {
    for (auto& [name, k] : keys_) advance(k);
    advance(pointer_);
    pointerPosition_ = pendingPointerPosition_;
    touchCount_ = pendingTouchCount_;
    pinch_ = pendingPinch_;
    // Pinch is a sum of addPinch() calls and starts again each frame; position and touch count are
    // states and carry over.
    pendingPinch_ = 0;
}

}  // namespace gw
