// Runs a scenario script against a fresh headless game and keeps its transcript.
#include "harness/scenario_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "harness/stand_in_controls.h"
#include "harness/traced_store.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_services.h"
#include "platform/input.h"
#include "platform/input_file.h"
#include "platform/numbers.h"
#include "platform/objects.h"
#include "platform/physics.h"
#include "platform/store.h"
#include "platform/terrain.h"
#include "platform/testing.h"
#include "platform/ui.h"
#include "platform/vehicle_kit.h"
#include "platform/visuals.h"

namespace gw::scenario {

std::string summaryLine(int passed, int failed) {
    return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
}

namespace {

// What a script file that cannot be used is, after its name.
std::string scriptFileProblem(const InputFile& file) {
    if (file.error == "is a directory") return "is a directory, not a script";
    if (file.missing || file.error.starts_with("cannot be read")) return "cannot read the script";
    if (file.error.starts_with("is larger than")) return file.error + ", the limit for a script";
    return file.error + ", not a script";
}

// Registers the engine's own widget and sound classes, which scripts may name with comp:.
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

}  // namespace

namespace {

Script loadWith(std::string_view text, const std::string& file, const GameHooks& hooks,
                std::vector<ScriptError>& errors, const IncludeReader* read) {
    std::size_t before = errors.size();
    Script script = read ? parseScript(text, file, errors, *read) : parseScript(text, file, errors);
    if (errors.size() != before) return script;
    // A scratch game to check names against: what the scenes and classes register.
    Engine engine;
    if (hooks.registerScenes) hooks.registerScenes(engine);
    registerEngineClasses(engine.registry());
    if (hooks.registerClasses) hooks.registerClasses(engine.registry());
    auto more = hooks.busEvents
                    ? validateScript(script, engine.registry(), engine.scenes(), hooks.busEvents())
                    : validateScript(script, engine.registry(), engine.scenes());
    errors.insert(errors.end(), more.begin(), more.end());
    return script;
}

// An included script is read under the same rules as one named on the command line.
std::optional<std::string> readScriptFile(const std::string& path) {
    InputFile file = readInputFile(path, kMaxScriptBytes);
    if (!file.ok()) return std::nullopt;
    return std::move(file.text);
}

}  // namespace

Script loadScriptText(std::string_view text, const std::string& file, const GameHooks& hooks,
                      std::vector<ScriptError>& errors) {
    return loadWith(text, file, hooks, errors, nullptr);
}

std::vector<Script> loadScripts(const std::vector<std::string>& paths, const GameHooks& hooks,
                                std::vector<ScriptError>& errors) {
    std::vector<Script> scripts;
    for (const auto& path : paths) {
        InputFile file = readInputFile(path, kMaxScriptBytes);
        if (!file.ok()) {
            errors.push_back({path, 0, scriptFileProblem(file)});
            continue;
        }
        const IncludeReader read = readScriptFile;
        scripts.push_back(loadWith(file.text, path, hooks, errors, &read));
    }
    return scripts;
}

namespace {

bool near(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance;
}

std::string num(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// Whole words only; a store record's key ends at its `=`, so `store levelno` matches
// `store levelno=4`.
bool startsWithWords(std::string_view details, std::string_view prefix) {
    if (prefix.empty()) return true;
    if (details.substr(0, prefix.size()) != prefix) return false;
    if (details.size() == prefix.size()) return true;
    char next = details[prefix.size()];
    return next == ' ' || (next == '=' && prefix.back() != '=');
}

constexpr double kTolerance = 1e-4;
// Cubic metres: a volume is a sum over many cells; ten litres is as close as a script means.
constexpr double kSoilTolerance = 0.01;

// A record's details against words written in a script, as the transcript writes them: words
// match when equal, or, unquoted, when both are numbers within the tolerance.
bool sameWords(const std::vector<Word>& want, std::string_view details) {
    std::string error;
    auto have = splitWords(details, error);
    if (!have) return joinWords(want) == details;
    if (have->size() != want.size()) return false;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Word& h = (*have)[i];
        const Word& w = want[i];
        if (h.quoted != w.quoted) return false;
        if (h.text == w.text) continue;
        if (w.quoted) return false;
        auto a = parseNumber(h.text), b = parseNumber(w.text);
        if (!a || !b || !near(*a, *b, kTolerance)) return false;
    }
    return true;
}
constexpr double kWaitGameLimit = 600;
// The most frames one script runs, however its commands ask for them (`frames`, `wait` at a
// high `fps`, `until`): the rest of a script that wants more is skipped, and that is a failure.
constexpr std::uint64_t kMaxScriptFrames = 10000000;

const char* toastPositionName(ToastPosition p) {
    switch (p) {
        case ToastPosition::TopLeft:
            return "TopLeft";
        case ToastPosition::TopCenter:
            return "TopCenter";
        case ToastPosition::TopRight:
            return "TopRight";
        case ToastPosition::MiddleLeft:
            return "MiddleLeft";
        case ToastPosition::MiddleCenter:
            return "MiddleCenter";
        case ToastPosition::MiddleRight:
            return "MiddleRight";
        case ToastPosition::BottomLeft:
            return "BottomLeft";
        case ToastPosition::BottomCenter:
            return "BottomCenter";
        case ToastPosition::BottomRight:
            return "BottomRight";
    }
    return "?";
}

class Runner {
public:
    Runner(const Script& script, const GameHooks& hooks, const RunOptions& options,
           const Transcript::Printer& printer, Driver* driver)
        : script_(script), hooks_(hooks), driver_(driver) {
        transcript_.setPrinter(printer);
        // First, so that what opening the store says already belongs to this script.
        transcript_.add(0, 0, "script", script_.file);
        engine_ = std::make_unique<Engine>();
        Engine& e = *engine_;
        e.trace().setListener([this](std::string_view kind, std::string_view details) {
            transcript_.add(stampFrame(), stampSeconds(), kind, details);
        });
        // Log lines belong in the transcript, not on standard error as well.
        e.log().setSink([](std::string_view) {});
        e.log().setObserver([this](std::string_view line) {
            transcript_.add(stampFrame(), stampSeconds(), "log", line);
        });
        if (hooks_.observeBus)
            hooks_.observeBus([this](std::string_view name, std::string_view payload) {
                std::string d(name);
                if (!payload.empty()) d += " " + std::string(payload);
                transcript_.add(stampFrame(), stampSeconds(), "event", d);
            });
        std::unique_ptr<Store> store = options.storePath.empty()
                                           ? makeMemoryStore()
                                           : openFileStore(options.storePath, e.log());
        e.setStore(makeTracedStore(std::move(store), e.trace()));
        e.device().setHeadless(true);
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
        if (options.view) view_ = options.view(e);
    }

