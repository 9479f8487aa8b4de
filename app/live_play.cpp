// Real-time play under the scenario runner: before every frame a driver follows the window's
// size, gives the frame the real time it took (or the fixed frame time), and lets the operator
// act. Everything it gives is a script line, so the recording of a run is a script that
// `groundworks run` plays back frame for frame.
#include "app/live_play.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "autopilot/ShowMe.h"
#include "backends/audio/audio_output.h"
#include "backends/frame_clock.h"
#include "backends/input/player_devices.h"
#include "backends/input/sdl_device_events.h"
#include "backends/window_presenter.h"
#include "harness/scenario_runner.h"
#include "hooks/game_hooks.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "services/settings.h"
#include "ui/ContextHints.h"

namespace sc = gw::scenario;

namespace {

// The shortest frame handed to the game (what a script's `frame-time` accepts).
constexpr double kShortestFrame = 0.001;

std::string exactSeconds(double s) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", s);
    return buf;
}

// The window as the run's view: the window's own size, drawn at every frame, with the sound
// output and the player's devices. The devices' events wait for the next frame and then become
// `device` lines, which the runner hands to the player's devices as it does a script's, so the
// recording of them replays the same. In the attract mode no event reaches the game until the
// player's first press (a click, a touch, a key, a pad's button or stick): that press takes
// over, and from then on the devices play.
class LiveView : public sc::RunView {
public:
    LiveView(gw::Engine& engine, std::unique_ptr<gw::WindowPresenter> p, bool playerFirst)
        : presenter_(std::move(p)),
          audio_(engine),
          events_(
              engine, [this](const gw::DeviceEvent& e) { pending_.push_back(e); },
              [](const std::string& line) {
                  std::fprintf(stderr, "groundworks play: %s\n", line.c_str());
              }),
          takenOver_(playerFirst) {
        const gw::Settings* settings = engine.service<gw::Settings>();
        gw::reportUnknownKeys(settings ? settings->controls : gw::Settings::defaults().controls,
                              [](const std::string& line) {
                                  std::fprintf(stderr, "groundworks play: %s\n", line.c_str());
                              });
        events_.onFocus([this](bool focused) { audio_.setSilenced(!focused); });
        presenter_->window().addEventHandler([this, &engine](const SDL_Event& event) {
            if (!takenOver_) {
                // Plugging a pad in only opens it, so that its buttons can take over.
                if (gw::SdlDeviceEvents::isPadPlug(event)) {
                    events_.handle(event);
                    pending_.clear();
                }
                if (!gw::SdlDeviceEvents::isPress(event)) return;
                takenOver_ = true;
                if (onTakeOver_) onTakeOver_(engine);
            } else if (onPress_ && gw::SdlDeviceEvents::isPress(event)) {
                onPress_(engine);
            }
            events_.handle(event);
        });
    }
    void frameDone(gw::Engine& engine) override {
        presenter_->frameDone(engine);
        presenter_->window().pumpEvents();
    }
    // Told between two frames, when the press that takes over has come (its lines wait for the
    // next frame, after the operator's letting go).
    void onTakeOver(std::function<void(gw::Engine&)> f) { onTakeOver_ = std::move(f); }
    // Told between two frames at every later press, before it reaches the game.
    void onPress(std::function<void(gw::Engine&)> f) { onPress_ = std::move(f); }
    // The device events since the last frame as script lines; a pointer's moves one after the
    // other in one frame count as its last one.
    void takeLines(std::vector<std::string>& lines) {
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            const gw::DeviceEvent& d = pending_[i];
            if (i + 1 < pending_.size() && isMove(d)) {
                const gw::DeviceEvent& next = pending_[i + 1];
                if (isMove(next) && next.kind == d.kind && next.finger == d.finger) continue;
            }
            lines.push_back(sc::deviceLine(d));
        }
        pending_.clear();
    }
    bool screenshot(gw::Engine& engine, const std::string& path, bool widgets,
                    std::string& error) override {
        return presenter_->screenshot(engine, path, widgets, error);
    }
    gw::SdlWindow& window() { return presenter_->window(); }

private:
    static bool isMove(const gw::DeviceEvent& d) {
        return (d.kind == gw::DeviceEvent::Kind::Mouse ||
                d.kind == gw::DeviceEvent::Kind::Finger) &&
               d.phase == gw::DeviceEvent::Phase::Move;
    }

    std::unique_ptr<gw::WindowPresenter> presenter_;
    gw::AudioOutput audio_;
    std::vector<gw::DeviceEvent> pending_;
    gw::SdlDeviceEvents events_;
    std::function<void(gw::Engine&)> onTakeOver_;
    std::function<void(gw::Engine&)> onPress_;
    bool takenOver_ = false;
};

