// The page's replay: the recording as a scripted run of its own (a fresh game, the built-in
// settings, seed 1, the run's own screen), advanced a frame per animation frame and drawn into
// the canvas; its transcript goes to the console and to the page when it ends.
#include "app/web/web_replay.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backends/input/player_devices.h"
#include "backends/web/browser.h"
#include "backends/window_presenter.h"
#include "harness/scenario_runner.h"
#include "hooks/game_hooks.h"

namespace {

namespace sc = gw::scenario;

// Draws the run's frames into the canvas: the picture has the run's screen size, shown scaled.
class PageRunView : public sc::RunView {
public:
    explicit PageRunView(std::unique_ptr<gw::WindowPresenter> p) : presenter_(std::move(p)) {}
    void frameDone(gw::Engine& engine) override { presenter_->frameDone(engine); }
    bool screenshot(gw::Engine&, const std::string&, bool, std::string& error) override {
        error = "the page takes no screenshots";
        return false;
    }

private:
    std::unique_ptr<gw::WindowPresenter> presenter_;
};

std::unique_ptr<sc::SteppedRun> replay;

void tellPage(const sc::RunResult& r) {
    std::string all;
    for (const std::string& line : r.lines) all += line + "\n";
    std::printf("%s%s\n", all.c_str(), sc::summaryLine(r.passed, r.failed).c_str());
    gw::web::announceReplayDone(r.passed, r.failed, all);
}

void replayFrame() {
    if (!replay) return;
    const bool more = replay->advance();
    // How far the run is, for the page (and its test).
    gw::web::announceReplayFrame(replay->engine().time().frameCount);
    if (more) return;
    gw::web::stopAnimationFrames();
    tellPage(replay->result());
}

}  // namespace

bool startReplayFromPage() {
    std::string text;
    if (!gw::web::pageReplay(text)) return false;
    sc::GameHooks hooks = gameHooks();
    hooks.devices = [](gw::Engine& e) { return std::make_unique<gw::PlayerDevices>(e); };
    std::vector<sc::ScriptError> errors;
    sc::Script script = sc::loadScriptText(text, "replay", hooks, errors);
    if (!errors.empty()) {
        gw::web::announceFailure("this replay cannot be played: " + errors.front().text());
        return true;
    }
    std::string openError;
    sc::RunOptions options;
    options.view = [&openError](gw::Engine& engine) -> std::unique_ptr<sc::RunView> {
        gw::PresenterOptions po;
        po.offscreen = true;
        int w = 1280, h = 720;
        gw::web::canvasDisplaySize(w, h);
        po.window.width = w;
        po.window.height = h;
        auto presenter = gw::WindowPresenter::open(engine, po, openError);
        if (!presenter) return nullptr;
        return std::make_unique<PageRunView>(std::move(presenter));
    };
    replay = std::make_unique<sc::SteppedRun>(std::move(script), std::move(hooks), options);
    if (!openError.empty()) {
        replay.reset();
        gw::web::announceFailure(openError);
        return true;
    }
    std::printf("groundworks: playing a replay of %zu lines\n",
                static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    gw::web::announceStarted();
    gw::web::runEveryAnimationFrame(replayFrame);
    return true;
}