    ~Runner() {
        devices_.reset();
        view_.reset();
        if (hooks_.observeBus) hooks_.observeBus({});
        engine_->trace().setListener({});
        engine_->log().setObserver({});
        // The session ends as a quit does, so every component is gone before the services.
        engine_->quit();
        toasts_.reset();
        physics_.reset();
        services_.reset();
        engine_.reset();
    }

    RunResult run() {
        for (const Command& c : script_.commands) execute(c);
        if (!started_) start(0);
        if (driver_) drive();
        RunResult r;
        r.passed = passed_;
        r.failed = failed_;
        r.lines = transcript_.lines();
        return r;
    }

private:
    std::uint64_t stampFrame() const { return engine_->time().frameCount; }
    double stampSeconds() const { return engine_->time().unscaledTime; }

    void ok(const Command& c) {
        ++passed_;
        transcript_.addResult(stampFrame(), stampSeconds(), "ok " + commandPlace(c));
    }
    void fail(const Command& c, const std::string& what) {
        ++failed_;
        transcript_.addResult(stampFrame(), stampSeconds(),
                              "FAIL " + (c.file.empty() ? script_.file : c.file) + ":" +
                                  std::to_string(c.line) + ": " + c.source + ": " + what);
    }

    // Screenshots stay off the transcript, so it reads the same with or without a window.
    void screenshot(const Command& c) {
        if (!view_) {
            if (!screenshotNoted_)
                std::fprintf(stderr, "%s:%d: screenshot skipped: no window (run --window)\n",
                             script_.file.c_str(), c.line);
            screenshotNoted_ = true;
            return;
        }
        // A picture that could not be written fails the run: a test waits for that file.
        std::string error;
        if (!view_->screenshot(*engine_, c.text, c.yes, error)) fail(c, error);
    }

    // --- time ---

    double frameTime() const {
        return frameSeconds_ > 0 ? frameSeconds_ : 1.0 / static_cast<double>(fps_);
    }
    bool over() const { return engine_->quitRequested() || frameCapHit_; }
    std::string whyOver() const {
        return engine_->quitRequested() ? "the game quit first"
                                        : "the script reached the most frames a script runs (" +
                                              std::to_string(kMaxScriptFrames) + ")";
    }
    void step() {
        if (over()) return;
        if (engine_->time().frameCount >= kMaxScriptFrames) {
            frameCapHit_ = true;
            return;
        }
        if (devices_) devices_->beforeFrame();
        engine_->frame(frameTime());
        noteTerrain();
        if (view_) view_->frameDone(*engine_);
    }

    // The driver's lines run between frames, each parsed as a one-line script; a line that
    // does not parse is counted as a failure and skipped.
    void drive() {
        std::vector<std::string> lines;
        while (!over()) {
            lines.clear();
            if (!driver_->act(*engine_, lines)) break;
            for (const std::string& line : lines) {
                std::vector<ScriptError> errors;
                Script one = parseScript(line, script_.file, errors);
                if (!errors.empty()) {
                    ++failed_;
                    transcript_.addResult(stampFrame(), stampSeconds(),
                                          "FAIL " + script_.file + ": driver: " + line + ": " +
                                              errors.front().message);
                    continue;
                }
                for (const Command& c : one.commands) execute(c);
            }
            step();
        }
    }

    void start(int scene) {
        started_ = true;
        engine_->loadSceneNow(scene);
        noteTerrain();
    }

    // Commands a script may give before its first frame, applied before the first scene is
    // built (a stored level number, the platform, the ad fill, ...).
    static bool setupCommand(const Command& c, const Registry& registry) {
        switch (c.kind) {
            case CommandKind::StoreInt:
            case CommandKind::StoreString:
            case CommandKind::Fps:
            case CommandKind::FrameTime:
            case CommandKind::Platform:
            case CommandKind::Online:
            case CommandKind::Screen:
            case CommandKind::Ads:
            case CommandKind::Remote:
            case CommandKind::RemoteReady:
            case CommandKind::Axis:
            case CommandKind::Key:
            case CommandKind::Touches:
            case CommandKind::Tilt:
                return true;
            case CommandKind::SetField: {
                const Field* f = registry.findField(c.name);
                return f && f->classWide;
            }
            default:
                return false;
        }
    }

    int sceneIndex(const std::optional<int>& index, const std::string& name) const {
        if (index) return *index;
        return engine_->scenes().indexOf(name).value_or(-1);
    }

    // Past the frame cap nothing more runs; the command that met it fails, once.
    void execute(const Command& c) {
        if (frameCapHit_) return;
        const int failedBefore = failed_;
        executeCommand(c);
        if (frameCapHit_ && failed_ == failedBefore) {
            fail(c, "stopped: " + whyOver() + "; the rest of the script is skipped");
        }
    }