// Before each frame: ends the run when the window closes or the frames are done, follows the
// window's size, gives the frame its time, then lets the operator act.
class WindowDriver : public sc::Driver {
public:
    WindowDriver(const LivePlayOptions& o, LiveView*& view, autopilot::Attract* attract)
        : o_(o), view_(view), attract_(attract) {}

    bool act(gw::Engine& e, std::vector<std::string>& lines) override {
        if (!view_) return false;
        gw::SdlWindow& w = view_->window();
        if (w.closeRequested() || (o_.frames > 0 && frames_ >= o_.frames)) {
            end(e);
            return false;
        }
        const int pw = w.pixelWidth(), ph = w.pixelHeight();
        if (pw > 0 && ph > 0 && (pw != e.device().screenWidth() || ph != e.device().screenHeight()))
            lines.push_back("screen " + std::to_string(pw) + " " + std::to_string(ph));
        const double dt = frameSeconds(e);
        if (dt != lastFrame_) {
            lines.push_back("frame-time " + exactSeconds(dt));
            lastFrame_ = dt;
        }
        if (takeOverNoted_) {
            lines.push_back("# The player takes over here.");
            takeOverNoted_ = false;
        }
        if (attract_) attract_->act(e, lines);
        showMe(e, lines);
        view_->takeLines(lines);
        ++frames_;
        return true;
    }

    // The player takes over between two frames: before the next frame the operator lets go of
    // everything it holds, then the player's press reaches the game; the recording goes on.
    void takeOver() {
        if (attract_) attract_->takeOver();
        takeOverNoted_ = true;
        std::printf("groundworks play: the player took over after %lld frames\n", frames_);
        std::fflush(stdout);
    }

    // A press of the player's while the operator shows a step: the controls come back at once.
    void playerPressed(gw::Engine& e) {
        if (showMe_) {
            showMe_->takeOverNow(e);
            showMe_.reset();
        }
    }

    // What the recording ends with: checks of where the run ended, which its replay meets.
    const std::string& ending() const { return ending_; }
    bool screenshotFailed() const { return screenshotFailed_; }

private:
    double frameSeconds(gw::Engine& e) {
        if (o_.frameTime > 0) return o_.frameTime;
        const auto now = std::chrono::steady_clock::now();
        double measured = started_ ? std::chrono::duration<double>(now - last_).count() : 1.0 / 60;
        last_ = now;
        started_ = true;
        double dt = clock_.engineDelta(std::max(measured, kShortestFrame), e.fixedStepRemainder(),
                                       e.timeScale());
        if (std::string notice = clock_.takeNotice(); !notice.empty())
            std::fprintf(stderr, "%s\n", notice.c_str());
        return std::clamp(dt, kShortestFrame, 1.0);
    }

    // "Show me" asked in the level: the operator plays the next step, then lets go.
    void showMe(gw::Engine& e, std::vector<std::string>& lines) {
        gw::GameObject* canvas = e.find("HUDCanvas");
        ContextHints* hints = canvas ? canvas->getComponent<ContextHints>() : nullptr;
        if (hints && hints->TakeShowMeRequest() && !showMe_)
            showMe_ = std::make_unique<autopilot::ShowMe>(e.store().getInt("levelno"));
        if (showMe_ && (!hints || !showMe_->act(e, lines))) showMe_.reset();
    }

    void end(gw::Engine& e) {
        if (!o_.screenshot.empty()) {
            std::string error;
            if (!view_->screenshot(e, o_.screenshot, true, error)) {
                std::fprintf(stderr, "groundworks play: %s\n", error.c_str());
                screenshotFailed_ = true;
            }
        }
        noteEnding(e);
    }

    void noteEnding(gw::Engine& e) {
        const int scene = e.activeSceneIndex();
        ending_ = "expect scene " + std::to_string(scene) + "\n";
        for (const char* dialog : {"GameCompleteDialoge", "GameFailDialoge"}) {
            gw::GameObject* d = e.findIncludingInactive(dialog);
            if (d)
                ending_ += std::string("expect active name:") + dialog + " " +
                           (d->activeInHierarchy() ? "yes" : "no") + "\n";
        }
    }

