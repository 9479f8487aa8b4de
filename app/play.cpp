// The window commands: the game played in a window with the player's own store and settings,
// and scripted runs shown in a window so that their screenshots can be taken.
#include "app/play.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>

#include "app/live_play.h"
#include "autopilot/ShowMeOnRequest.h"
#include "backends/audio/audio_output.h"
#include "backends/frame_loop.h"
#include "backends/input/sdl_device_events.h"
#include "backends/input/sdl_input.h"
#include "backends/window_presenter.h"
#include "content/GameLevels.h"
#include "content/GameScenes.h"
#include "frontend/LevelShortcut.h"
#include "harness/scenario_parser.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/escape.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "platform/toast.h"
#include "services/analytics_sdk.h"
#include "services/game_services.h"
#include "services/settings.h"

namespace sc = gw::scenario;

// Runs the game in a window for the player, and supplies the window in which scripted runs are
// shown. play parses its arguments into PlayOptions and then splits: an operator's or recorded
// game goes to playLive, while an ordinary one is put together here from the engine, the player's
// store and settings, the services, the presenter, sound and input, and then driven by the frame
// loop. The order of that assembly matters, because the later parts hold references to the earlier
// ones and the first scene must find everything in place. windowView instead returns a factory
// that opens a window for an engine it is given.
const char* const kPlayHelp =
    "usage: groundworks play [OPTIONS]\n"
    "\n"
    "Opens a window and plays the game from the launch screen, with your saved progress and\n"
    "settings. F11 toggles fullscreen; closing the window quits.\n"
    "\n"
    "options:\n"
    "  --size WxH          window size in pixels (default 1280x720)\n"
    "  --fullscreen        start fullscreen\n"
    "  --level N           start straight in level N (1 to 15), with the progress saved as\n"
    "                      choosing it on the level selection screen saves it\n"
    "  --mode career|rain  the mode for --level (default career)\n"
    "  --seed N            seed of the game's random numbers (default: from the clock; 1 with\n"
    "                      --autopilot or --record)\n"
    "  --no-vsync          draw as fast as possible (for measuring)\n"
    "  --stats             every two seconds, print the frame rate and each drawing pass's\n"
    "                      time against its share of a 60 Hz frame\n"
    "  --frames N          quit after N frames (for tests)\n"
    "  --autopilot         attract mode: the operator plays --level N, or every level one after\n"
    "                      the other from level 1; a click, touch, key or pad takes over\n"
    "  --record FILE       write the run's inputs (the operator's and your mouse, fingers,\n"
    "                      keys and pads), frame by frame, as a scenario script that\n"
    "                      groundworks run plays back to the same end\n"
    "  --frame-time S      every frame lasts S seconds of game time (0.001 to 0.25) instead of\n"
    "                      the real time it took (for tests)\n"
    "  --screenshot FILE   with --frames: a picture of the last frame (PNG)\n"
    "  --transcript FILE   write the run's transcript, as groundworks run prints it\n"
    "  --help              show this text\n"
    "\n"
    "With --autopilot or --record the game is a fresh one of its own, with the built-in\n"
    "settings, as a scripted run: your saved progress and settings are neither used nor\n"
    "changed.\n";

namespace {

// What parsePlay read from the command line, before play decides which kind of game to start. The
// defaults stand for options not given.
struct PlayOptions {
    gw::WindowOptions window;
    // 0 means no level was asked for: an ordinary game then opens at the launch screen, and the
    // operator plays from level 1 on.
    int level = 0;
    bool rain = false;
    // Set even by `--mode career`, which leaves `rain` at its default; without it a mode that has
    // no level to go with couldn't be noticed.
    bool modeGiven = false;
    // Empty when not given, so that 0 stays a seed one can ask for. The default depends on the
    // kind of game and is filled in by play.
    std::optional<std::uint64_t> seed;
    // 0 sets no limit; the parser refuses an explicit 0.
    long long frames = 0;
    bool help = false;
    bool autopilot = false;
    std::string record;
    // 0 lets frames last as long as they really take; given values lie between 0.001 and 0.25
    // seconds.
    double frameTime = 0;
    std::string screenshot;
    std::string transcript;
    bool stats = false;
};

// Splits at the first x: "1280x720" gives 1280 and 720. Each side has to be a number from 64 to
// 16384, and w and h are written only when both pass, so a bad size leaves the defaults alone.
bool parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    auto a = sc::parseInteger(text.substr(0, x));
    auto b = sc::parseInteger(text.substr(x + 1));
    if (!a || !b || *a < 64 || *b < 64 || *a > 16384 || *b > 16384) return false;
    w = static_cast<int>(*a);
    h = static_cast<int>(*b);
    return true;
}

