// Real SDL events through SDL's own queue into a running level: the mouse, a key, two fingers
// and a game controller (SDL's virtual joystick) on the race pedal, each seen moving the dumper
// forward through the physics. A window is made when a display is there (xvfb-run), else
// SDL's dummy video driver stands in.
#include "backends/input/sdl_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "SdlPlay.h"
#include "kit/vehicle_kit.h"

namespace {

TEST(SdlInput, TheMouseOnTheRacePedalMovesTheDumperForward) {
    SdlPlay p;
    p.level1();
    p.mouse(SDL_MOUSEBUTTONDOWN, p.at("RaceButton"));
    p.frames(120);
    EXPECT_EQ(p.car().inputs().yAxis, 1.0f);
    EXPECT_GT(p.car().forwardSpeed(), 1.0f);
    p.mouse(SDL_MOUSEBUTTONUP, p.at("RaceButton"));
    p.frames(2);
    EXPECT_EQ(p.car().inputs().yAxis, 0.0f);
}

// The mouse wheel zooms the orbit view: a notch away from the player brings it in, towards the
// player takes it out, as the system's own scroll direction says; a sideways scroll and the
// wheel a touch screen makes up are not the mouse's.
TEST(SdlInput, TheMouseWheelZoomsTheOrbitView) {
    SdlPlay p;
    p.level1();
    p.tapKey(SDLK_c);
    auto* orbit = p.engine.find("Main Camera")->getComponent<gw::OrbitCamera>();
    ASSERT_TRUE(orbit->isActiveAndEnabled());
    const struct {
        const char* name;
        int x, y;
        Uint32 direction, which;
        float ratio;  // the distance after over before
    } cases[] = {
        {"two notches away", 0, 2, SDL_MOUSEWHEEL_NORMAL, 0, std::exp(-2 * 0.14f)},
        {"one notch towards", 0, -1, SDL_MOUSEWHEEL_NORMAL, 0, std::exp(0.14f)},
        {"two notches away, natural scrolling", 0, -2, SDL_MOUSEWHEEL_FLIPPED, 0,
         std::exp(-2 * 0.14f)},
        {"sideways", 3, 0, SDL_MOUSEWHEEL_NORMAL, 0, 1},
        {"from a touch screen", 0, 2, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID, 1},
    };
    for (const auto& c : cases) {
        orbit->distance = 10;
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = p.windowId();
        e.wheel.which = c.which;
        e.wheel.x = c.x;
        e.wheel.y = c.y;
        e.wheel.direction = c.direction;
        p.push(e);
        p.frames(3);
        EXPECT_NEAR(orbit->distance, 10 * c.ratio, 1e-3f) << c.name;
    }
}

TEST(SdlInput, TheWKeyMovesTheDumperForward) {
    SdlPlay p;
    p.level1();
    p.key(SDL_KEYDOWN, SDLK_w);
    p.frames(120);
    EXPECT_GT(p.car().forwardSpeed(), 1.0f);
    p.key(SDL_KEYUP, SDLK_w);
    p.frames(2);
    EXPECT_EQ(p.car().inputs().yAxis, 0.0f);
}

TEST(SdlInput, TwoFingersDriveAndTurnAndEachLetsGoOnItsOwn) {
    SdlPlay p;
    p.level1();
    p.finger(SDL_FINGERDOWN, 11, "RaceButton");
    p.finger(SDL_FINGERDOWN, 12, "RightButton");
    p.frames(90);
    EXPECT_EQ(p.engine.input().touchCount(), 2);
    EXPECT_GT(p.car().forwardSpeed(), 1.0f);
    EXPECT_GT(p.car().inputs().xAxis, 0.5f);
    // Only finger 12 lifts, so steering must return to zero while finger 11 still holds the pedal
    // at full.
    p.finger(SDL_FINGERUP, 12, "RightButton");
    p.frames(2);
    EXPECT_EQ(p.car().inputs().xAxis, 0.0f);
    EXPECT_EQ(p.car().inputs().yAxis, 1.0f);
}

TEST(SdlInput, AGameControllersRightTriggerMovesTheDumperForwardAndItsUnplugLetsGo) {
    SdlPlay p;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // With this type SDL treats the joystick as a game controller, its axes numbered as SDL's
    // controller axes are.
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    ASSERT_NE(joy, nullptr);
    p.level1();
    // The pad's arrival is itself a queued event, so frames must run before the count can change.
    p.frames(2);
    ASSERT_EQ(p.input->padCount(), 1);
    // Nothing is pushed here: SDL turns the new axis value into events when the queue is next
    // polled.
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    p.frames(120);
    EXPECT_EQ(p.car().inputs().yAxis, 1.0f);
    EXPECT_GT(p.car().forwardSpeed(), 1.0f);
    // The trigger is still fully pulled when the pad goes, so the zero axis below can come only
    // from the unplugging.
    SDL_JoystickClose(joy);
    SDL_JoystickDetachVirtual(index);
    p.frames(2);
    EXPECT_EQ(p.input->padCount(), 0);
    EXPECT_EQ(p.car().inputs().yAxis, 0.0f);
}

}  // namespace
