// A headless game fed by real SDL events through SDL's own queue: keys, the mouse, fingers and
// a game controller (SDL's virtual joystick). A window is made when a display is there
// (xvfb-run), else SDL's dummy video driver stands in.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "../content/GameWorld.h"
#include "backends/input/sdl_input.h"
#include "backends/input/widget_focus.h"
#include "backends/input/widget_pointers.h"
#include "platform/input.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "services/settings.h"
#include "vehicle/GameController.h"

// Lets a test play the game as a person at the window would: its helpers push SDL events, and
// frames() drains them into SdlInput before each game frame. Nothing pushed reaches the game until
// frames() runs, directly or through tapKey(), until() or level1(). The window and the input live
// as long as the struct, and VirtualPad adds a controller whose state SDL turns into events of its
// own.
struct SdlPlay : GameWorld {
    SDL_Window* window = nullptr;
    std::unique_ptr<gw::SdlInput> input;

    SdlPlay() {
        if (!std::getenv("DISPLAY")) ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The test's window never gets the focus; SDL drops pad events without it otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // EXPECT and not ASSERT, since ASSERT returns from the function and a constructor does not
        // allow that.
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Half the screen's pixels: the window's coordinates are scaled to the widgets'.
        window = SDL_CreateWindow("input", 0, 0, 960, 540, SDL_WINDOW_HIDDEN);
        input = std::make_unique<gw::SdlInput>(engine, gw::Settings::defaults().controls);
    }
    ~SdlPlay() {
        // Reset by hand, as the member would otherwise outlive the window and SDL's video, being
        // destroyed only after this body.
        input.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::uint32_t windowId() const { return window ? SDL_GetWindowID(window) : 0; }
    // Window coordinates of a widget's middle.
    SDL_Point at(const char* name) {
        gw::GameObject* o = engine.find(name);
        EXPECT_NE(o, nullptr) << name;
        // Widgets count y up from the bottom of a 1920x1080 screen, SDL down from the top of a
        // window half that size: a middle at (1440, 270) becomes (720, 405).
        gw::Vec2 c = o ? o->getComponent<gw::RectTransform>()->screenRect().center() : gw::Vec2{};
        const float s = window ? 0.5f : 1.0f;
        return {static_cast<int>(c.x * s), static_cast<int>((1080 - c.y) * s)};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) input->handle(e);
            // All waiting events are handled before this one update, so a press and its release
            // pushed together fall into the same frame.
            input->update();
            engine.frame(1.0 / 60.0);
        }
    }
    // SDL copies the event, so a local one will do. It returns 0 for an event that a filter
    // dropped, which fails here just as an error does.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Only for the button events: any type other than SDL_MOUSEBUTTONDOWN is marked as released.
    void mouse(Uint32 type, SDL_Point p) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = p.x;
        e.button.y = p.y;
        push(e);
    }
    void key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = windowId();
        // Only the keycode is set, not the scancode, so the press is known by its symbol.
        e.key.keysym.sym = k;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    void finger(Uint32 type, SDL_FingerID id, const char* widget) {
        gw::GameObject* o = engine.find(widget);
        ASSERT_NE(o, nullptr) << widget;
        gw::Vec2 c = o->getComponent<gw::RectTransform>()->screenRect().center();
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        // SDL gives fingers as fractions of the window, so its size does not matter here: a middle
        // at (1440, 270) becomes (0.75, 0.75).
        e.tfinger.x = c.x / 1920;
        e.tfinger.y = 1 - c.y / 1080;
        push(e);
    }
    // Down and up each get a frame of their own, so the game sees the key held for one whole
    // frame.
    void tapKey(SDL_Keycode k) {
        key(SDL_KEYDOWN, k);
        frames(1);
        key(SDL_KEYUP, k);
        frames(1);
    }
    // Runs frames until `done` holds, for at most `seconds` of game; true when it came.
    bool until(const std::function<bool()>& done, double seconds = 20) {
        // Checked before each frame, so a condition that already holds costs no frame; the default
        // 20 s is at most 1200 frames, with a last look after them.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    bool shown(const char* name) {
        gw::GameObject* o = engine.find(name);
        // A name that is not found also reads as hidden, so a misspelt one passes a check for
        // false.
        return o && o->activeInHierarchy();
    }
    std::string focused() {
        auto* f = engine.service<gw::WidgetFocus>();
        gw::GameObject* o = f ? f->focused() : nullptr;
        return o ? o->name() : "none";
    }
    void level1() {
        engine.store().setInt("levelno", 1);
        engine.store().setString("Mode_selection", "CareerMode");
        load(4, 3);
        // Return confirms the opening dialogs one by one until the HUD is on top; the limit of
        // five keeps a dialog that ignores the key from looping forever.
        for (int i = 0; i < 5 && gw::topDialog(engine) &&
                        gw::topDialog(engine)->gameObject().name() != "HUDCanvas";
             ++i) {
            key(SDL_KEYDOWN, SDLK_RETURN);
            frames(1);
            key(SDL_KEYUP, SDLK_RETURN);
            frames(1);
        }
        ASSERT_NE(engine.find("N_V_control"), nullptr);
    }
    // Needs a loaded level, as after level1(): neither pointer is checked.
    gw::WheeledVehicleController& car() {
        return *engine.findComponent<GameController>()->carControls;
    }
};

// A game controller plugged in as SDL's virtual joystick, its buttons and sticks set by hand.
struct VirtualPad {
    int index = -1;
    SDL_Joystick* joy = nullptr;
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // With room for all of SDL's controller axes and buttons, the enum values serve directly
        // as indexes in button() and axis().
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        if (index >= 0) joy = SDL_JoystickOpen(index);
        EXPECT_NE(joy, nullptr);
    }
    ~VirtualPad() {
        if (joy) SDL_JoystickClose(joy);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
    }
    // A copy would close and detach the same joystick a second time.
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    // Takes effect when SDL next pumps its events, which the polling in frames() does.
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joy, b, down ? 1 : 0);
    }
    // The value is SDL's raw range, -32768 to 32767; on a stick 16384 is about half-way.
    void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joy, a, v); }
};