// Returns false with `error` set at the first problem; `o` may then be partly filled and shouldn't
// be used. Rules between options are checked after the loop, so the options may come in any order.
bool parsePlay(const std::vector<std::string>& args, PlayOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Gives the next argument and steps past it, or sets the error and returns null. The
        // pointer refers into `args` and is valid as long as the list is.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after --help, so a bad option beside it is still reported as an
            // error in place of the help text.
            o.help = true;
        } else if (a == "--fullscreen") {
            o.window.fullscreen = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--no-vsync") {
            o.window.vsync = false;
        } else if (a == "--size") {
            const std::string* v = value();
            if (!v) return false;
            if (!parseSize(*v, o.window.width, o.window.height)) {
                error = "--size takes WIDTHxHEIGHT from 64x64 to 16384x16384, not " +
                        gw::quoteValue(*v);
                return false;
            }
        } else if (a == "--level") {
            const std::string* v = value();
            if (!v) return false;
            // Checked against the level table's count, so the limit and the message follow the
            // table.
            auto n = sc::parseInteger(*v);
            const int last = gameLevelTable().count();
            if (!n || *n < 1 || *n > last) {
                error = "--level takes a level number from 1 to " + std::to_string(last) +
                        ", not " + gw::quoteValue(*v);
                return false;
            }
            o.level = static_cast<int>(*n);
        } else if (a == "--mode") {
            const std::string* v = value();
            if (!v) return false;
            if (*v != "career" && *v != "rain") {
                error = "--mode takes career or rain, not " + gw::quoteValue(*v);
                return false;
            }
            o.rain = *v == "rain";
            o.modeGiven = true;
        } else if (a == "--seed") {
            const std::string* v = value();
            if (!v) return false;
            auto n = sc::parseInteger(*v);
            // Only negative numbers need refusing here: the upper bound in the message is the
            // largest signed 64-bit number, and the cast to unsigned keeps every value from 0 up.
            if (!n || *n < 0) {
                error = "--seed takes a whole number from 0 to 9223372036854775807, not " +
                        gw::quoteValue(*v);
                return false;
            }
            o.seed = static_cast<std::uint64_t>(*n);
        } else if (a == "--frames") {
            const std::string* v = value();
            if (!v) return false;
            auto n = sc::parseInteger(*v);
            if (!n || *n < 1) {
                error = "--frames takes a whole number of at least 1, not " + gw::quoteValue(*v);
                return false;
            }
            o.frames = *n;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--record" || a == "--screenshot" || a == "--transcript") {
            // The three options differ only in where the path goes, so they share the check that
            // it isn't empty. An empty string is what the rest of the code takes as "not given".
            const std::string* v = value();
            if (!v) return false;
            if (v->empty()) {
                error = a + " needs a file path";
                return false;
            }
            (a == "--record" ? o.record : a == "--screenshot" ? o.screenshot : o.transcript) = *v;
        } else if (a == "--frame-time") {
            const std::string* v = value();
            if (!v) return false;
            auto s = sc::parseNumber(*v);
            // Written as "not within the range" and not as "below or above", because a NaN fails
            // every comparison: this form refuses it, the other would let it through.
            if (!s || !(*s >= 0.001 && *s <= 0.25)) {
                error = "--frame-time takes seconds from 0.001 to 0.25, not " + gw::quoteValue(*v);
                return false;
            }
            o.frameTime = *s;
        } else {
            error = "unknown option " + gw::quoteValue(a) + " (see groundworks play --help)";
            return false;
        }
    }
    // `--mode rain` alone would have nothing to act on, since the launch screen leads to the
    // menus. It passes with --level in any order, or with --autopilot.
    if (o.modeGiven && o.level == 0 && !o.autopilot) {
        error = "--mode needs --level or --autopilot";
        return false;
    }
    // A recording, and the operator, play a fresh game of their own that a script can replay.
    const bool live = o.autopilot || !o.record.empty();
    // These three are handed only to playLive, so in an ordinary game they would be silently
    // ignored. When several are given, the message names the first in the order frame time,
    // screenshot, transcript.
    if (!live && (o.frameTime > 0 || !o.screenshot.empty() || !o.transcript.empty())) {
        error = std::string(o.frameTime > 0         ? "--frame-time"
                            : !o.screenshot.empty() ? "--screenshot"
                                                    : "--transcript") +
                " needs --autopilot or --record";
        return false;
    }
    // The picture is of the last frame, and only a frame limit settles beforehand which one that
    // is.
    if (!o.screenshot.empty() && o.frames == 0) {
        error = "--screenshot needs --frames";
        return false;
    }
    return true;
}

