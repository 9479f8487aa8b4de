// The engine object: its services and modules, the time scale, and the frame loop; objects,
// scenes, waits and the registry have files of their own.
#include "platform/engine.h"
#include "platform/objects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/internal/engine_waits.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace gw {

namespace {
// Per thread, so engines on different threads never meet: the engines alive on this thread in
// the order they were made, and the one calling into the game now (null: the newest alive).
thread_local std::vector<Engine*> tAlive;
thread_local Engine* tPlaying = nullptr;
}  // namespace

Engine& Engine::current() {
    Engine* e = tPlaying ? tPlaying : (tAlive.empty() ? nullptr : tAlive.back());
    if (!e) {
        std::fputs("groundworks: a class-wide value was used with no engine on this thread\n",
                   stderr);
        std::abort();
    }
    return *e;
}

Session& currentSession() {
    return Engine::current().session();
}

Engine::Playing::Playing(Engine& engine) : before_(tPlaying) {
    tPlaying = &engine;
}
Engine::Playing::~Playing() {
    tPlaying = before_;
}

Engine::Engine()
    : store_(makeMemoryStore()),
      input_(std::make_unique<Input>()),
      device_(std::make_unique<Device>(log_, trace_)),
      gui_(std::make_unique<Gui>()) {
    device_->setQuitHandler([this] { quitRequested_ = true; });
    tAlive.push_back(this);
}

Engine::~Engine() {
    {
        Playing playing(*this);
        tearDown();
    }
    std::erase(tAlive, this);
    // An engine made on another thread is not in this thread's lists; one that was playing
    // here while it went must not be left behind.
    if (tPlaying == this) tPlaying = nullptr;
}

void Engine::tearDown() {
    // Disable and destroy whatever is still alive, so bus listeners and class-wide handles are
    // released through the components' own hooks.
    if (!quitDone_) {
        quitDone_ = true;
        disableThenDestroy(components_);
    }
    for (auto& s : sequences_)
        if (s.handle) s.handle.destroy();
    sequences_.clear();
    calls_.clear();
    // Components go first so their hooks never see a half-destroyed world.
    for (auto& o : objects_) o->components_.clear();
    objects_.clear();
    session_.clear();
}

void Engine::setStore(std::unique_ptr<Store> store) {
    store_ = std::move(store);
}

void Engine::addModule(EngineModule* module) {
    modules_.push_back(module);
}
void Engine::removeModule(EngineModule* module) {
    modules_.erase(std::remove(modules_.begin(), modules_.end(), module), modules_.end());
}

void* Engine::serviceSlot(const void* key) const {
    for (auto& [k, v] : services_)
        if (k == key) return v;
    return nullptr;
}
void Engine::setServiceSlot(const void* key, void* s) {
    for (auto& [k, v] : services_)
        if (k == key) {
            v = s;
            return;
        }
    services_.emplace_back(key, s);
}

void Engine::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) scale = 0;
    if (scale == time_.timeScale) return;
    time_.timeScale = scale;
    if (trace_.active()) {
        std::ostringstream os;
        os << scale;
        trace_.record("timescale", os.str());
    }
}

// ---- the frame

void Engine::runFixedSteps() {
    fixedAccumulator_ += static_cast<double>(time_.deltaTime);
    const double step = Time::kFixedDeltaTime;
    int guard = 0;
    while (fixedAccumulator_ + 1e-9 >= step && guard++ < 16) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        runFixedHooks();
        forEachModule([](EngineModule& m) { m.fixedStep(Time::kFixedDeltaTime); });
        time_.inFixedStep = false;
    }
    if (guard > 16) fixedAccumulator_ = 0;  // a long stall is not replayed step by step
}

// Every live component in creation order, from `from` to `end` of components_: a component's
// Start comes before its first FixedUpdate, also when the component was made since the last
// frame.
void Engine::runFixedHooksFrom(std::size_t from, std::size_t end) {
    for (std::size_t i = from; i < end; ++i) {
        Component* c = components_[i];
        if (!c->live_) continue;
        if (!c->started_) {
            markStarted(*c);
            c->Start();
            if (!c->live_) continue;
        }
        c->FixedUpdate();
    }
}

