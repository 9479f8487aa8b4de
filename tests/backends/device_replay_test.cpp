// Play with the player's own devices, recorded and replayed: real SDL events (keys, the mouse, a
// finger, a game controller plugged in, its trigger, its unplugging) go through SDL's queue into
// the device events the window makes, become `device` lines run by the scenario runner on the
// real game, and the recording of those lines replays headless to the same transcript.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "backends/input/player_devices.h"
#include "backends/input/sdl_device_events.h"
#include "backends/input/widget_pointers.h"
#include "harness/scenario_runner.h"
#include "hooks/game_hooks.h"
#include "kit/vehicle_kit.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "vehicle/GameController.h"

namespace {

namespace sc = gw::scenario;

const char* const kSetup =
    "screen 1920 1080\nstore-int levelno 1\nstore-string Mode_selection \"CareerMode\"\nscene 4\n";

sc::GameHooks hooks() {
    sc::GameHooks h = gameHooks();
    h.devices = [](gw::Engine& e) { return std::make_unique<gw::PlayerDevices>(e); };
    return h;
}

// A player at the keyboard, the mouse, the touch screen and a pad: closes the level's opening
// dialogs with Return, holds the race pedal with the mouse and the right turn with a finger,
// lets go, then holds W and then the pad's right trigger until the pad is unplugged, and at the
// end the window loses the focus. Each event
// goes through SDL's own queue, then through the window's translation into lines, as in
// `groundworks play --record`.
class SdlPlayer : public sc::Driver {
public:
    static constexpr int kFrames = 330;

    // A game controller (SDL's virtual one) is plugged in before the run starts.
    SdlPlayer() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        padIndex_ = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(padIndex_, 0) << SDL_GetError();
        pad_ = SDL_JoystickOpen(padIndex_);
        EXPECT_NE(pad_, nullptr) << SDL_GetError();
    }
    ~SdlPlayer() override {
        if (pad_) {
            SDL_JoystickClose(pad_);
            SDL_JoystickDetachVirtual(padIndex_);
        }
    }
    SdlPlayer(const SdlPlayer&) = delete;
    SdlPlayer& operator=(const SdlPlayer&) = delete;
    int padsOpened = 0;              // by the window's devices, once the run began
    float speed = 0;                 // the dumper's forward speed at the end
    std::vector<std::string> given;  // the device lines, in order

    bool act(gw::Engine& e, std::vector<std::string>& lines) override {
        if (!events_)
            events_ = std::make_unique<gw::SdlDeviceEvents>(
                e, [this](const gw::DeviceEvent& d) { pending_.push_back(d); },
                [](const std::string&) {});
        if (frame_ == kFrames) {
            if (auto* gc = e.findComponent<GameController>(); gc && gc->carControls)
                speed = gc->carControls->forwardSpeed();
            return false;
        }
        play(e, frame_++);
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) events_->handle(ev);
        padsOpened = std::max(padsOpened, events_->padCount());
        for (const gw::DeviceEvent& d : pending_) {
            lines.push_back(sc::deviceLine(d));
            given.push_back(lines.back());
        }
        pending_.clear();
        return true;
    }

