// Window coordinates have their origin top left and may differ from the drawable's pixels; the
// widgets live in the device's screen pixels with the origin bottom left.
#include "backends/input/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "platform/device.h"

namespace gw {

namespace {

constexpr float kStandardGravity = 9.80665f;

float stickValue(Sint16 v) {
    return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}

std::optional<PadButton> padButtonOf(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        default:
            return std::nullopt;
    }
}

}  // namespace

SdlInput::SdlInput(Engine& engine, const ControlSettings& settings)
    : engine_(engine), pointers_(engine), controls_(engine, pointers_, settings) {
    // Touches stay touches and the mouse stays the mouse: each reaches the widgets once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
        engine_.log(std::string("No game controllers: ") + SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) openAccelerometer();
    for (const auto& [action, keys] : settings.keys)
        for (const auto& key : keys)
            if (SDL_GetKeyFromName(key.c_str()) == SDLK_UNKNOWN)
                engine_.log("controls: \"" + key + "\" of \"" + action +
                            "\" is not a key name; ignored");
    // Pads already plugged in arrive as added events too.
}

SdlInput::~SdlInput() {
    for (auto* pad : pads_) SDL_GameControllerClose(pad);
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR | SDL_INIT_EVENTS);
}

void SdlInput::openAccelerometer() {
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            accelerometer_ = SDL_SensorOpen(i);
            if (accelerometer_) return;
        }
}

void SdlInput::openPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (auto* pad : pads_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        pads_.push_back(pad);
        const char* name = SDL_GameControllerName(pad);
        engine_.log(std::string("Game controller connected: ") + (name ? name : "unnamed"));
    }
}

void SdlInput::closePad(std::int32_t id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [id](SDL_GameController* p) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
    });
    if (it == pads_.end()) return;
    SDL_GameControllerClose(*it);
    pads_.erase(it);
    engine_.log("Game controller disconnected");
    // What the pad held must not stay held.
    if (pads_.empty()) controls_.padGone();
}

Vec2 SdlInput::toScreen(std::uint32_t windowId, int x, int y) const {
    const Device& d = engine_.device();
    const float sw = static_cast<float>(d.screenWidth()), sh = static_cast<float>(d.screenHeight());
    int ww = 0, wh = 0;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &ww, &wh);
    // Without a window the coordinates are taken as the screen's own pixels.
    const float fx = ww > 0 ? sw / static_cast<float>(ww) : 1.0f;
    const float fy = wh > 0 ? sh / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * fx, sh - static_cast<float>(y) * fy};
}

Vec2 SdlInput::fingerToScreen(float x, float y) const {
    const Device& d = engine_.device();
    return {x * static_cast<float>(d.screenWidth()),
            (1 - y) * static_cast<float>(d.screenHeight())};
}

void SdlInput::focus(bool has) {
    if (has == focused_) return;
    focused_ = has;
    if (!has) {
        fingers_.clear();
        controls_.focusLost();
    }
    if (onFocus_) onFocus_(has);
}

bool SdlInput::isPress(const SDL_Event& e) {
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

bool SdlInput::isPadPlug(const SDL_Event& e) {
    return e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED;
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            pointers_.down(WidgetPointers::kMouse,
                           toScreen(e.button.windowID, e.button.x, e.button.y),
                           WidgetPointers::Kind::Mouse);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            pointers_.up(WidgetPointers::kMouse,
                         toScreen(e.button.windowID, e.button.x, e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            pointers_.move(WidgetPointers::kMouse,
                           toScreen(e.motion.windowID, e.motion.x, e.motion.y));
            return true;
        case SDL_FINGERDOWN: {
            const auto id = nextFinger_++;
            fingers_[e.tfinger.fingerId] = id;
            pointers_.down(id, fingerToScreen(e.tfinger.x, e.tfinger.y),
                           WidgetPointers::Kind::Finger);
            return true;
        }
        case SDL_FINGERMOTION:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end())
                pointers_.move(it->second, fingerToScreen(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERUP:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                pointers_.up(it->second, fingerToScreen(e.tfinger.x, e.tfinger.y));
                fingers_.erase(it);
            }
            return true;
        case SDL_KEYDOWN:
            if (!e.key.repeat) controls_.keyDown(SDL_GetKeyName(e.key.keysym.sym));
            return true;
        case SDL_KEYUP:
            controls_.keyUp(SDL_GetKeyName(e.key.keysym.sym));
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            openPad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            closePad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = stickValue(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    controls_.padAxis(PadAxis::LeftX, v);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    controls_.padAxis(PadAxis::LeftY, -v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    controls_.padAxis(PadAxis::RightX, v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    controls_.padAxis(PadAxis::RightY, -v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    controls_.padAxis(PadAxis::LeftTrigger, std::max(0.0f, v));
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    controls_.padAxis(PadAxis::RightTrigger, std::max(0.0f, v));
                    break;
                default:
                    break;
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto b = padButtonOf(e.cbutton.button))
                controls_.padButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_SENSORUPDATE:
            if (accelerometer_ && e.sensor.which == SDL_SensorGetInstanceID(accelerometer_))
                controls_.setAccelerometer(e.sensor.data[0] / kStandardGravity);
            return true;
        case SDL_WINDOWEVENT:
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