    const LivePlayOptions& o_;
    LiveView*& view_;
    autopilot::Attract* attract_;
    gw::FrameClock clock_;
    std::chrono::steady_clock::time_point last_;
    bool started_ = false;
    double lastFrame_ = -1;
    long long frames_ = 0;
    std::string ending_;
    bool screenshotFailed_ = false;
    bool takeOverNoted_ = false;
    std::unique_ptr<autopilot::ShowMe> showMe_;
};

// The lines that start the game where the options say.
std::string setupLines(const LivePlayOptions& o, const autopilot::Run& first) {
    std::string s =
        "screen " + std::to_string(o.window.width) + " " + std::to_string(o.window.height) + "\n";
    if (o.autopilot) return s + autopilot::prelude(first);
    if (o.level == 0) return s + "scene 0\n";
    return s + autopilot::freshGameLines(first) + "scene 4\n";
}

}  // namespace

std::function<std::unique_ptr<gw::DeviceEvents>(gw::Engine&)> playerDevices() {
    return [](gw::Engine& e) { return std::make_unique<gw::PlayerDevices>(e); };
}

int playLive(const LivePlayOptions& o) {
    const autopilot::Run first{o.level > 0 ? o.level : 1,
                               o.rain ? autopilot::Mode::Rain : autopilot::Mode::Career};
    sc::GameHooks hooks = gameHooks();
    hooks.devices = playerDevices();
    const std::string setup = setupLines(o, first);
    std::vector<sc::ScriptError> errors;
    sc::Script script = sc::loadScriptText(setup, "play", hooks, errors);
    if (!errors.empty()) {
        std::fprintf(stderr, "groundworks play: %s\n", errors.front().text().c_str());
        return 2;
    }

    LiveView* view = nullptr;
    std::string openError;
    sc::RunOptions options;
    options.seed = o.seed;

    int lost = 0;
    std::unique_ptr<autopilot::Attract> attract;
    if (o.autopilot) {
        attract = std::make_unique<autopilot::Attract>(
            first, o.level > 0, [&lost](const autopilot::Run& r, const autopilot::Outcome& out) {
                std::printf("%s\n", autopilot::resultLine(r, out).c_str());
                std::fflush(stdout);
                if (!out.won) ++lost;
            });
    }
    WindowDriver window(o, view, attract.get());
    std::string recorded;
    autopilot::Recorder recorder(window, recorded);
    options.view = [&](gw::Engine& engine) -> std::unique_ptr<sc::RunView> {
        gw::PresenterOptions po;
        po.window = o.window;
        po.stats = o.stats;
        auto presenter = gw::WindowPresenter::open(engine, po, openError);
        if (!presenter) return nullptr;
        std::fprintf(stderr, "groundworks play: %dx%d on %s\n", presenter->window().pixelWidth(),
                     presenter->window().pixelHeight(), presenter->window().rendererName().c_str());
        auto v = std::make_unique<LiveView>(engine, std::move(presenter), !o.autopilot);
        view = v.get();
        v->onTakeOver([&](gw::Engine&) { window.takeOver(); });
        v->onPress([&](gw::Engine& pressed) { window.playerPressed(pressed); });
        return v;
    };
    sc::RunResult r = sc::runScript(script, hooks, options, {}, &recorder);
    if (!openError.empty()) {
        std::fprintf(stderr, "groundworks play: %s\n", openError.c_str());
        return 2;
    }
    if (r.failed > 0)
        std::fprintf(stderr, "groundworks play: %d of the operator's touches could not be made\n",
                     r.failed);
    bool fileFailed = window.screenshotFailed();
    if (!o.record.empty()) {
        std::string text = "# Recorded by groundworks play" +
                           std::string(o.autopilot ? " --autopilot" : "") +
                           "; plays back with groundworks run --seed " + std::to_string(o.seed) +
                           ".\n" + setup + recorded + window.ending();
        std::ofstream file(o.record, std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file) {
            std::fprintf(stderr, "groundworks play: cannot write the recording to %s\n",
                         o.record.c_str());
            fileFailed = true;
        }
    }
    if (!o.transcript.empty()) {
        std::ofstream file(o.transcript, std::ios::binary | std::ios::trunc);
        for (const std::string& line : r.lines) file << line << "\n";
        file.close();
        if (!file) {
            std::fprintf(stderr, "groundworks play: cannot write the transcript to %s\n",
                         o.transcript.c_str());
            fileFailed = true;
        }
    }
    return lost > 0 || r.failed > 0 || fileFailed ? 1 : 0;
}