private:
    void play(gw::Engine& e, int f) {
        if (f < 80) {
            // Return, as long as a dialog is over the HUD.
            gw::BackAndConfirm* top = gw::topDialog(e);
            if (f % 4 == 0 && top && top->gameObject().name() != "HUDCanvas")
                key(SDL_KEYDOWN, SDLK_RETURN);
            if (f % 4 == 1) key(SDL_KEYUP, SDLK_RETURN);
            return;
        }
        if (f == 80) mouse(e, SDL_MOUSEBUTTONDOWN, "RaceButton");
        if (f == 100) finger(e, SDL_FINGERDOWN, "RightButton");
        if (f == 101) finger(e, SDL_FINGERMOTION, "RightButton", 3);
        if (f == 160) finger(e, SDL_FINGERUP, "RightButton", 3);
        if (f == 200) mouse(e, SDL_MOUSEBUTTONUP, "RaceButton");
        if (f == 230) key(SDL_KEYDOWN, SDLK_w);
        if (f == 280) key(SDL_KEYUP, SDLK_w);
        if (f == 280) SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
        if (f == kFrames - 2) {
            SDL_JoystickClose(pad_);
            SDL_JoystickDetachVirtual(padIndex_);
            pad_ = nullptr;
        }
        // The window goes to the background: a running level pauses.
        if (f == kFrames - 1) {
            SDL_Event ev{};
            ev.type = SDL_WINDOWEVENT;
            ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            push(ev);
        }
    }
    static gw::Vec2 middle(gw::Engine& e, const char* name) {
        gw::GameObject* o = e.find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->getComponent<gw::RectTransform>()->screenRect().center() : gw::Vec2{};
    }
    static void push(SDL_Event ev) { EXPECT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
    static void key(Uint32 type, SDL_Keycode k) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.sym = k;
        ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        push(ev);
    }
    // Without a window the mouse's coordinates are the screen's pixels, from the top.
    static void mouse(gw::Engine& e, Uint32 type, const char* widget) {
        const gw::Vec2 c = middle(e, widget);
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.x = static_cast<int>(c.x);
        ev.button.y = static_cast<int>(static_cast<float>(e.device().screenHeight()) - c.y);
        push(ev);
    }
    static void finger(gw::Engine& e, Uint32 type, const char* widget, float dx = 0) {
        const gw::Vec2 c = middle(e, widget);
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.touchId = 1;
        ev.tfinger.fingerId = 77;
        ev.tfinger.x = (c.x + dx) / static_cast<float>(e.device().screenWidth());
        ev.tfinger.y = 1 - c.y / static_cast<float>(e.device().screenHeight());
        push(ev);
    }
    int frame_ = 0;
    int padIndex_ = -1;
    SDL_Joystick* pad_ = nullptr;
    std::unique_ptr<gw::SdlDeviceEvents> events_;
    std::vector<gw::DeviceEvent> pending_;
};

// The records that both runs share: not the script's name, not the checks' results.
std::vector<std::string> records(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.find(" script ") == std::string::npos && l.find(" expect ") == std::string::npos)
            out.push_back(l);
    return out;
}

// Gives no lines; reads the dumper's forward speed where the replay ends.
struct SpeedReader : sc::Driver {
    float speed = 0;
    bool act(gw::Engine& e, std::vector<std::string>&) override {
        if (auto* gc = e.findComponent<GameController>(); gc && gc->carControls)
            speed = gc->carControls->forwardSpeed();
        return false;
    }
};

struct SdlEvents {
    SdlEvents() {
        if (!std::getenv("DISPLAY")) ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // No window has the focus; SDL drops pad events without it otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        EXPECT_EQ(SDL_InitSubSystem(kSystems), 0) << SDL_GetError();
    }
    ~SdlEvents() { SDL_QuitSubSystem(kSystems); }
    static constexpr Uint32 kSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
};

TEST(DeviceReplay, APlayersOwnInputRecordedAsDeviceLinesReplaysToTheSameTranscript) {
    SdlEvents sdl;
    const sc::GameHooks h = hooks();
    std::vector<sc::ScriptError> errors;
    const sc::Script setup = sc::loadScriptText(kSetup, "live", h, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().text();

    SdlPlayer player;
    std::string recording = kSetup;
    autopilot::Recorder recorder(player, recording);
    const sc::RunResult live = sc::runScript(setup, h, {}, {}, &recorder);
    EXPECT_EQ(live.failed, 0);

    // Every device the player touched is in the recording, and the dumper drove.
    for (const char* want :
         {"device key \"Return\" down", "device mouse down ", "device finger 0 down ",
          "device finger 0 move ", "device finger 0 up ", "device mouse up ",
          "device key \"W\" down", "device pad axis RightTrigger 1", "device pad gone",
          "device focus lost"}) {
        bool found = false;
        for (const std::string& l : player.given) found = found || l.rfind(want, 0) == 0;
        EXPECT_TRUE(found) << want << "\n" << recording;
    }
    EXPECT_GT(player.speed, 1.0f) << recording;
    EXPECT_EQ(player.padsOpened, 1);
    // The focus loss paused the level.
    bool paused = false;
    for (const std::string& l : live.lines)
        paused = paused || l.find("timescale 0") != std::string::npos;
    EXPECT_TRUE(paused);

    const sc::Script replay = sc::loadScriptText(recording, "replay", h, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().text();
    SpeedReader end;
    const sc::RunResult again = sc::runScript(replay, h, {}, {}, &end);
    EXPECT_EQ(again.failed, 0);
    EXPECT_EQ(records(again.lines), records(live.lines));
    // The same physics to the bit.
    EXPECT_EQ(end.speed, player.speed);
}

}  // namespace
