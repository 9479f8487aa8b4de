// Window coordinates have their origin top left and may differ from the drawable's pixels; the
// widgets live in the device's screen pixels with the origin bottom left.
#include "backends/input/sdl_device_events.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/device.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace gw {

namespace {

// Translates SDL events into device events and hands them to the sink as they arrive. The
// constructor starts the SDL subsystems and opens an accelerometer; after that, handle is the
// entry point for every event. Mouse and touch positions are converted to screen pixels before
// they are sent, and pads are opened and closed as their plug events come in. Rumble runs the
// other way, from the game to the open pads. The finger table, the pad list and the focus flag
// carry state from one event to the next.
constexpr float kStandardGravity = 9.80665f;

// The range of Sint16 is lopsided: -32768 / 32767 falls just below -1, and the clamp brings it
// back to -1.
float stickValue(Sint16 v) {
    return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}

// These names must match the ones padButtonNamed looks up. Other buttons give null, and handle
// then sends nothing.
const char* padButtonName(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return "A";
        case SDL_CONTROLLER_BUTTON_B:
            return "B";
        case SDL_CONTROLLER_BUTTON_X:
            return "X";
        case SDL_CONTROLLER_BUTTON_Y:
            return "Y";
        case SDL_CONTROLLER_BUTTON_START:
            return "Start";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "Back";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "LeftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "RightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "DPadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "DPadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "DPadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "DPadRight";
        default:
            return nullptr;
    }
}

}  // namespace

// Only reports: the settings stay as they are, and with an empty log nothing is said.
void reportUnknownKeys(const ControlSettings& settings, const SdlDeviceEvents::Log& log) {
    for (const auto& [action, keys] : settings.keys)
        for (const auto& key : keys)
            if (SDL_GetKeyFromName(key.c_str()) == SDLK_UNKNOWN && log)
                log("controls: \"" + key + "\" of \"" + action + "\" is not a key name; ignored");
}

SdlDeviceEvents::SdlDeviceEvents(Engine& engine, Sink sink, Log log)
    : engine_(engine), sink_(std::move(sink)), log_(std::move(log)) {
    // Touches stay touches and the mouse stays the mouse: each reaches the widgets once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A failure is logged and construction goes on, so the keyboard, mouse and touch paths do not
    // depend on pads.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 && log_)
        log_(std::string("No game controllers: ") + SDL_GetError());
    // Sensors start in a call of their own, so a platform without them still gets its pads.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) openAccelerometer();
    // Pads already plugged in arrive as added events too.
}

// Devices are closed before their subsystems quit, since the quit may free what the handles point
// to.
SdlDeviceEvents::~SdlDeviceEvents() {
    for (auto* pad : pads_) SDL_GameControllerClose(pad);
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR | SDL_INIT_EVENTS);
}

void SdlDeviceEvents::openAccelerometer() {
    // The first accelerometer that opens is kept; one that fails to open passes the turn to the
    // next.
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            accelerometer_ = SDL_SensorOpen(i);
            if (accelerometer_) return;
        }
}

void SdlDeviceEvents::openPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // A device index can shift as pads come and go, so an open pad is recognised by its instance
    // id, which stays the same while it is connected.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Opening a pad twice gives the same handle again, so without this check it would be listed
    // twice and closePad would remove only one entry.
    for (auto* pad : pads_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        pads_.push_back(pad);
        const char* name = SDL_GameControllerName(pad);
        if (log_) log_(std::string("Game controller connected: ") + (name ? name : "unnamed"));
    }
}

void SdlDeviceEvents::rumble(float strength, float seconds) {
    // Must come before the casts below: converting NaN or a negative float to an unsigned integer
    // is undefined.
    if (!std::isfinite(strength) || !std::isfinite(seconds) || seconds <= 0) return;
    const float s = std::clamp(strength, 0.0f, 1.0f);
    // 0.25 s gives 250 ms, and anything over 2 s gives 2000 ms.
    const auto ms = static_cast<Uint32>(std::min(seconds, 2.0f) * 1000);
    // The low-frequency motor gets about twice the high one: strength 0.5 gives 32767 and 16383.
    const auto low = static_cast<Uint16>(s * 0xFFFF), high = static_cast<Uint16>(s * 0x7FFF);
    for (auto* pad : pads_) SDL_GameControllerRumble(pad, low, high, ms);
#ifdef __EMSCRIPTEN__
    emscripten_vibrate(static_cast<int>(ms));
#endif
}