    void executeCommand(const Command& c) {
        if (!started_) {
            if (c.kind == CommandKind::Scene) {
                start(sceneIndex(c.sceneIndex, c.name));
                return;
            }
            if (!setupCommand(c, engine_->registry())) start(0);
        }
        Engine& e = *engine_;
        switch (c.kind) {
            case CommandKind::Frames:
                for (long long i = 0; i < c.count && !over(); ++i) step();
                break;
            case CommandKind::Wait: {
                auto n = static_cast<long long>(std::ceil(frameSeconds_ > 0
                                                              ? c.seconds / frameSeconds_ - 1e-6
                                                              : c.seconds * fps_ - 1e-6));
                for (long long i = 0; i < n && !over(); ++i) step();
                break;
            }
            case CommandKind::WaitGame: {
                double target = e.time().time + c.seconds;
                double began = e.time().unscaledTime;
                while (e.time().time < target - 1e-9) {
                    if (over()) return fail(c, whyOver());
                    if (e.time().unscaledTime - began >= kWaitGameLimit)
                        return fail(c, "the game clock advanced only " +
                                           num(e.time().time - (target - c.seconds)) +
                                           " s in 600 s (time scale " + num(e.timeScale()) + ")");
                    step();
                }
                break;
            }
            case CommandKind::Fps:
                fps_ = static_cast<int>(c.count);
                frameSeconds_ = 0;
                break;
            case CommandKind::FrameTime:
                frameSeconds_ = c.seconds;
                break;
            case CommandKind::StoreInt:
                e.store().setInt(c.name, static_cast<std::int32_t>(c.count));
                break;
            case CommandKind::StoreString:
                e.store().setString(c.name, c.text);
                break;
            case CommandKind::Scene: {
                int idx = sceneIndex(c.sceneIndex, c.name);
                e.loadScene(idx);
                step();
                break;
            }
            case CommandKind::Platform:
                e.device().setPlatform(c.name == "android" ? RuntimePlatform::Android
                                       : c.name == "ios"   ? RuntimePlatform::IPhonePlayer
                                                           : RuntimePlatform::Desktop);
                break;
            case CommandKind::Online:
                e.device().setInternetReachable(c.yes);
                break;
            case CommandKind::Screen:
                e.device().setScreenSize(static_cast<int>(c.count), static_cast<int>(c.count2));
                break;
            case CommandKind::Ads: {
                auto format = parseAdFormat(c.name);
                std::string fillText = c.text + (c.errorCode ? " " + *c.errorCode : "");
                auto fill = parseAdFill(fillText);
                if (format && fill) gw::setAdFill(services_->ads(), *format, *fill);
                break;
            }
            case CommandKind::AdClose:
                if (!services_->ads().closeAdOnScreen()) fail(c, "no full-screen ad is on screen");
                break;
            case CommandKind::Remote:
                gw::setRemoteValue(services_->analytics(), c.name, c.text);
                break;
            case CommandKind::RemoteReady:
                gw::setRemoteReadyOverride(services_->analytics(), c.yes);
                break;
            case CommandKind::Axis:
                e.input().setAxis(c.name, c.value, "script");
                break;
            case CommandKind::Key:
                if (c.text == "down")
                    e.input().pressKey(c.name);
                else if (c.text == "up")
                    e.input().releaseKey(c.name);
                else
                    e.input().tapKey(c.name);
                break;
            case CommandKind::Touches:
                e.input().setTouchCount(static_cast<int>(c.count));
                break;
            case CommandKind::Tilt:
                e.input().setTiltX(c.value);
                break;
            case CommandKind::Pointer: {
                Vec2 p =
                    c.position ? Vec2{c.position->x, c.position->y} : e.input().pointerPosition();
                if (c.text == "down")
                    e.input().pressPointer(p);
                else
                    e.input().releasePointer(p);
                break;
            }
            case CommandKind::Device:
                if (!devices_) {
                    if (!hooks_.devices) return fail(c, "this run has no player's devices");
                    devices_ = hooks_.devices(e);
                }
                devices_->apply(c.device);
                break;
            case CommandKind::Click:
            case CommandKind::Press:
            case CommandKind::Release:
            case CommandKind::Drag:
                widget(c);
                break;
            case CommandKind::Call:
                call(c);
                break;
            case CommandKind::Teleport:
            case CommandKind::Enter:
            case CommandKind::Stay:
            case CommandKind::Exit:
            case CommandKind::Touch:
                world(c);
                break;
            case CommandKind::Mark:
                transcript_.mark();
                break;
            case CommandKind::Screenshot:
                screenshot(c);
                break;
            case CommandKind::SetField:
                setField(c);
                break;
            case CommandKind::Expect:
                if (auto found = evaluate(c.check))
                    fail(c, *found);
                else
                    ok(c);
                break;
            case CommandKind::Raise:
            case CommandKind::Show:
            case CommandKind::Hide:
            case CommandKind::Enable:
            case CommandKind::Disable:
            case CommandKind::AdClick:
                sceneCommand(c);
                break;
            case CommandKind::Until: {
                double began = e.time().unscaledTime;
                for (;;) {
                    auto found = evaluate(c.check);
                    if (!found) {
                        ok(c);
                        break;
                    }
                    if (over()) {
                        fail(c, whyOver() + "; " + *found);
                        break;
                    }
                    if (e.time().unscaledTime - began >= c.seconds - 1e-9) {
                        fail(c, "not within " + num(c.seconds) + " s; " + *found);
                        break;
                    }
                    step();
                }
                break;
            }
        }
    }

    // --- selectors ---

    struct Resolved {
        GameObject* object = nullptr;
        std::string why;  // when there is none
    };

    // The first live component of a class: an active and enabled one, else the first that
    // exists at all (the component of a hidden dialog, say), as name: prefers active objects.
    Component* firstLive(const std::string& cls) const {
        if (Component* c = engine_->findComponent(cls)) return c;
        for (Component* c : engine_->allComponents())
            if (cls == c->className() && !c->gameObject().destroyPending()) return c;
        return nullptr;
    }