// What `groundworks run --window` shows: the run's frames, in a window the size of the
// device's screen, drawn at most 15 times a second of real time (screenshots always draw).
class WindowRunView : public sc::RunView {
public:
    // Takes over the presenter, so the window lives exactly as long as this view.
    explicit WindowRunView(std::unique_ptr<gw::WindowPresenter> p) : presenter_(std::move(p)) {}
    // Events are pumped at every frame of the run, apart from the limit on drawing, so that the
    // window keeps answering the desktop while frames go undrawn.
    void frameDone(gw::Engine& engine) override {
        presenter_->window().pumpEvents();
        presenter_->frameDone(engine);
    }
    bool screenshot(gw::Engine& engine, const std::string& path, bool widgets,
                    std::string& error) override {
        return presenter_->screenshot(engine, path, widgets, error);
    }

private:
    std::unique_ptr<gw::WindowPresenter> presenter_;
};

}  // namespace

sc::RunViewFactory windowView() {
    // Nothing opens until the factory is called with a run's engine, because the window's size
    // comes from that engine's device.
    return [](gw::Engine& engine) -> std::unique_ptr<sc::RunView> {
        gw::PresenterOptions o;
        o.offscreen = true;
        // About 0.067 s between draws; a scripted run can go much faster than real time, and
        // drawing each frame would hold it back.
        o.minSecondsBetweenDraws = 1.0 / 15;
        o.window.title = "Groundworks (scripted run)";
        // The window shows the picture scaled to fit; the picture has the device's size.
        const int w = engine.device().screenWidth(), h = engine.device().screenHeight();
        // The scale fits the picture into 1280x720 with its proportions kept, and never enlarges
        // it. A 2560x1440 device gives 0.5 and a 1280x720 window; 720x1440 is held by its height,
        // also 0.5, and gives 360x720; 640x360 stays as it is. The inner max keeps a zero size
        // from dividing by zero.
        const float s = std::min(1.f, std::min(1280.f / static_cast<float>(std::max(1, w)),
                                               720.f / static_cast<float>(std::max(1, h))));
        // At least 64 a side, the same least size that --size accepts, even if a very long and
        // narrow screen scales to less.
        o.window.width = std::max(64, static_cast<int>(static_cast<float>(w) * s));
        o.window.height = std::max(64, static_cast<int>(static_cast<float>(h) * s));
        // Waiting for the display's refresh would slow the run down to the monitor's pace.
        o.window.vsync = false;
        std::string error;
        auto presenter = gw::WindowPresenter::open(engine, o, error);
        if (!presenter) {
            std::fprintf(stderr, "groundworks run --window: %s\n", error.c_str());
            // Ends the whole process with status 2, so the run never gets a null view and no
            // further script is played.
            std::exit(2);
        }
        return std::make_unique<WindowRunView>(std::move(presenter));
    };
}