// Takes the instance id, not the device index openPad takes. A pad that was never opened is not
// found, and nothing is logged or sent.
void SdlDeviceEvents::closePad(std::int32_t id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [id](SDL_GameController* p) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
    });
    if (it == pads_.end()) return;
    SDL_GameControllerClose(*it);
    pads_.erase(it);
    if (log_) log_("Game controller disconnected");
    // What the pad held must not stay held.
    if (pads_.empty()) {
        // Sent only once no pad is left: the event names no pad, so letting go earlier would also
        // drop what another pad still holds.
        DeviceEvent e;
        e.kind = DeviceEvent::Kind::PadGone;
        sink_(e);
    }
}

// Scales by screen size over window size, then flips y. With an 800x600 window on a 1600x1200
// screen, the point (100, 150) becomes (200, 1200 - 300) = (200, 900).
Vec2 SdlDeviceEvents::toScreen(std::uint32_t windowId, int x, int y) const {
    const Device& d = engine_.device();
    const float sw = static_cast<float>(d.screenWidth()), sh = static_cast<float>(d.screenHeight());
    int ww = 0, wh = 0;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &ww, &wh);
    // Without a window the coordinates are taken as the screen's own pixels.
    const float fx = ww > 0 ? sw / static_cast<float>(ww) : 1.0f;
    const float fy = wh > 0 ? sh / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * fx, sh - static_cast<float>(y) * fy};
}

// SDL gives touches as fractions of the window with y downwards, so no window size is needed:
// (0.25, 0.25) on a 1600x1200 screen is (400, 900).
Vec2 SdlDeviceEvents::fingerToScreen(float x, float y) const {
    const Device& d = engine_.device();
    return {x * static_cast<float>(d.screenWidth()),
            (1 - y) * static_cast<float>(d.screenHeight())};
}

void SdlDeviceEvents::focus(bool has) {
    // Minimising can bring both a minimised and a focus-lost event; only a real change goes
    // further.
    if (has == focused_) return;
    focused_ = has;
    // Fingers still down are forgotten, so their later moves and lifts find no entry and are not
    // sent.
    if (!has) fingers_.clear();
    DeviceEvent e;
    e.kind = DeviceEvent::Kind::Focus;
    e.on = has;
    sink_(e);
    if (onFocus_) onFocus_(has);
}

void SdlDeviceEvents::pointer(DeviceEvent::Kind kind, DeviceEvent::Phase phase, std::int64_t finger,
                              Vec2 p) {
    DeviceEvent e;
    e.kind = kind;
    e.phase = phase;
    e.finger = finger;
    e.x = p.x;
    e.y = p.y;
    sink_(e);
}

// Key repeats do not count as presses. A stick or trigger counts beyond about half its travel, and
// each further motion event out there counts again.
bool SdlDeviceEvents::isPress(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
        case SDL_CONTROLLERBUTTONDOWN:
            return true;
        case SDL_KEYDOWN:
            return !e.key.repeat;
        case SDL_CONTROLLERAXISMOTION:
            return e.caxis.value > 16384 || e.caxis.value < -16384;
        default:
            return false;
    }
}

bool SdlDeviceEvents::isPadPlug(const SDL_Event& e) {
    return e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED;
}

