// Pad and keyboard demands are combined per action (the stronger wins), so a key and a trigger
// held together drive one pedal, never two.
#include "backends/input/device_controls.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/device_event.h"
#include "platform/input.h"
#include "platform/virtual_joystick.h"
#include "services/ads_sdk.h"

namespace gw {

namespace {

// Turns key, pad and mouse wheel events into presses on the on-screen widgets and into engine
// input. The event methods mostly note what is held and queue one-off taps; update() then plays
// the taps, moves the focus and merges keys with pad values. Each held control keeps a virtual
// pointer id from its press to its release, so a press always ends on the pointer that began it.
// The focus changes what arrows and sticks do, and a full-screen ad lets only the back action
// through. letGo() drops what is held when an ad comes up or the window loses focus.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The order is shared with padHold in update(), which is read by the same index.
const char* const kHoldActions[] = {"race", "brake", "left", "right", "handbrake"};

bool isDialogAction(std::string_view a) {
    return a == "back" || a == "confirm";
}
// These actions are read as held state in update(), so keyDown() does not queue a tap for them.
bool isContinuous(std::string_view a) {
    return a.starts_with("stick") || a.starts_with("tilt-") ||
           std::any_of(std::begin(kHoldActions), std::end(kHoldActions),
                       [a](const char* h) { return a == h; });
}

constexpr float kWheelDegreesPerSecond = 800;

// Past this much the left stick points the focus somewhere; under the lower mark it lets go.
constexpr float kStickNavOn = 0.5f;
constexpr float kStickNavOff = 0.3f;

std::optional<nav::Direction> arrowKey(std::string_view lowerKey) {
    if (lowerKey == "up") return nav::Direction::Up;
    if (lowerKey == "down") return nav::Direction::Down;
    if (lowerKey == "left") return nav::Direction::Left;
    if (lowerKey == "right") return nav::Direction::Right;
    return std::nullopt;
}

std::optional<nav::Direction> dpad(PadButton b) {
    switch (b) {
        case PadButton::DPadUp:
            return nav::Direction::Up;
        case PadButton::DPadDown:
            return nav::Direction::Down;
        case PadButton::DPadLeft:
            return nav::Direction::Left;
        case PadButton::DPadRight:
            return nav::Direction::Right;
        default:
            return std::nullopt;
    }
}

// A tie goes to the vertical: x = 0.5, y = 0.5 gives Up.
nav::Direction dominant(float x, float y) {
    if (std::fabs(x) > std::fabs(y)) return x > 0 ? nav::Direction::Right : nav::Direction::Left;
    return y > 0 ? nav::Direction::Up : nav::Direction::Down;
}

// What presses the focused control.
constexpr const char* kPressFocused = "press-focused";

// Two keys held together give (1, 1), of length 1.41, which becomes about (0.71, 0.71); shorter
// vectors pass unchanged.
Vec2 clampToCircle(Vec2 v) {
    const float l = v.length();
    return l > 1 ? Vec2{v.x / l, v.y / l} : v;
}

// Compares sizes but keeps the sign. On a tie the first argument wins, which the callers use for
// the keys.
float stronger(float a, float b) {
    return std::fabs(a) >= std::fabs(b) ? a : b;
}

}  // namespace

// Turns the action-to-keys table round for lookup by lower-cased key name. A key listed under two
// actions keeps the one visited last.
DeviceControls::DeviceControls(Engine& engine, WidgetPointers& pointers,
                               const ControlSettings& settings)
    : engine_(engine), focus_(engine), pointers_(pointers), settings_(settings) {
    for (const auto& [action, keys] : settings_.keys)
        for (const auto& key : keys) keyToAction_[lower(key)] = action;
}

std::string DeviceControls::actionOf(std::string_view key) const {
    auto it = keyToAction_.find(lower(key));
    return it == keyToAction_.end() ? std::string() : it->second;
}

std::string DeviceControls::keysOf(std::string_view action) const {
    auto it = settings_.keys.find(action);
    std::string out;
    if (it == settings_.keys.end()) return out;
    for (const auto& k : it->second) out += (out.empty() ? "" : "/") + k;
    return out;
}

// The value is a count of keys, so an action bound to two keys stays held until both are up.
bool DeviceControls::keyHeld(std::string_view action) const {
    auto it = actionKeys_.find(action);
    return it != actionKeys_.end() && it->second > 0;
}

// Looks only at keys without an action, since bound ones are counted in actionKeys_ instead.
bool DeviceControls::shiftHeld() const {
    for (const auto& k : rawKeys_)
        if (lower(k) == "left shift" || lower(k) == "right shift") return true;
    return false;
}

// Moves at once and starts the repeat delay. There is a single hold, so the newest press takes
// over the repeating.
void DeviceControls::navPress(const std::string& source, nav::Direction d) {
    focus_.move(d);
    navHold_ = NavHold{source, d, kNavRepeatDelay};
}

// Only the source that owns the hold can end it: press left, then right, and letting go of left
// keeps right repeating.
void DeviceControls::navRelease(const std::string& source) {
    if (navHold_ && navHold_->source == source) navHold_.reset();
}

void DeviceControls::keyDown(std::string_view key) {
    if (fullscreenAdShown(engine_)) {
        // The ad's alone: a key pressed over it does nothing after it either.
        if (actionOf(key) == "back") taps_.push_back("back");
        return;
    }
    focus_.setLastInput(InputKind::Keyboard);
    const std::string name = lower(key);
    // With a focus on the screen the arrows, Tab and Space work it instead of their actions.
    if (focusScope(engine_)) {
        if (auto d = arrowKey(name)) {
            // Remembered so that keyUp() treats the release as navigation too, even if the focus
            // has gone by then.
            navKeys_.insert(name);
            navPress("key:" + name, *d);
            return;
        }
        if (name == "tab" || name == "space") {
            navKeys_.insert(name);
            if (name == "tab")
                focus_.next(shiftHeld());
            else
                taps_.push_back(kPressFocused);
            return;
        }
    }
    const std::string action = actionOf(key);
    if (action.empty()) {
        // Unbound keys go to the engine under their own name and are noted here so that letGo()
        // can release them.
        rawKeys_.insert(std::string(key));
        engine_.input().pressKey(key);
        return;
    }
    // Only the first key of an action taps; a second one bound to it just raises the count to 2.
    // Each call adds one and each keyUp() takes one off, so the two must come in pairs.
    if (actionKeys_[action]++ == 0 && !isContinuous(action)) taps_.push_back(action);
}

void DeviceControls::keyUp(std::string_view key) {
    if (const std::string name = lower(key); navKeys_.erase(name) > 0) {
        navRelease("key:" + name);
        return;
    }
    const std::string action = actionOf(key);
    if (action.empty()) {
        // A key whose press was not passed on, such as one pressed over an ad, gets no release
        // either.
        if (rawKeys_.erase(std::string(key)) > 0) engine_.input().releaseKey(key);
        return;
    }
    auto it = actionKeys_.find(action);
    // letGo() may have cleared the count while the key was still down, so its late release must
    // not take it below 0.
    if (it != actionKeys_.end() && it->second > 0) --it->second;
}

void DeviceControls::padButton(PadButton button, bool down) {
    auto& state = padButtons_[static_cast<std::size_t>(button)];
    const bool went = down && !state;
    // Recorded even under an ad, so a button held until after the ad closes does not count as a
    // new press.
    state = down;
    if (fullscreenAdShown(engine_)) {
        if (went && button == PadButton::B) taps_.push_back("back");
        return;
    }
    if (down) focus_.setLastInput(InputKind::Pad);
    if (auto d = dpad(button)) {
        const std::string source =
            "pad:" + std::string(kPadButtons[static_cast<std::size_t>(button)]);
        // A release needs no focus check: the hold must end even if the screen that took the press
        // is gone.
        if (!down)
            navRelease(source);
        else if (went && focusScope(engine_))
            navPress(source, *d);
        return;
    }
    if (!went) return;
    switch (button) {
        case PadButton::A:
            taps_.push_back("confirm");
            break;
        case PadButton::B:
            taps_.push_back("back");
            break;
        case PadButton::Start:
            taps_.push_back("pause");
            break;
        case PadButton::LeftShoulder:
            taps_.push_back("camera");
            break;
        case PadButton::RightShoulder:
            taps_.push_back("map");
            break;
        case PadButton::Y:
            taps_.push_back("tools");
            break;
        case PadButton::Back:
            taps_.push_back("showme");
            break;
        default:
            break;  // X is held as the hand brake
    }
}

void DeviceControls::padAxis(PadAxis axis, float value) {
    if (!std::isfinite(value)) value = 0;
    // The raw value is stored and the dead zone applied on reading. Drift inside the dead zone
    // does not make the pad the last used input.
    pad_[static_cast<std::size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
    if (deadZoned(value) != 0) focus_.setLastInput(InputKind::Pad);
}

void DeviceControls::mouseWheel(float notches) {
    if (!std::isfinite(notches) || fullscreenAdShown(engine_)) return;
    // Into the same zoom as a pinch: only the orbit view reads it.
    engine_.input().addPinch(std::clamp(notches, -kMaxWheelNotches, kMaxWheelNotches) *
                             kWheelNotchZoom);
}

// Clears the pad's state without lifting pointers; the next update() reads zeros and lets go of
// what only the pad held. A focus hold begun by a key goes on.
void DeviceControls::padGone() {
    pad_.fill(0);
    padButtons_.fill(false);
    stickNav_ = false;
    if (navHold_ && !navHold_->source.starts_with("key:")) navHold_.reset();
}

float DeviceControls::deadZoned(float v) const {
    // The upper limit of 0.9 keeps the divisor below from reaching 0. With a dead zone of 0.2, a
    // value of 0.6 gives 0.4 / 0.8 = 0.5, and -1 stays -1.
    const float dz = std::clamp(settings_.deadZone, 0.0f, 0.9f);
    const float a = std::fabs(v);
    if (a <= dz) return 0;
    // Rescaled so the travel past the dead zone still reaches 1.
    return std::copysign((a - dz) / (1 - dz), v);
}

// A press and release in one go, under a fresh id so it cannot disturb a pointer that is already
// holding something.
void DeviceControls::tapWidget(GameObject& widget) {
    const auto id = nextId_++;
    pointers_.hold(id, widget);
    pointers_.up(id);
}

void DeviceControls::tap(const std::string& action) {
    if (GameObject* w = reachableAction(engine_, action)) tapWidget(*w);
}

// Back looks straight for an open dialog. Confirm tries the focused control first and searches the
// dialogs only when nothing has the focus.
void DeviceControls::dialogKey(bool back) {
    // Over a full-screen ad the back key closes it, as a phone's back button does; nothing under
    // the ad hears either key.
    if (fullscreenAdShown(engine_)) {
        if (auto* ads = engine_.service<AdScreen>(); ads && back) ads->closeAdOnScreen();
        return;
    }
    // Confirm presses the focused control, which starts as the dialog's confirm button.
    if (!back) {
        focus_.update();
        if (GameObject* f = focus_.focused()) {
            tapWidget(*f);
            return;
        }
    }
    std::vector<BackAndConfirm*> open;
    for (GameObject* root : engine_.roots()) {
        // The lambda takes itself as a parameter in order to recurse. An inactive or dying object
        // cuts off its whole subtree, and parents are listed before their children.
        auto visit = [&](auto& self, GameObject& o) -> void {
            if (!o.activeInHierarchy() || o.destroyPending()) return;
            if (auto* d = o.getComponent<BackAndConfirm>(); d && d->isActiveAndEnabled())
                open.push_back(d);
            for (GameObject* c : o.children()) self(self, *c);
        };
        visit(visit, *root);
    }
    // Searched from the end, so the dialog latest in the hierarchy answers first; one without a
    // usable button for this key passes it on to the one before.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        GameObject* target = back ? (*it)->back.get() : (*it)->confirm.get();
        if (target && target->activeInHierarchy()) {
            tapWidget(*target);
            return;
        }
    }
}

// Called on each update with the current demand, and acts on the change between zero and above
// zero. If no widget can be reached the hold stays inactive and is tried again next time, so a
// button that appears while the key is down still gets pressed.
void DeviceControls::holdAction(const std::string& action, float amount) {
    Held& h = holds_[action];
    if (amount > 0) {
        if (!h.active) {
            GameObject* w = reachableAction(engine_, action);
            if (!w) return;
            h.id = nextId_++;
            h.active = true;
            pointers_.hold(h.id, *w, amount);
        } else {
            pointers_.setAmount(h.id, amount);
        }
    } else if (h.active) {
        h.active = false;
        pointers_.up(h.id);
    }
}

Vec2 DeviceControls::keyStick(int which) const {
    const std::string s = which == 0 ? "stick1-" : "stick2-";
    auto k = [&](const char* dir) { return keyHeld(s + dir) ? 1.0f : 0.0f; };
    return {k("right") - k("left"), k("up") - k("down")};
}

// Drags a virtual pointer away from the joystick's pivot for as long as there is a demand. The
// widget is looked up only when the drag starts; later calls reuse it.
void DeviceControls::stick(int which, Vec2 v) {
    Held& h = sticks_[static_cast<std::size_t>(which)];
    v = clampToCircle(v);
    if (v.x != 0 || v.y != 0) {
        if (!h.active) {
            GameObject* w = reachableAction(engine_, which == 0 ? "stick1" : "stick2");
            if (!w) return;
            auto* rt = w->getComponent<RectTransform>();
            h.centre = rt ? rt->pivotPosition() : Vec2{};
            h.widget = w;
            h.id = nextId_++;
            h.active = true;
            pointers_.hold(h.id, *w, h.centre, 1);
        }
        // Full demand is one joystick radius from the centre: with the fallback of 100, x = 0.5
        // puts the pointer 50 to the right.
        float radius = 100;
        if (GameObject* w = h.widget.get())
            if (auto* js = w->getComponent<VirtualJoystick>()) radius = js->radius;
        pointers_.move(h.id, {h.centre.x + v.x * radius, h.centre.y + v.y * radius});
    } else if (h.active) {
        h.active = false;
        pointers_.up(h.id, h.centre);
    }
}

// Turns the steering wheel by moving a held pointer round its centre. The angle is built up over
// several updates, and a demand of 0 lifts the pointer at once.
void DeviceControls::wheel(float demand) {
    Held& h = wheel_;
    if (demand == 0) {
        if (h.active) {
            h.active = false;
            pointers_.up(h.id);
        }
        return;
    }
    if (!h.active) {
        // Where the turn buttons are shown they are what the keys press.
        if (reachableAction(engine_, "left") || reachableAction(engine_, "right")) return;
        GameObject* w = reachableAction(engine_, "wheel");
        if (!w) return;
        const Rect r = w->getComponent<RectTransform>()->screenRect();
        h.centre = r.center();
        // Well outside the wheel's still zone around its centre.
        wheelRadius_ = std::max(40.0f, 0.4f * std::min(r.width, r.height));
        wheelAngle_ = 0;
        h.widget = w;
        h.id = nextId_++;
        h.active = true;
        // The grip starts straight above the centre, which is where wheelAngle_ = 0 lies.
        pointers_.hold(h.id, *w, {h.centre.x, h.centre.y + wheelRadius_}, 1);
    }
    GameObject* w = h.widget.get();
    auto* action = w ? w->getComponent<InputAction>() : nullptr;
    // The widget can vanish during a hold; the pointer then stays where it is until the demand
    // returns to 0.
    if (!action) return;
    // A full turn to either lock in about half a second, in small steps the wheel can follow.
    const float target = std::clamp(demand, -1.0f, 1.0f) * action->turn;
    // At 1/60 s this allows about 13.3 degrees, and never more than is left to the target. A frame
    // of 0.05 s allows 40, walked as 15, 15 and 10. The lower bound on the frame time keeps the
    // wheel turning when the delta is 0.
    float left =
        std::min(kWheelDegreesPerSecond * std::max(engine_.time().unscaledDeltaTime, 1.0f / 60.0f),
                 std::fabs(target - wheelAngle_));
    while (left > 0) {
        const float step = std::min(left, 15.0f);
        left -= step;
        wheelAngle_ += target > wheelAngle_ ? step : -step;
        // The angle runs clockwise from the top, hence sine for x and cosine for y: 90 degrees is
        // to the right of the centre.
        const float a = wheelAngle_ * kDeg2Rad;
        pointers_.move(h.id, {h.centre.x + wheelRadius_ * std::sin(a),
                              h.centre.y + wheelRadius_ * std::cos(a)});
    }
}

// Turns the left stick into focus presses and repeats whichever press is held, from keys and the
// cross as well as the stick.
void DeviceControls::navigate(bool focusHere) {
    const float lx = deadZoned(padValue(PadAxis::LeftX)), ly = deadZoned(padValue(PadAxis::LeftY));
    const float amount = std::max(std::fabs(lx), std::fabs(ly));
    // Without a focus every hold is dropped, so no repeat carries over to the next screen that has
    // one.
    if (!focusHere) {
        stickNav_ = false;
        navHold_.reset();
        return;
    }
    if (!stickNav_ && amount > kStickNavOn) {
        stickNav_ = true;
        navPress("stick", dominant(lx, ly));
    } else if (stickNav_ && amount < kStickNavOff) {
        stickNav_ = false;
        navRelease("stick");
    } else if (stickNav_ && amount > kStickNavOn && navHold_ && navHold_->source == "stick" &&
               navHold_->direction != dominant(lx, ly)) {
        // Rolling the stick to another direction counts as a new press, with the full delay before
        // it repeats.
        navPress("stick", dominant(lx, ly));
    }
    if (!navHold_) return;
    // One frame counts for at most 0.1 s, so a stall does not send the focus racing. The loop
    // below may still move several times, and relies on a repeat interval above 0.
    navHold_->wait -= std::clamp(engine_.time().unscaledDeltaTime, 0.0f, 0.1f);
    while (navHold_->wait <= 0) {
        focus_.move(navHold_->direction);
        navHold_->wait += kNavRepeatInterval;
    }
}

// The order matters: an ad's arrival clears what was held, taps may open or close a screen, and
// only then is the focus read to decide what the sticks do.
void DeviceControls::update() {
    const bool ad = fullscreenAdShown(engine_);
    if (ad && !adShown_) {
        // Fingers and the mouse let go without a click: the press was not meant for the ad.
        pointers_.cancelAll();
        // Has to follow cancelAll(), because letGo() lifts pointers with up(), the same call that
        // completes a tap.
        letGo();
    }
    adShown_ = ad;
    focus_.update();
    std::vector<std::string> taps;
    // Taken out first, so a tap queued while these are played waits for the next update.
    taps.swap(taps_);
    for (const auto& action : taps) {
        // Only the back key reaches an ad; a tap given before the ad came up goes with the rest
        // of what was held, and so does one after the back key closed it in this same update.
        if (ad && action != "back") continue;
        if (action == kPressFocused) {
            // An earlier tap in this list may have changed the screen, so the focus is refreshed
            // before it is pressed.
            focus_.update();
            if (GameObject* f = focus_.focused()) tapWidget(*f);
        } else if (isDialogAction(action)) {
            dialogKey(action == "back");
        } else {
            tap(action);
        }
    }
    focus_.update();
    const bool focusHere = focus_.scope() != nullptr;
    if (!ad) navigate(focusHere);

    const float lx = deadZoned(padValue(PadAxis::LeftX)), ly = deadZoned(padValue(PadAxis::LeftY));
    const float rx = deadZoned(padValue(PadAxis::RightX)),
                ry = deadZoned(padValue(PadAxis::RightY));
    // With the tools on screen the sticks work the arm; otherwise the left one steers.
    const bool sticksMoved = lx != 0 || ly != 0 || rx != 0 || ry != 0;
    // A stick already being worked keeps this mode on without a new search for its widget.
    const bool tools = sticksMoved && !focusHere &&
                       (sticks_[0].active || sticks_[1].active ||
                        reachableAction(engine_, "stick1") || reachableAction(engine_, "stick2"));
    // On a screen with a focus the left stick moves the focus instead.
    const float steer = tools || focusHere ? 0 : lx;
    // Same order as kHoldActions. Steering is split into two demands that are never negative: -0.4
    // gives left 0.4 and right 0.
    const float padHold[] = {deadZoned(padValue(PadAxis::RightTrigger)),
                             deadZoned(padValue(PadAxis::LeftTrigger)), std::max(0.0f, -steer),
                             std::max(0.0f, steer), padDown(PadButton::X) ? 1.0f : 0.0f};
    for (std::size_t i = 0; i < std::size(kHoldActions); ++i)
        holdAction(kHoldActions[i], std::max(keyHeld(kHoldActions[i]) ? 1.0f : 0.0f, padHold[i]));

    // Left and right held together cancel to 0, which leaves the steering to the pad.
    const float keySteer = (keyHeld("right") ? 1.0f : 0.0f) - (keyHeld("left") ? 1.0f : 0.0f);
    wheel(stronger(keySteer, steer));
    orbit(tools || focusHere ? Vec2{} : Vec2{rx, ry}, focusHere);

    Vec2 pad1, pad2;
    if (tools) {
        // The two patterns differ in which hand has which vertical axis: SAE gives each joystick
        // one whole stick, while any other setting swaps the vertical axes and leaves the
        // horizontal ones.
        if (settings_.operatorPattern == "SAE") {
            pad1 = {lx, ly};
            pad2 = {rx, ry};
        } else {
            pad1 = {lx, ry};
            pad2 = {rx, ly};
        }
    }
    const Vec2 k1 = keyStick(0), k2 = keyStick(1);
    stick(0, {stronger(k1.x, pad1.x), stronger(k1.y, pad1.y)});
    stick(1, {stronger(k2.x, pad2.x), stronger(k2.y, pad2.y)});

    // One source sets the tilt: an ad forces it level, a real accelerometer comes next, and keys
    // or steering stand in when there is none.
    if (ad) {
        engine_.input().setTiltX(0);
    } else if (accelerometer_) {
        engine_.input().setTiltX(*accelerometer_);
    } else {
        const float keys =
            (keyHeld("tilt-right") ? 1.0f : 0.0f) - (keyHeld("tilt-left") ? 1.0f : 0.0f);
        engine_.input().setTiltX(std::clamp(stronger(keys, steer), -1.0f, 1.0f));
    }
    // Comes last so that the pointers already carry the holds and moves set above.
    pointers_.update();
}

// The stick's y is negated, so pushing it up lowers CameraY while the orbit-up key raises it. With
// a focus on screen the pad adds nothing, but the keys still count.
void DeviceControls::orbit(Vec2 stick, bool focusHere) {
    auto keys = [this](const char* plus, const char* minus) {
        return (keyHeld(plus) ? 1.0f : 0.0f) - (keyHeld(minus) ? 1.0f : 0.0f);
    };
    // The pad's cross zooms while no screen takes it for moving the focus.
    const float padZoom = focusHere ? 0.0f
                                    : (padDown(PadButton::DPadUp) ? 1.0f : 0.0f) -
                                          (padDown(PadButton::DPadDown) ? 1.0f : 0.0f);
    Input& in = engine_.input();
    in.setAxis("CameraX", stronger(keys("orbit-right", "orbit-left"), stick.x), "devices");
    in.setAxis("CameraY", stronger(keys("orbit-up", "orbit-down"), -stick.y), "devices");
    in.setAxis("CameraZoom", stronger(keys("zoom-in", "zoom-out"), padZoom), "devices");
}

// Ends each kind of hold through its own release path. The pad's stored values are left alone;
// padGone() clears those.
void DeviceControls::letGo() {
    for (auto& [action, h] : holds_)
        if (h.active) {
            h.active = false;
            pointers_.up(h.id);
        }
    // A zero demand takes the release branch in stick() and wheel(), so nothing is pressed anew
    // here.
    for (int i = 0; i < 2; ++i) stick(i, {});
    wheel(0);
    orbit({}, true);
    for (const auto& k : rawKeys_) engine_.input().releaseKey(k);
    rawKeys_.clear();
    // With the counts gone, a key still down has no effect until it is pressed again.
    actionKeys_.clear();
    taps_.clear();
    navKeys_.clear();
    navHold_.reset();
}

void DeviceControls::focusLost() {
    // The mouse button or finger was not lifted over what it holds: nothing is clicked.
    pointers_.cancelAll();
    letGo();
    padGone();
    // Pressed directly, not queued in taps_, so it does not wait for the next update().
    tap("pause");
}

}  // namespace gw