bool Engine::anyLiveUnstarted() const {
    return liveUnstarted_ > 0;
}

// The same walk as runFixedHooksFrom over all components, visiting only those with a
// FixedUpdate while no live component waits for its Start; once one does (a hook switched it
// on or made it), the full walk takes over from where this one stands.
void Engine::runFixedHooks() {
    const std::size_t n = components_.size();
    if (anyLiveUnstarted()) {
        runFixedHooksFrom(0, n);
        return;
    }
    startsAwaited_ = false;
    const std::size_t m = fixedUpdaters_.size();
    for (std::size_t i = 0; i < m; ++i) {
        Component* c = fixedUpdaters_[i];
        if (!c->live_) continue;
        c->FixedUpdate();
        if (startsAwaited_) {
            const auto at = std::find(components_.begin(), components_.end(), c);
            runFixedHooksFrom(static_cast<std::size_t>(at - components_.begin()) + 1, n);
            return;
        }
    }
}

// The list also holds the components that never went live (hidden panels, other levels'
// props): it is walked only while some live component waits for its Start.
void Engine::runStarts() {
    std::size_t n = unstarted_.size();
    if (n == 0 || liveUnstarted_ == 0) return;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = unstarted_[i];
        if (c->live_ && !c->started_) {
            markStarted(*c);
            c->Start();
        }
    }
    // Also those that started in a fixed step.
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(),
                                    [](Component* c) { return c->started_; }),
                     unstarted_.end());
}

void Engine::runUpdates() {
    std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c->live_ && c->started_) c->Update();
    }
}

void Engine::runGui() {
    gui_->beginPass();
    std::size_t n = guiUsers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = guiUsers_[i];
        if (c->live_ && c->started_) c->OnGUI();
    }
}

void Engine::endOfFrame() {
    if (asyncLoad_ && !asyncLoad_->isDone) {
        if (asyncLoad_->progress < 0.9f) {
            asyncLoad_->progress = std::min(0.9f, asyncLoad_->progress + 0.3f);
        } else if (asyncLoad_->allowSceneActivation && requestedScene_ < 0) {
            auto load = asyncLoad_;
            collectPending();
            unloadScene();
            buildScene(load->sceneIndex);
            load->progress = 1;
            load->isDone = true;
            if (asyncLoad_ == load) asyncLoad_.reset();
            return;
        }
    }
    collectPending();
    if (requestedScene_ >= 0) {
        int next = requestedScene_;
        requestedScene_ = -1;
        asyncLoad_.reset();
        unloadScene();
        buildScene(next);
    }
}

void Engine::frame(double dt) {
    if (quitDone_) return;
    Playing playing(*this);
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    ++time_.frameCount;
    time_.unscaledDeltaTime = static_cast<float>(dt);
    time_.unscaledTime += dt;
    time_.deltaTime = static_cast<float>(dt * time_.timeScale);
    time_.time += dt * time_.timeScale;
    runFixedSteps();
    input_->beginFrame();
    runStarts();
    runUpdates();
    forEachModule([](EngineModule& m) { m.frameUpdate(); });
    runWaits();
    runGui();
    endOfFrame();
    if (quitRequested_) quit();
}

void Engine::runFrames(int count, double dt) {
    for (int i = 0; i < count && !quitDone_; ++i) frame(dt);
}

void Engine::requestQuit() {
    quitRequested_ = true;
}

void Engine::quit() {
    if (quitDone_) return;
    Playing playing(*this);
    quitDone_ = true;
    quitRequested_ = true;
    std::vector<Component*> all = components_;
    for (auto* c : all)
        if (c->awoken_ && !c->destroyPending_) c->OnApplicationQuit();
    disableThenDestroy(all);
    for (auto& o : objects_) o->destroyPending_ = true;
    sceneRoots_.clear();
    persistentRoots_.clear();
    pendingDestroys_ = true;
    collectPending();
}

}  // namespace gw