// True means the event was dealt with here, even if nothing was sent, as for a key repeat. False
// is returned for mouse buttons other than the left, mouse events made from touches, and types not
// listed.
bool SdlDeviceEvents::handle(const SDL_Event& e) {
    using K = DeviceEvent::Kind;
    using P = DeviceEvent::Phase;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            pointer(K::Mouse, e.type == SDL_MOUSEBUTTONDOWN ? P::Down : P::Up, 0,
                    toScreen(e.button.windowID, e.button.x, e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            pointer(K::Mouse, P::Move, 0, toScreen(e.motion.windowID, e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            // A flipped wheel reports its values with the opposite sign, so negating them keeps
            // "away from the player" positive.
            const int notches =
                e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (notches == 0) return true;  // a sideways scroll
            DeviceEvent d;
            d.kind = K::Wheel;
            d.y = std::clamp(static_cast<float>(notches), -kMaxWheelNotches, kMaxWheelNotches);
            sink_(d);
            return true;
        }
        case SDL_FINGERDOWN: {
            // Numbered from 0 in the order they touch, so a recording does not carry SDL's ids.
            const std::int64_t n = nextFinger_;
            // Numbers are not reused when a finger lifts; they grow with every touch and start
            // again from 0 after kMaxFinger.
            nextFinger_ = nextFinger_ >= kMaxFinger ? 0 : nextFinger_ + 1;
            fingers_[e.tfinger.fingerId] = n;
            pointer(K::Finger, P::Down, n, fingerToScreen(e.tfinger.x, e.tfinger.y));
            return true;
        }
        case SDL_FINGERMOTION:
            // A finger without an entry, such as one forgotten when the focus went, is ignored.
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end())
                pointer(K::Finger, P::Move, it->second, fingerToScreen(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERUP:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                pointer(K::Finger, P::Up, it->second, fingerToScreen(e.tfinger.x, e.tfinger.y));
                fingers_.erase(it);
            }
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A repeat would reach the sink as a second press with only one release to match it.
            if (e.type == SDL_KEYDOWN && e.key.repeat) return true;
            // The name follows the keyboard layout, not the key's position, and is the same kind
            // of name reportUnknownKeys checks. Keys without a name are dropped.
            const char* name = SDL_GetKeyName(e.key.keysym.sym);
            if (!name || !*name) return true;
            DeviceEvent d;
            d.kind = K::Key;
            d.phase = e.type == SDL_KEYDOWN ? P::Down : P::Up;
            d.name = name;
            sink_(d);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, but in the removed event below it is an instance id.
            openPad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            closePad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = stickValue(e.caxis.value);
            DeviceEvent d;
            d.kind = K::PadAxis;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    d.name = "LeftX";
                    d.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    d.name = "LeftY";
                    // SDL's stick axes grow downwards, while the controls want up positive: fully
                    // up reads -1 and is sent as 1.
                    d.x = -v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    d.name = "RightX";
                    d.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    d.name = "RightY";
                    d.x = -v;
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    d.name = "LeftTrigger";
                    // Triggers run from 0 to 1, so a value below rest is cut to 0.
                    d.x = std::max(0.0f, v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    d.name = "RightTrigger";
                    d.x = std::max(0.0f, v);
                    break;
                default:
                    return true;
            }
            sink_(d);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* name = padButtonName(e.cbutton.button)) {
                DeviceEvent d;
                d.kind = K::PadButton;
                d.phase = e.type == SDL_CONTROLLERBUTTONDOWN ? P::Down : P::Up;
                d.name = name;
                sink_(d);
            }
            return true;
        case SDL_SENSORUPDATE:
            // Updates from other sensors are taken but not sent on.
            if (accelerometer_ && e.sensor.which == SDL_SensorGetInstanceID(accelerometer_)) {
                DeviceEvent d;
                d.kind = K::Accelerometer;
                // SDL reports acceleration in metres per second squared; dividing gives g, so
                // 4.903 becomes about 0.5.
                d.x = e.sensor.data[0] / kStandardGravity;
                sink_(d);
            }
            return true;
        case SDL_WINDOWEVENT:
            // Several window events mean the same gain or loss, and focus() lets only the first of
            // a run through.
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    focus(false);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    focus(true);
                    return true;
                default:
                    return false;
            }
        // On phones, the app's move to the background and back goes through the same focus switch
        // as a window's.
        case SDL_APP_WILLENTERBACKGROUND:
            focus(false);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            focus(true);
            return true;
        default:
            return false;
    }
}

}  // namespace gw