// Returns 0 after the game or the help text, 2 for bad arguments or when no window opens, and
// whatever playLive returns for an operator's or recorded game.
int play(const std::vector<std::string>& args) {
    PlayOptions o;
    std::string error;
    if (!parsePlay(args, o, error)) {
        std::fprintf(stderr, "groundworks play: %s\n", error.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(kPlayHelp, stdout);
        return 0;
    }
    // Branches off before the player's store and settings are opened below, which is what keeps
    // such a game away from the saved progress.
    if (o.autopilot || !o.record.empty()) {
        LivePlayOptions live;
        live.window = o.window;
        live.level = o.level;
        live.rain = o.rain;
        live.autopilot = o.autopilot;
        // A fixed seed when none is given, so that the same command starts from the same random
        // numbers each time; an ordinary game takes the clock instead.
        live.seed = o.seed.value_or(1);
        live.frames = o.frames;
        live.frameTime = o.frameTime;
        live.record = o.record;
        live.screenshot = o.screenshot;
        live.transcript = o.transcript;
        live.stats = o.stats;
        return playLive(live);
    }
    // Declared first and so destroyed last: the services, physics, toasts, sound and input below
    // are all built on it and must be gone before it is.
    gw::Engine engine;
    engine.setStore(gw::openFileStore(gw::defaultStorePath(), engine.log()));
    engine.device().setHeadless(false);
    // Tests whether a seed was given, not its value, so `--seed 0` is honoured. The clock counts
    // whole seconds, so two games started within the same second get the same seed.
    engine.device().random().setSeed(o.seed ? *o.seed
                                            : static_cast<std::uint64_t>(std::time(nullptr)));
    gw::GameServicesOptions so;
    so.headless = false;
    so.analyticsFile = gw::defaultAnalyticsPath();
    gw::GameServices services(engine, gw::Settings::load(gw::defaultSettingsPath(), engine.log()),
                              so);
    gw::PhysicsWorld physics(engine);
    gw::ToastDisplay toasts(engine);
    // Scenes and classes have to be registered before the first loadSceneNow further down.
    registerGameScenes(engine);
    registerGameClasses(engine.registry());

    gw::PresenterOptions po;
    po.window = o.window;
    po.stats = o.stats;
    auto presenter = gw::WindowPresenter::open(engine, po, error);
    if (!presenter) {
        std::fprintf(stderr, "groundworks play: %s\n", error.c_str());
        return 2;
    }
    // The size the window really got, in pixels, which can differ from the one asked for when it
    // is fullscreen or on a high-density display. Set before the first scene loads, so its layout
    // starts from the true size.
    engine.device().setScreenSize(presenter->window().pixelWidth(),
                                  presenter->window().pixelHeight());
    std::fprintf(stderr, "groundworks play: %dx%d on %s\n", presenter->window().pixelWidth(),
                 presenter->window().pixelHeight(), presenter->window().rendererName().c_str());
    // Ears and hands, before the first scene's sources start: the sound card, then the mouse,
    // fingers, keys and game controllers. Losing the focus pauses a running level and silences.
    gw::AudioOutput audio(engine);
    // The settings may be missing from the engine's services; the built-in controls then take
    // their place.
    const gw::Settings* settings = engine.service<gw::Settings>();
    gw::SdlInput input(engine, settings ? settings->controls : gw::Settings::defaults().controls);
    // Holds a reference to `audio`, which is declared before `input` and therefore outlives it.
    input.onFocus([&audio](bool focused) { audio.setSilenced(!focused); });
    // "Show me": the operator plays the next step when asked; the player's next press, before
    // it reaches the game, takes the controls back.
    autopilot::ShowMeOnRequest showMe;
    // Keep this handler added ahead of the input one below: the operator has to let go before the
    // same press is passed on to the game. Both handlers refer to locals of this function, so
    // events may only be pumped while these exist, as they do throughout loop.run.
    presenter->window().addEventHandler([&showMe, &engine](const SDL_Event& e) {
        if (gw::SdlDeviceEvents::isPress(e)) showMe.playerPressed(engine);
    });
    presenter->window().addEventHandler([&input](const SDL_Event& e) { input.handle(e); });
    if (o.level > 0) {
        // As the menus leave it, then the gameplay scene.
        levelshortcut::SaveAsChosen(engine.store(), o.level, o.rain);
        // The choice must be in the store before the scene loads, since the level number isn't
        // passed to the scene itself.
        engine.loadSceneNow(4);
    } else {
        engine.loadSceneNow(0);
    }
    gw::FrameLoop loop;
    // Runs ahead of each frame: the player's devices are brought up to date first, then the
    // operator gets its turn, so both have acted before the game steps.
    loop.beforeFrame([&input, &showMe](gw::Engine& e, double) {
        input.update();
        showMe.frame(e);
    });
    // Blocks until the game ends, or until o.frames frames are done when that isn't 0.
    loop.run(engine, *presenter, o.frames);
    return 0;
}