    Resolved resolve(const Selector& s) const {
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
                if (!o) o = e.findIncludingInactive(s.base);
                if (!o) return {nullptr, "no object named \"" + s.base + "\""};
                break;
            case SelectorKind::Tag:
            case SelectorKind::Player: {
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
                if (!c && !f->classWide) return {nullptr, "no live " + s.base};
                if (f->kind == FieldKind::ObjectList) {
                    std::size_t n = f->size(c);
                    if (s.listIndex < 0 || static_cast<std::size_t>(s.listIndex) >= n)
                        return {nullptr,
                                s.base + "." + s.field + " has " + std::to_string(n) + " entries"};
                    o = f->at(c, static_cast<std::size_t>(s.listIndex));
                } else if (f->get) {
                    FieldValue v = f->get(c);
                    if (auto* r = std::get_if<Ref<GameObject>>(&v)) o = r->get();
                }
                if (!o) return {nullptr, s.base + "." + s.field + " is empty"};
                break;
            }
        }
        for (const SelectorStep& st : s.steps) {
            GameObject* next = nullptr;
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

    // --- widgets, operations, fields ---

    Vec2 pointAt(GameObject& o, const std::optional<Position>& pos) const {
        Position p = pos.value_or(Position{});
        if (!p.relative) return {p.x, p.y};
        Vec2 centre{engine_->device().screenWidth() / 2.0f,
                    engine_->device().screenHeight() / 2.0f};
        if (auto* rt = o.getComponent<RectTransform>()) centre = rt->screenRect().center();
        return {centre.x + p.x, centre.y + p.y};
    }

    void widget(const Command& c) {
        Resolved r = resolve(c.selector);
        if (!r.object) return fail(c, r.why);
        GameObject& o = *r.object;
        if (!o.activeInHierarchy()) return fail(c, o.path() + " is not active");
        auto* button = o.getComponent<Button>();
        auto* trigger = o.getComponent<EventTrigger>();
        if (button && !button->isActiveAndEnabled()) button = nullptr;
        if (trigger && !trigger->isActiveAndEnabled()) trigger = nullptr;
        if (c.kind == CommandKind::Drag ? !trigger : (!button && !trigger))
            return fail(
                c, o.path() + " has no enabled " +
                       (c.kind == CommandKind::Drag ? "EventTrigger" : "Button or EventTrigger"));
        if (button && !button->interactable && c.kind != CommandKind::Drag)
            return fail(c, o.path() + ": the button is not interactable");
        Vec2 p = pointAt(o, c.position);
        engine_->input().movePointer(p);
        switch (c.kind) {
            case CommandKind::Click:
                if (button) {
                    button->press();
                    button->release();
                    button->click();
                }
                if (trigger) {
                    trigger->firePointerDown(p);
                    trigger->firePointerUp(p);
                }
                break;
            case CommandKind::Press:
                if (button) button->press();
                if (trigger) trigger->firePointerDown(p);
                break;
            case CommandKind::Release:
                if (button) button->release();
                if (trigger) trigger->firePointerUp(p);
                break;
            default:
                trigger->fireDrag(p);
                break;
        }
    }

    void call(const Command& c) {
        Engine& e = *engine_;
        std::string cls = c.name.substr(0, c.name.find('.'));
        const Operation* op = e.registry().findOperation(c.name);
        Component* target = firstLive(cls);
        if (!op) return fail(c, "no operation " + c.name);
        if (!target) return fail(c, "no live " + cls);
        Arg arg;
        switch (op->arg) {
            case ArgKind::None:
                break;
            case ArgKind::Int:
                arg = static_cast<int>(parseInteger(c.args.at(0).text).value_or(0));
                break;
            case ArgKind::Float:
                arg = parseFloat(c.args.at(0).text).value_or(0);
                break;
            case ArgKind::Bool:
                arg = c.args.at(0).text == "true" || c.args.at(0).text == "yes";
                break;
            case ArgKind::String:
                arg = c.args.at(0).text;
                break;
            case ArgKind::Object: {
                std::string err;
                auto sel = parseSelector(c.args.at(0).text, err);
                Resolved r = sel ? resolve(*sel) : Resolved{nullptr, err};
                if (!r.object) return fail(c, r.why);
                arg = Ref<GameObject>(r.object);
                break;
            }
            case ArgKind::Pointer:
                arg = PointerEvent{{parseFloat(c.args.at(0).text).value_or(0),
                                    parseFloat(c.args.at(1).text).value_or(0)}};
                break;
        }
        e.registry().call(*target, c.name, arg, e.log());
    }

    // The component a field is read on: none for a class-wide one.
    bool fieldOwner(const std::string& name, const Field*& f, Component*& owner,
                    std::string& why) const {
        f = engine_->registry().findField(name);
        owner = nullptr;
        if (!f) {
            why = "no field " + name;
            return false;
        }
        if (f->classWide) return true;
        owner = firstLive(name.substr(0, name.find('.')));
        if (!owner) {
            why = "no live " + name.substr(0, name.find('.'));
            return false;
        }
        return true;
    }

    static std::optional<FieldValue> fieldValue(FieldKind kind, const std::vector<Word>& w) {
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

    static std::string showValue(const FieldValue& v) {
        struct V {
            std::string operator()(bool b) const { return b ? "true" : "false"; }
            std::string operator()(int i) const { return std::to_string(i); }
            std::string operator()(float f) const { return num(f); }
            std::string operator()(const std::string& s) const { return quote(s); }
            std::string operator()(const Vec3& p) const {
                return num(p.x) + " " + num(p.y) + " " + num(p.z);
            }
            std::string operator()(const Ref<GameObject>& r) const {
                return r ? r->path() : "null";
            }
        };
        return std::visit(V{}, v);
    }

    void setField(const Command& c) {
        const Field* f = nullptr;
        Component* owner = nullptr;
        std::string why;
        if (!fieldOwner(c.name, f, owner, why)) return fail(c, why);
        auto v = fieldValue(f->kind, c.args);
        if (!v || !f->set) return fail(c, c.name + " cannot be written");
        f->set(owner, *v);
    }

    // --- world ---

    // The collider that stands for an object: its own, else the first in its children.
    static Collider* colliderOf(GameObject& o) {
        if (auto* c = o.getComponent<Collider>(); c && c->isActiveAndEnabled()) return c;
        for (auto* c : o.getComponentsInChildren<Collider>())
            if (c->isActiveAndEnabled()) return c;
        return nullptr;
    }

    void world(const Command& c) {
        Resolved a = resolve(c.selector);
        if (!a.object) return fail(c, a.why);
        Resolved b = resolve(c.target);
        if (!b.object) return fail(c, b.why);
        if (c.kind == CommandKind::Teleport) {
            Transform& t = a.object->transform();
            t.setPosition(b.object->transform().position());
            t.setRotation(b.object->transform().rotation());
            // A placed object stands still: what it then enters is where it was put.
            if (auto* body = a.object->getComponent<Rigidbody>()) {
                body->setVelocity({});
                body->setAngularVelocity({});
            }
            physics_->sync();
            return;
        }
        for (GameObject* o : {a.object, b.object})
            if (!o->activeInHierarchy())
                return fail(c, o->path() + " is not active (its colliders take no part)");
        Collider* ca = colliderOf(*a.object);
        if (!ca) return fail(c, a.object->path() + " has no enabled collider");
        Collider* cb = colliderOf(*b.object);
        if (!cb) return fail(c, b.object->path() + " has no enabled collider");
        switch (c.kind) {
            case CommandKind::Enter:
                testhooks::deliverTrigger(*physics_, TriggerPhase::Enter, *ca, *cb);
                break;
            case CommandKind::Stay:
                testhooks::deliverTrigger(*physics_, TriggerPhase::Stay, *ca, *cb);
                break;
            case CommandKind::Exit:
                testhooks::deliverTrigger(*physics_, TriggerPhase::Exit, *ca, *cb);
                break;
            default: {
                Vec3 pa = ca->transform().position(), pb = cb->transform().position();
                testhooks::deliverContact(*physics_, *ca, *cb, (pa + pb) * 0.5f);
                break;
            }
        }
    }

    // --- checks: nullopt when the check holds, else what was found ---

    std::optional<std::string> objectFor(const Selector& s, GameObject*& o) const {
        Resolved r = resolve(s);
        o = r.object;
        if (!o) return "found " + r.why;
        return std::nullopt;
    }

    // Records of `kind` since the mark, for "found" messages (the last few).
    std::string recent(std::string_view kind, std::string_view prefix = {}) const {
        std::vector<std::string> seen;
        transcript_.forEachSinceMark([&](const Record& r) {
            if (r.kind == kind && startsWithWords(r.details, prefix)) seen.push_back(r.details);
        });
        if (seen.empty())
            return "found no " + std::string(kind) + " record" +
                   (prefix.empty() ? "" : " of " + std::string(prefix)) + " since the mark";
        std::string out = "found " + std::to_string(seen.size()) + ": ";
        std::size_t from = seen.size() > 3 ? seen.size() - 3 : 0;
        if (from > 0) out += "..., ";
        for (std::size_t i = from; i < seen.size(); ++i)
            out += (i > from ? "; " : "") + std::string(kind) + " " + seen[i];
        return out;
    }

    bool anySinceMark(std::string_view kind,
                      const std::function<bool(const std::string&)>& match) const {
        bool hit = false;
        transcript_.forEachSinceMark([&](const Record& r) {
            if (!hit && r.kind == kind && match(r.details)) hit = true;
        });
        return hit;
    }

    std::optional<std::string> evaluate(const Check& k) const {
        Engine& e = *engine_;
        GameObject* o = nullptr;
        switch (k.kind) {
            case CheckKind::Store:
            case CheckKind::StoreAbsent: {
                Store& st = e.store();
                if (!st.hasKey(k.name))
                    return k.kind == CheckKind::StoreAbsent
                               ? std::nullopt
                               : std::optional<std::string>("found no value");
                std::string s = st.getString(k.name);
                std::int32_t i = st.getInt(k.name);
                std::string found = !s.empty() ? quote(s) : std::to_string(i);
                if (k.kind == CheckKind::StoreAbsent) return "found " + found;
                bool match = !s.empty()
                                 ? s == k.text
                                 : (k.text == std::to_string(i) || (i == 0 && k.text.empty()));
                if (match) return std::nullopt;
                return "found " + found;
            }
            case CheckKind::Active: {
                if (auto why = objectFor(k.selector, o)) return why;
                if (o->activeInHierarchy() == k.yes) return std::nullopt;
                return std::string("found ") + o->path() +
                       (o->activeInHierarchy() ? " active" : " inactive") +
                       (o->activeSelf() ? "" : " (itself)");
            }
            case CheckKind::Event:
            case CheckKind::NoEvent: {
                std::vector<Word> want{{k.name, false}};
                want.insert(want.end(), k.words.begin(), k.words.end());
                bool exact = !k.words.empty();
                bool hit = anySinceMark("event", [&](const std::string& d) {
                    return exact ? sameWords(want, d) : startsWithWords(d, k.name);
                });
                if (hit == (k.kind == CheckKind::Event)) return std::nullopt;
                return recent("event", k.name);
            }
            case CheckKind::Log:
                if (anySinceMark("log", [&](const std::string& d) { return d == k.text; }))
                    return std::nullopt;
                return recent("log");
            case CheckKind::Analytics: {
                std::string want = joinWords(k.words);
                if (anySinceMark("analytics", [&](const std::string& d) { return d == want; }))
                    return std::nullopt;
                return recent("analytics");
            }
            case CheckKind::Timescale:
                if (near(e.timeScale(), k.values[0], kTolerance)) return std::nullopt;
                return "found " + num(e.timeScale());
            case CheckKind::Scene: {
                int want = k.sceneIndex ? *k.sceneIndex : e.scenes().indexOf(k.name).value_or(-1);
                if (e.activeSceneIndex() == want) return std::nullopt;
                return "found scene " + std::to_string(e.activeSceneIndex()) + " " +
                       e.activeSceneName();
            }
            case CheckKind::Text: {
                if (auto why = objectFor(k.selector, o)) return why;
                auto* t = o->getComponent<Text>();
                if (!t) return "found " + o->path() + " has no Text";
                if (t->text == k.text) return std::nullopt;
                return "found " + quote(t->text);
            }
            case CheckKind::Fill: {
                if (auto why = objectFor(k.selector, o)) return why;
                auto* img = o->getComponent<Image>();
                if (!img) return "found " + o->path() + " has no Image";
                if (near(img->fillAmount(), k.values[0], kTolerance)) return std::nullopt;
                return "found " + num(img->fillAmount());
            }
            case CheckKind::Slider: {
                if (auto why = objectFor(k.selector, o)) return why;
                auto* s = o->getComponent<Slider>();
                if (!s) return "found " + o->path() + " has no Slider";
                if (near(s->maxValue, k.values[0], kTolerance) &&
                    near(s->value(), k.values[1], kTolerance))
                    return std::nullopt;
                return "found " + num(s->maxValue) + " " + num(s->value());
            }
            case CheckKind::Position: {
                if (auto why = objectFor(k.selector, o)) return why;
                Vec3 p = o->transform().position();
                double tol = k.tolerance.value_or(static_cast<float>(kTolerance));
                if (near(p.x, k.values[0], tol) && near(p.y, k.values[1], tol) &&
                    near(p.z, k.values[2], tol))
                    return std::nullopt;
                // Every digit the float has: a position found can be pinned exactly.
                return "found " + formatShortest(p.x) + " " + formatShortest(p.y) + " " +
                       formatShortest(p.z);
            }
            case CheckKind::Sound: {
                auto played = [&](const std::string& d) {
                    auto ends = [&](std::string_view action) {
                        std::string tail = " " + std::string(action) + " " + k.name;
                        return d.size() >= tail.size() &&
                               d.compare(d.size() - tail.size(), tail.size(), tail) == 0;
                    };
                    return ends("play") || ends("once");
                };
                if (anySinceMark("sound", played)) return std::nullopt;
                return recent("sound");
            }
            case CheckKind::Playing: {
                if (auto why = objectFor(k.selector, o)) return why;
                auto* src = o->getComponent<AudioSource>();
                if (!src) return "found " + o->path() + " has no AudioSource";
                if (src->isPlaying() == k.yes) return std::nullopt;
                return std::string("found ") + (src->isPlaying() ? "playing" : "not playing");
            }
            case CheckKind::Toast: {
                std::string want = quote(k.text);
                if (anySinceMark("toast", [&](const std::string& d) { return d == want; }))
                    return std::nullopt;
                return recent("toast");
            }
            case CheckKind::Url:
                if (anySinceMark("url", [&](const std::string& d) { return d == k.text; }))
                    return std::nullopt;
                return recent("url");
            case CheckKind::Record:
            case CheckKind::NoRecord: {
                std::string prefix = joinWords(k.words);
                bool hit = anySinceMark(
                    k.name, [&](const std::string& d) { return startsWithWords(d, prefix); });
                if (hit == (k.kind == CheckKind::Record)) return std::nullopt;
                return recent(k.name, prefix);
            }
            case CheckKind::Field: {
                const Field* f = nullptr;
                Component* owner = nullptr;
                std::string why;
                if (!fieldOwner(k.name, f, owner, why)) return "found " + why;
                if (!f->get) return "found " + k.name + " cannot be read";
                FieldValue have = f->get(owner);
                auto want = fieldValue(f->kind, k.words);
                if (!want) return "found " + k.name + " is not a value field";
                bool match = false;
                if (auto* a = std::get_if<float>(&have))
                    match = near(*a, std::get<float>(*want), kTolerance);
                else if (auto* v = std::get_if<Vec3>(&have)) {
                    Vec3 w = std::get<Vec3>(*want);
                    match = near(v->x, w.x, kTolerance) && near(v->y, w.y, kTolerance) &&
                            near(v->z, w.z, kTolerance);
                } else
                    match = have == *want;
                if (match) return std::nullopt;
                return "found " + showValue(have);
            }
            default:
                return sceneCheck(k);
        }
        return "unknown check";
    }

    // --- commands and checks that reach what a player sees ---

    void sceneCommand(const Command& c) {
        Engine& e = *engine_;
        if (c.kind == CommandKind::AdClick) {
            auto format = parseAdFormat(c.name);
            if (!format || !services_->ads().click(*format))
                fail(c, "no " + c.name + " ad is on screen");
            return;
        }
        if (c.kind == CommandKind::Raise) return raise(c);
        Resolved r = resolve(c.selector);
        if (!r.object) return fail(c, r.why);
        GameObject& o = *r.object;
        switch (c.kind) {
            case CommandKind::Show:
            case CommandKind::Hide:
                o.setActive(c.kind == CommandKind::Show);
                break;
            default: {
                Component* found = nullptr;
                for (Component* comp : e.allComponents())
                    if (&comp->gameObject() == &o && c.name == comp->className()) {
                        found = comp;
                        break;
                    }
                if (!found) return fail(c, o.path() + " has no " + c.name);
                found->setEnabled(c.kind == CommandKind::Enable);
                break;
            }
        }
    }

    void raise(const Command& c) {
        if (!hooks_.busEvents || !hooks_.raiseEvent) return fail(c, "no event bus to raise on");
        for (const BusEventSpec& spec : hooks_.busEvents()) {
            if (spec.name != c.name) continue;
            std::vector<PayloadValue> values;
            for (std::size_t i = 0; i < spec.payload.size() && i < c.args.size(); ++i) {
                const std::string& t = c.args[i].text;
                switch (spec.payload[i].kind) {
                    case PayloadKind::Bool:
                        values.emplace_back(t == "true");
                        break;
                    case PayloadKind::Int:
                        values.emplace_back(static_cast<int>(parseInteger(t).value_or(0)));
                        break;
                    case PayloadKind::Float:
                        values.emplace_back(parseFloat(t).value_or(0));
                        break;
                    case PayloadKind::String:
                        values.emplace_back(t);
                        break;
                    case PayloadKind::Enum: {
                        int v = 0;
                        for (const auto& m : spec.payload[i].members)
                            if (m.first == t) v = m.second;
                        values.emplace_back(v);
                        break;
                    }
                    case PayloadKind::Object: {
                        if (t == "null") {
                            values.emplace_back(static_cast<GameObject*>(nullptr));
                            break;
                        }
                        std::string err;
                        auto sel = parseSelector(t, err);
                        Resolved r = sel ? resolve(*sel) : Resolved{nullptr, err};
                        if (!r.object) return fail(c, r.why);
                        values.emplace_back(r.object);
                        break;
                    }
                }
            }
            hooks_.raiseEvent(c.name, values);
            return;
        }
        fail(c, "no event named " + c.name);
    }

    // The angle between two rotations, in degrees; from the difference's vector part, so equal
    // rotations read 0 and not the few hundredths a float arc cosine gives.
    static bool nearAngles(Quat have, Vec3 wantDegrees, double tolerance) {
        Quat want = Quat::fromEuler(wantDegrees);
        const double ax = have.x, ay = have.y, az = have.z, aw = have.w;
        const double bx = want.x, by = want.y, bz = want.z, bw = want.w;
        // conj(have) * want
        const double w = aw * bw + ax * bx + ay * by + az * bz;
        const double x = aw * bx - ax * bw - ay * bz + az * by;
        const double y = aw * by + ax * bz - ay * bw - az * bx;
        const double z = aw * bz - ax * by + ay * bx - az * bw;
        const double angle = 2 * std::atan2(std::sqrt(x * x + y * y + z * z), std::fabs(w));
        return angle * 180 / 3.14159265358979323846 <= tolerance;
    }

    static std::string vec(Vec3 v) { return num(v.x) + " " + num(v.y) + " " + num(v.z); }

    template <class C>
    static std::optional<std::string> componentOf(GameObject& o, C*& out, const char* name) {
        out = o.getComponent<C>();
        if (!out) return "found " + o.path() + " has no " + name;
        return std::nullopt;
    }

    // The collider that answers for an object in a trigger check: its own, else a child's.
    static Collider* anyColliderOf(GameObject& o) {
        if (auto* c = o.getComponent<Collider>()) return c;
        auto children = o.getComponentsInChildren<Collider>(true);
        return children.empty() ? nullptr : children.front();
    }

    std::optional<std::string> eventOrder(const Check& k) const {
        std::size_t next = 0;
        std::vector<std::string> seen;
        transcript_.forEachSinceMark([&](const Record& r) {
            if (r.kind != "event" || next >= k.words.size()) return;
            if (startsWithWords(r.details, k.words[next].text)) {
                seen.push_back(r.details);
                ++next;
            }
        });
        if (next == k.words.size()) return std::nullopt;
        std::string out = "found ";
        if (seen.empty()) {
            out += "no " + k.words[0].text;
        } else {
            out += "in order: ";
            for (std::size_t i = 0; i < seen.size(); ++i) out += (i ? "; " : "") + seen[i];
            out += "; then no " + k.words[next].text;
        }
        return out + " (" + recent("event").substr(6) + ")";
    }

    // The soil a level moves: the ledger's accounts, and the terrain's volume measured here,
    // from the height map, against what it was when the terrain came into the scene.
    std::optional<std::string> soil(const Check& k) const {
        const double tol = k.tolerance.value_or(kSoilTolerance);
        const double want = k.numbers[0];
        auto compare = [&](double have) -> std::optional<std::string> {
            if (std::fabs(have - want) <= tol) return std::nullopt;
            char buf[64];
            std::snprintf(buf, sizeof buf, "found %.3f", have);
            return std::string(buf);
        };
        const Terrain* t = Terrain::active(*engine_);
        if (k.name == "terrain" || k.name == "terrain-change") {
            if (!t) return std::string("found no active terrain");
            const double v = t->terrainData().volume();
            return compare(k.name == "terrain" ? v : v - terrainBaseline_);
        }
        auto account = [&](const char* name, double& out, std::string& why) {
            const Field* f = nullptr;
            Component* owner = nullptr;
            if (!fieldOwner(std::string("SoilLedger.") + name, f, owner, why)) return false;
            FieldValue v = f->get(owner);
            out = std::holds_alternative<float>(v) ? std::get<float>(v) : 0.0;
            return true;
        };
        std::string why;
        double value = 0;
        if (k.name != "drift") {
            if (!account(k.name.c_str(), value, why)) return "found " + why;
            return compare(value);
        }
        if (!t) return std::string("found no active terrain");
        double sum = t->terrainData().volume() - terrainBaseline_;
        for (const char* held : {"bucket", "bed", "spill"}) {
            if (!account(held, value, why)) return "found " + why;
            sum += value;
        }
        if (!account("brought", value, why)) return "found " + why;
        return compare(sum - value);
    }

    // The terrain's volume as it came into the scene, taken when a new terrain first shows.
    void noteTerrain() {
        const Terrain* t = Terrain::active(*engine_);
        if (!t) return;
        const std::shared_ptr<TerrainData>& data = t->sharedData();
        if (!data || baselineData_.lock() == data) return;
        baselineData_ = data;
        terrainBaseline_ = data->volume();
    }

    std::optional<std::string> sceneCheck(const Check& k) const {
        Engine& e = *engine_;
        const double tol = k.tolerance.value_or(static_cast<float>(kTolerance));
        const std::vector<float>& v = k.numbers;
        if (k.kind == CheckKind::TerrainHeight || k.kind == CheckKind::TerrainLayer) {
            Terrain* t = Terrain::active(e);
            if (!t) return std::string("found no active terrain");
            if (k.kind == CheckKind::TerrainHeight) {
                float h = t->sampleHeight({v[0], 0, v[1]});
                if (near(h, v[2], tol)) return std::nullopt;
                return "found " + num(h);
            }
            const TerrainData& d = t->terrainData();
            if (k.whole >= d.alphamapLayers())
                return "found " + std::to_string(d.alphamapLayers()) + " paint layers";
            Vec3 local = Vec3{v[0], 0, v[1]} - t->position();
            auto cell = [](float at, float size, int cells) {
                if (size <= 0 || cells <= 0) return 0;
                float f = std::clamp(at / size, 0.0f, 1.0f) * static_cast<float>(cells);
                return std::clamp(static_cast<int>(f), 0, cells - 1);
            };
            int col = cell(local.x, d.size().x, d.alphamapWidth());
            int row = cell(local.z, d.size().z, d.alphamapHeight());
            float w = d.getAlphamaps(col, row, 1, 1).at(0, 0, static_cast<int>(k.whole));
            if (near(w, v[2], tol)) return std::nullopt;
            return "found " + num(w) + " in cell column " + std::to_string(col) + " row " +
                   std::to_string(row);
        }
        if (k.kind == CheckKind::Soil) return soil(k);
        if (k.kind == CheckKind::EventOrder) return eventOrder(k);
        if (k.kind == CheckKind::Count) {
            std::string prefix = joinWords(k.words);
            long long n = 0;
            transcript_.forEachSinceMark([&](const Record& r) {
                if (r.kind == k.name && startsWithWords(r.details, prefix)) ++n;
            });
            if (n == k.whole) return std::nullopt;
            return "found " + std::to_string(n);
        }
        if (k.kind == CheckKind::Label) {
            std::string found;
            int n = 0;
            for (const GuiLabel& l : e.gui().labels()) {
                bool match = l.text == k.text;
                if (match && v.size() >= 4)
                    match = near(l.rect.x, v[0], kTolerance) && near(l.rect.y, v[1], kTolerance) &&
                            near(l.rect.width, v[2], kTolerance) &&
                            near(l.rect.height, v[3], kTolerance);
                if (match && v.size() == 5) match = near(l.style.fontSize, v[4], kTolerance);
                if (match) return std::nullopt;
                if (n++ < 3)
                    found += (found.empty() ? "" : "; ") + quote(l.text) + " at " + num(l.rect.x) +
                             " " + num(l.rect.y) + " " + num(l.rect.width) + " " +
                             num(l.rect.height) + " size " + std::to_string(l.style.fontSize);
            }
            if (n == 0) return std::string("found no label drawn in the last frame");
            return "found " + std::to_string(n) + ": " + found + (n > 3 ? "; ..." : "");
        }
        if (k.kind == CheckKind::ToastOnScreen) {
            const ToastMessage* m = toasts_->current();
            if (!m) return std::string("found no toast on screen");
            std::string where = toastPositionName(m->position);
            bool match = m->text == k.text;
            if (match && !v.empty()) match = near(m->seconds, v[0], kTolerance) && where == k.name;
            if (match) return std::nullopt;
            return "found " + quote(m->text) + " for " + num(m->seconds) + " s at " + where;
        }
        GameObject* o = nullptr;
        if (auto why = objectFor(k.selector, o)) return why;
        switch (k.kind) {
            case CheckKind::Rect: {
                RectTransform* rt = nullptr;
                if (auto why = componentOf(*o, rt, "RectTransform")) return why;
                Rect r = rt->screenRect();
                if (near(r.x, v[0], tol) && near(r.y, v[1], tol) && near(r.width, v[2], tol) &&
                    near(r.height, v[3], tol))
                    return std::nullopt;
                return "found " + num(r.x) + " " + num(r.y) + " " + num(r.width) + " " +
                       num(r.height);
            }
            case CheckKind::WidgetRotation: {
                RectTransform* rt = nullptr;
                if (auto why = componentOf(*o, rt, "RectTransform")) return why;
                // Turns compare on the circle: -90 and 270 are the same.
                double d = std::fmod(std::fabs(double(rt->localRotationZ) - v[0]), 360.0);
                if (std::min(d, 360.0 - d) <= tol) return std::nullopt;
                return "found " + num(rt->localRotationZ + 0.0f);
            }
            case CheckKind::Rotation:
            case CheckKind::LocalRotation: {
                bool world = k.kind == CheckKind::Rotation;
                Quat q = world ? o->transform().rotation() : o->transform().localRotation();
                if (nearAngles(q, {v[0], v[1], v[2]}, tol)) return std::nullopt;
                return "found " + vec(q.toEuler());
            }
            case CheckKind::Scale: {
                Vec3 s = o->transform().localScale();
                if (near(s.x, v[0], tol) && near(s.y, v[1], tol) && near(s.z, v[2], tol))
                    return std::nullopt;
                return "found " + vec(s);
            }
            case CheckKind::Light: {
                Light* l = nullptr;
                if (auto why = componentOf(*o, l, "Light")) return why;
                bool match = near(l->intensity, v[0], kTolerance);
                if (v.size() >= 4)
                    match = match && near(l->color.r, v[1], kTolerance) &&
                            near(l->color.g, v[2], kTolerance) &&
                            near(l->color.b, v[3], kTolerance);
                if (v.size() == 5) match = match && near(l->color.a, v[4], kTolerance);
                if (match) return std::nullopt;
                return "found " + num(l->intensity) + " " + num(l->color.r) + " " +
                       num(l->color.g) + " " + num(l->color.b) + " " + num(l->color.a);
            }
            case CheckKind::TextureOffset: {
                MeshRenderer* m = nullptr;
                if (auto why = componentOf(*o, m, "MeshRenderer")) return why;
                if (!m->sharedMaterial) return "found " + o->path() + " has no material";
                Vec2 off = m->sharedMaterial->mainTextureOffset;
                if (near(off.x, v[0], tol) && near(off.y, v[1], tol)) return std::nullopt;
                return "found " + num(off.x) + " " + num(off.y);
            }
            case CheckKind::AnimatorParameter: {
                Animator* a = nullptr;
                if (auto why = componentOf(*o, a, "Animator")) return why;
                const std::string& want = k.words.at(0).text;
                if (want == "true" || want == "false") {
                    bool have = a->getBool(k.name);
                    if (have == (want == "true")) return std::nullopt;
                    return std::string("found ") + (have ? "true" : "false");
                }
                float have = a->getFloat(k.name);
                if (near(have, parseFloat(want).value_or(0), kTolerance)) return std::nullopt;
                return "found " + num(have);
            }
            case CheckKind::AnimatorState: {
                Animator* a = nullptr;
                if (auto why = componentOf(*o, a, "Animator")) return why;
                std::string have = a->currentState(static_cast<int>(k.whole));
                if (have == k.text) return std::nullopt;
                return have.empty() ? std::string("found no state playing") : "found " + have;
            }
            case CheckKind::Particles: {
                ParticleEffect* p = nullptr;
                if (auto why = componentOf(*o, p, "ParticleEffect")) return why;
                if (p->isPlaying() == k.yes) return std::nullopt;
                return std::string("found ") + (p->isPlaying() ? "playing" : "not playing");
            }
            case CheckKind::Trigger: {
                Collider* col = anyColliderOf(*o);
                if (!col) return "found " + o->path() + " has no collider";
                if (col->isTrigger() == k.yes) return std::nullopt;
                return std::string("found ") + (col->isTrigger() ? "a trigger" : "solid");
            }
            case CheckKind::CenterOfMass: {
                Rigidbody* b = nullptr;
                if (auto why = componentOf(*o, b, "Rigidbody")) return why;
                Vec3 c = b->centerOfMass();
                if (near(c.x, v[0], tol) && near(c.y, v[1], tol) && near(c.z, v[2], tol))
                    return std::nullopt;
                return "found " + vec(c);
            }
            case CheckKind::Frozen: {
                Rigidbody* b = nullptr;
                if (auto why = componentOf(*o, b, "Rigidbody")) return why;
                static const RigidbodyConstraints kFlags[] = {
                    RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                    RigidbodyConstraints::FreezePositionZ, RigidbodyConstraints::FreezeRotationX,
                    RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ};
                static const char* const kNames[] = {"position-x", "position-y", "position-z",
                                                     "rotation-x", "rotation-y", "rotation-z"};
                std::string have, want;
                for (std::size_t i = 0; i < 6; ++i) {
                    if (hasFlag(b->constraints(), kFlags[i]))
                        have += (have.empty() ? "" : " ") + std::string(kNames[i]);
                    bool asked = std::any_of(k.words.begin(), k.words.end(),
                                             [&](const Word& w) { return w.text == kNames[i]; });
                    if (asked) want += (want.empty() ? "" : " ") + std::string(kNames[i]);
                }
                if (have == want) return std::nullopt;
                return "found " + (have.empty() ? std::string("none") : have);
            }
            default:
                return std::string("unknown check");
        }
    }

    const Script& script_;
    const GameHooks& hooks_;
    Driver* driver_ = nullptr;
    Transcript transcript_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<GameServices> services_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<ToastDisplay> toasts_;
    std::unique_ptr<RunView> view_;
    std::weak_ptr<TerrainData> baselineData_;
    double terrainBaseline_ = 0;
    std::unique_ptr<DeviceEvents> devices_;  // from the first `device` line on
    bool screenshotNoted_ = false;
    int fps_ = 60;
    bool frameCapHit_ = false;
    double frameSeconds_ = 0;  // set by frame-time; 0: 1/fps
    bool started_ = false;
    int passed_ = 0;
    int failed_ = 0;
};

}  // namespace

RunResult runScript(const Script& script, const GameHooks& hooks, const RunOptions& options,
                    const Transcript::Printer& printer, Driver* driver) {
    Runner runner(script, hooks, options, printer, driver);
    return runner.run();
}

}  // namespace gw::scenario
