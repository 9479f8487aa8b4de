// A scripted run: the fresh headless game, its transcript, and the loop that runs each command
// by its entry in the table.
#include "harness/commands/run_context.h"

#include <cmath>
#include <cstdio>

#include "harness/commands/command_table.h"
#include "harness/traced_store.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "platform/terrain.h"
#include "platform/toast.h"
#include "platform/ui.h"
#include "services/game_services.h"

namespace gw::scenario {

// Sets up a headless engine with its store, services and game hooks, then plays a script's
// commands against it while trace, log and bus messages flow into one transcript. A script can be
// played whole or one frame at a time; both ways share the same state, and both make sure a scene
// is built, scene 0 unless a command chooses another. The frames a script asks for go through
// step(), which holds the quit test and the frame cap. Selectors and field names are resolved
// afresh against the live objects at each call, so no object pointer is kept between commands.
void registerEngineClasses(Registry& r) {
    r.add<RectTransform>();
    r.add<Image>();
    r.add<Slider>();
    r.add<Text>();
    r.add<Button>();
    r.add<EventTrigger>();
    r.add<AudioSource>();
    r.add<BoxCollider>();
    r.add<Rigidbody>();
}

RunContext::RunContext(const Script& script, const GameHooks& hooks, const RunOptions& options,
                       const Transcript::Printer& printer, Driver* driver)
    : script_(script), hooks_(hooks), driver_(driver) {
    transcript_.setPrinter(printer);
    // First, so that what opening the store says already belongs to this script.
    transcript_.add(0, 0, "script", script_.file);
    engine_ = std::make_unique<Engine>();
    Engine& e = *engine_;
    // The callbacks capture this and read the frame and time from engine_, so they are attached
    // only once engine_ is set, and the destructor detaches them while it still exists.
    e.trace().setListener([this](std::string_view kind, std::string_view details) {
        transcript_.add(stampFrame(), stampSeconds(), kind, details);
    });
    // Log lines belong in the transcript, not on standard error as well.
    e.log().setSink([](std::string_view) {});
    e.log().setObserver([this](std::string_view line) {
        transcript_.add(stampFrame(), stampSeconds(), "log", line);
    });
    if (hooks_.observeBus)
        hooks_.observeBus(e, [this](std::string_view name, std::string_view payload) {
            std::string d(name);
            // Name and payload are joined by one space; an event without a payload gets no
            // trailing space.
            if (!payload.empty()) d += " " + std::string(payload);
            transcript_.add(stampFrame(), stampSeconds(), "event", d);
        });
    // Opening a file store is handed the engine's log, so the observer above must already be
    // attached for its lines to reach the transcript.
    std::unique_ptr<Store> store =
        options.storePath.empty() ? makeMemoryStore() : openFileStore(options.storePath, e.log());
    e.setStore(makeTracedStore(std::move(store), e.trace()));
    e.device().setHeadless(true);
    // Seeded before the services and the game's hooks receive the engine, so random numbers they
    // draw from the device already follow the run's seed.
    e.device().random().setSeed(options.seed);
    // Scripted runs use the built-in settings, never the player's file, unless the run
    // names one: the same script gives the same run on every machine.
    services_ = std::make_unique<GameServices>(
        e, options.settingsPath.empty() ? Settings::defaults()
                                        : Settings::load(options.settingsPath, e.log()));
    physics_ = std::make_unique<PhysicsWorld>(e);
    toasts_ = std::make_unique<ToastDisplay>(e);
    if (hooks_.registerScenes) hooks_.registerScenes(e);
    registerEngineClasses(e.registry());
    if (hooks_.registerClasses) hooks_.registerClasses(e.registry());
    // Made last, so the view is handed an engine whose services, scenes and classes are already in
    // place.
    if (options.view) view_ = options.view(e);
}

// Order matters throughout: the devices and the view go while the engine still exists, then the
// callbacks are detached so that nothing said during shutdown reaches the transcript, and the
// engine itself goes last because the services, physics and toasts were built on it.
RunContext::~RunContext() {
    devices_.reset();
    view_.reset();
    if (hooks_.observeBus) hooks_.observeBus(*engine_, {});
    engine_->trace().setListener({});
    engine_->log().setObserver({});
    // The session ends as a quit does, so every component is gone before the services.
    engine_->quit();
    toasts_.reset();
    physics_.reset();
    services_.reset();
    engine_.reset();
}

RunResult RunContext::run() {
    for (const Command& c : script_.commands) execute(c);
    // A script made up of set-up commands alone has built no scene yet; the driver and the result
    // still get scene 0.
    if (!started_) start(0);
    if (driver_) drive();
    return result();
}

// Loops until the engine's frame count moves. If framesOf gives 3, the first call stores 3 and
// runs one frame, leaving 2; the next two calls leave 1 and 0, and only then is the following
// command read.
bool RunContext::advance() {
    const std::uint64_t before = engine_->time().frameCount;
    while (engine_->time().frameCount == before) {
        // Once the game has quit, the frames still owed are dropped and the remaining commands are
        // read without waiting.
        if (pendingFrames_ > 0 && !over()) {
            --pendingFrames_;
            // At the cap step() runs no frame, so the count stays put and the loop comes round
            // again; over() is then true and the call ends with false.
            step();
            // Past the frame cap nothing more runs; the command that met it fails, once.
            if (frameCapHit_)
                fail(*pending_, "stopped: " + whyOver() + "; the rest of the script is skipped");
            continue;
        }
        pendingFrames_ = 0;
        if (frameCapHit_ || next_ >= script_.commands.size()) {
            if (!started_) start(0);
            return false;
        }
        const Command& c = script_.commands[next_++];
        if (const std::optional<long long> frames = framesOf(*this, c)) {
            // Commands counted out in frames do not pass through execute(), so the scene they need
            // must be built here.
            setStageFor(c);
            pendingFrames_ = *frames;
            // Points into the script's own command list, which therefore has to stay unchanged
            // while the run is played.
            pending_ = &c;
            continue;
        }
        // A command that runs frames of its own ends the loop by moving the count; one that runs
        // none lets the next command follow in the same call.
        execute(c);
    }
    return true;
}

RunResult RunContext::result() const {
    RunResult r;
    r.passed = passed_;
    r.failed = failed_;
    r.lines = transcript_.lines();
    return r;
}

std::uint64_t RunContext::stampFrame() const {
    return engine_->time().frameCount;
}
double RunContext::stampSeconds() const {
    return engine_->time().unscaledTime;
}

void RunContext::ok(const Command& c) {
    ++passed_;
    transcript_.addResult(stampFrame(), stampSeconds(), "ok " + commandPlace(c));
}
void RunContext::fail(const Command& c, const std::string& what) {
    // execute() also compares this count before and after a command to see whether it has already
    // failed.
    ++failed_;
    transcript_.addResult(stampFrame(), stampSeconds(),
                          "FAIL " + (c.file.empty() ? script_.file : c.file) + ":" +
                              std::to_string(c.line) + ": " + c.source + ": " + what);
}

// A fixed frame time wins over the rate; at the default 60 fps without one, a frame lasts 1/60 s,
// about 0.0167.
double RunContext::frameTime() const {
    return frameSeconds_ > 0 ? frameSeconds_ : 1.0 / static_cast<double>(fps_);
}
bool RunContext::over() const {
    return engine_->quitRequested() || frameCapHit_;
}
std::string RunContext::whyOver() const {
    return engine_->quitRequested() ? "the game quit first"
                                    : "the script reached the most frames a script runs (" +
                                          std::to_string(kMaxScriptFrames) + ")";
}
void RunContext::step() {
    if (over()) return;
    // Tested before the frame: at a count of 9999999 one more frame runs, and at 10000000 only the
    // flag is set. A script that stops exactly at the cap therefore does not fail.
    if (engine_->time().frameCount >= kMaxScriptFrames) {
        frameCapHit_ = true;
        return;
    }
    // Devices act before the engine's frame, so what they feed in is there when it runs; the view
    // is told afterwards, when the frame is complete.
    if (devices_) devices_->beforeFrame();
    engine_->frame(frameTime());
    // A scene load requested earlier may have taken effect in this frame and brought in a new
    // terrain.
    noteTerrain();
    if (view_) view_->frameDone(*engine_);
}

// The driver's lines run between frames, each parsed as a one-line script; a line that
// does not parse is counted as a failure and skipped.
void RunContext::drive() {
    std::vector<std::string> lines;
    while (!over()) {
        lines.clear();
        // When the driver declines, the loop ends at once, and lines it may have added in that
        // call are not run.
        if (!driver_->act(*engine_, lines)) break;
        for (const std::string& line : lines) {
            std::vector<ScriptError> errors;
            Script one = parseScript(line, script_.file, errors);
            if (!errors.empty()) {
                // Counted by hand because fail() needs a parsed command, and this line gave none.
                ++failed_;
                transcript_.addResult(
                    stampFrame(), stampSeconds(),
                    "FAIL " + script_.file + ": driver: " + line + ": " + errors.front().message);
                continue;
            }
            for (const Command& c : one.commands) execute(c);
        }
        // One frame follows each turn of the driver, even when it gave no lines, so the game moves
        // on between its decisions.
        step();
    }
}

void RunContext::start(int scene) {
    started_ = true;
    engine_->loadSceneNow(scene);
    // The scene is loaded without running a frame, so the terrain is measured here, before a first
    // frame can change it.
    noteTerrain();
}

// Past the frame cap nothing more runs; the command that met it fails, once.
void RunContext::execute(const Command& c) {
    // After the cap, later commands are passed over silently; the one that met it carries the
    // single failure.
    if (frameCapHit_) return;
    const int failedBefore = failed_;
    executeCommand(c);
    // An unchanged count means the command did not report the cap itself, so the failure is added
    // here and is not counted twice.
    if (frameCapHit_ && failed_ == failedBefore) {
        fail(c, "stopped: " + whyOver() + "; the rest of the script is skipped");
    }
}

// A command whose setsTheStage is empty or returns false gets scene 0 first. One that returns true
// runs without it, which lets `scene` choose the run's first scene and set-up commands act before
// there is one.
void RunContext::setStageFor(const Command& c) {
    if (!started_ && !(c.spec->setsTheStage && c.spec->setsTheStage(c, engine_->registry())))
        start(0);
}

void RunContext::executeCommand(const Command& c) {
    setStageFor(c);
    c.spec->run(*this, c);
}

void RunContext::setFps(int fps) {
    fps_ = fps;
    // frameTime() prefers a fixed frame time, so it must be cleared: after 0.05 s frames,
    // setFps(30) would otherwise have no effect.
    frameSeconds_ = 0;
}

int RunContext::sceneIndex(const SceneRef& scene) const {
    // An index is passed on as written, without a range check; a name that no scene has gives -1.
    if (scene.index) return *scene.index;
    return engine_->scenes().indexOf(scene.name).value_or(-1);
}

// The first live component of a class: an active and enabled one, else the first that
// exists at all (the component of a hidden dialog, say), as name: prefers active objects.
Component* RunContext::firstLive(const std::string& cls) const {
    if (Component* c = engine_->findComponent(cls)) return c;
    for (Component* c : engine_->allComponents())
        if (cls == c->className() && !c->gameObject().destroyPending()) return c;
    return nullptr;
}

// Works in two stages: the selector's kind picks a base object, then each step moves to one of its
// children. The result holds either the object or the reason there is none, and callers test the
// object.
RunContext::Resolved RunContext::resolve(const Selector& s) const {
    Engine& e = *engine_;
    GameObject* o = nullptr;
    switch (s.kind) {
        case SelectorKind::Path: {
            for (GameObject* r : e.roots())
                if (!r->destroyPending() && r->name() == s.base) {
                    o = r;
                    break;
                }
            if (!o) return {nullptr, "no scene root named \"" + s.base + "\""};
            break;
        }
        case SelectorKind::Name:
            o = e.find(s.base);
            // The inactive objects are searched only when the first lookup finds nothing, so a
            // hidden object can still be named, to show it for instance.
            if (!o) o = e.findIncludingInactive(s.base);
            if (!o) return {nullptr, "no object named \"" + s.base + "\""};
            break;
        case SelectorKind::Tag:
        case SelectorKind::Player: {
            // The player selector is a tag lookup with a fixed tag. Tags have no second search
            // among inactive objects, unlike names.
            std::string tag = s.kind == SelectorKind::Player ? "NewPlayer" : s.base;
            o = e.findWithTag(tag);
            if (!o) return {nullptr, "no active object tagged \"" + tag + "\""};
            break;
        }
        case SelectorKind::Comp: {
            Component* c = firstLive(s.base);
            if (!c) return {nullptr, "no live " + s.base};
            o = &c->gameObject();
            break;
        }
        case SelectorKind::Ref: {
            const Field* f = e.registry().findField(s.base + "." + s.field);
            Component* c = firstLive(s.base);
            if (!f) return {nullptr, "no field " + s.base + "." + s.field};
            // A class-wide field needs no live component, so c may be null from here on and is
            // handed on as null to the field's accessors.
            if (!c && !f->classWide) return {nullptr, "no live " + s.base};
            if (f->kind == FieldKind::ObjectList) {
                // The index must lie in 0 to n - 1: with 2 entries, 1 is the last one accepted and
                // 2 reports "has 2 entries".
                std::size_t n = f->size(c);
                if (s.listIndex < 0 || static_cast<std::size_t>(s.listIndex) >= n)
                    return {nullptr,
                            s.base + "." + s.field + " has " + std::to_string(n) + " entries"};
                o = f->at(c, static_cast<std::size_t>(s.listIndex));
            } else if (f->get) {
                FieldValue v = f->get(c);
                if (auto* r = std::get_if<Ref<GameObject>>(&v)) o = r->get();
            }
            // Reached with no object for a null reference, and also for a field that is not an
            // object reference at all.
            if (!o) return {nullptr, s.base + "." + s.field + " is empty"};
            break;
        }
    }
    for (const SelectorStep& st : s.steps) {
        GameObject* next = nullptr;
        // An index of 0 or more picks the child by position; a negative one means the step goes by
        // name.
        if (st.index >= 0) {
            if (static_cast<std::size_t>(st.index) < o->childCount())
                next = o->child(static_cast<std::size_t>(st.index));
            if (!next)
                return {nullptr,
                        o->path() + " has " + std::to_string(o->childCount()) + " children"};
        } else {
            for (GameObject* ch : o->children())
                if (!ch->destroyPending() && ch->name() == st.name) {
                    next = ch;
                    break;
                }
            if (!next) return {nullptr, o->path() + " has no child \"" + st.name + "\""};
        }
        o = next;
    }
    return {o, {}};
}

// The component a field is read on: none for a class-wide one.
bool RunContext::fieldOwner(const std::string& name, const Field*& f, Component*& owner,
                            std::string& why) const {
    f = engine_->registry().findField(name);
    owner = nullptr;
    if (!f) {
        why = "no field " + name;
        return false;
    }
    // Success with a null owner: callers must look at the returned bool, not at the pointer, to
    // tell a failure.
    if (f->classWide) return true;
    // The class is the text before the first dot, so "Door.speed" looks for a live Door.
    owner = firstLive(name.substr(0, name.find('.')));
    if (!owner) {
        why = "no live " + name.substr(0, name.find('.'));
        return false;
    }
    return true;
}

// Uses at(), so too few words throw instead of reading past the end; Vec3 takes three words and
// the other kinds one. Numbers that do not parse become 0, and a bool word other than "true" or
// "yes" becomes false.
std::optional<FieldValue> RunContext::fieldValue(FieldKind kind, const std::vector<Word>& w) {
    switch (kind) {
        case FieldKind::Bool:
            return FieldValue(w.at(0).text == "true" || w.at(0).text == "yes");
        case FieldKind::Int:
            return FieldValue(static_cast<int>(parseInteger(w.at(0).text).value_or(0)));
        case FieldKind::Float:
            return FieldValue(parseFloat(w.at(0).text).value_or(0));
        case FieldKind::String:
            return FieldValue(w.at(0).text);
        case FieldKind::Vec3:
            return FieldValue(Vec3{parseFloat(w.at(0).text).value_or(0),
                                   parseFloat(w.at(1).text).value_or(0),
                                   parseFloat(w.at(2).text).value_or(0)});
        default:
            return std::nullopt;
    }
}

// The terrain's volume as it came into the scene, taken when a new terrain first shows.
void RunContext::noteTerrain() {
    const Terrain* t = Terrain::active(*engine_);
    if (!t) return;
    const std::shared_ptr<TerrainData>& data = t->sharedData();
    // The same data is measured only once, so later digging or filling leaves the baseline alone.
    // The weak pointer does not keep an old terrain alive, and once that is gone it locks to null
    // and cannot be mistaken for a new one.
    if (!data || baselineData_.lock() == data) return;
    baselineData_ = data;
    terrainBaseline_ = data->volume();
}

DeviceEvents* RunContext::devices(const Command& c) {
    if (!devices_) {
        if (!hooks_.devices) {
            fail(c, "this run has no player's devices");
            return nullptr;
        }
        // Made once and kept for the rest of the run; from then on step() calls it before each
        // frame.
        devices_ = hooks_.devices(*engine_);
    }
    return devices_.get();
}

std::optional<BusEventSpec> RunContext::busEvent(const std::string& name) const {
    if (!hooks_.busEvents) return std::nullopt;
    for (BusEventSpec& spec : hooks_.busEvents())
        if (spec.name == name) return std::move(spec);
    return std::nullopt;
}

bool RunContext::canRaise() const {
    // Both hooks are needed: one describes the events so that payload words can be typed, the
    // other raises them. raise() counts on this having been asked.
    return hooks_.busEvents && hooks_.raiseEvent;
}

void RunContext::raise(const std::string& name, const std::vector<PayloadValue>& payload) const {
    hooks_.raiseEvent(*engine_, name, payload);
}

bool RunContext::noteScreenshotSkipped() {
    // True on the first call only, so the caller can note the skipped screenshot once, however
    // many follow.
    const bool first = !screenshotNoted_;
    screenshotNoted_ = true;
    return first;
}

}  // namespace gw::scenario
