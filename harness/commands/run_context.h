// One scripted run: the fresh headless game a script plays, its transcript and its results,
// and what the commands act through (time, scenes, selectors, fields, the devices, the bus).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/scenario_runner.h"
#include "harness/transcript.h"
#include "platform/reflect.h"

namespace gw {

class Component;
class GameObject;
class GameServices;
class PhysicsWorld;
class ToastDisplay;
class TerrainData;

namespace scenario {

// The most frames one script runs, however its commands ask for them (`frames`, `wait` at a
// high `fps`, `until`): the rest of a script that wants more is skipped, and that is a failure.
inline constexpr std::uint64_t kMaxScriptFrames = 10000000;

class RunContext {
public:
    RunContext(const Script& script, const GameHooks& hooks, const RunOptions& options,
               const Transcript::Printer& printer, Driver* driver);
    ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    // Every command of the script, then the driver's, then the result.
    RunResult run();
    // The script a frame at a time: the commands up to the next frame, and that frame; false
    // once every command has run (the first scene is built by then). `frames` and `wait` are
    // spread over as many calls as they have frames; any other command runs whole.
    bool advance();
    RunResult result() const;

    Engine& engine() const { return *engine_; }
    GameServices& services() const { return *services_; }
    PhysicsWorld& physics() const { return *physics_; }
    ToastDisplay& toasts() const { return *toasts_; }
    Transcript& transcript() { return transcript_; }
    const Transcript& transcript() const { return transcript_; }
    const Script& script() const { return script_; }
    RunView* view() const { return view_.get(); }

    // --- results

    void ok(const Command& c);
    void fail(const Command& c, const std::string& what);

    // --- time

    // One frame, unless the game quit or the script ran the most frames a script runs.
    void step();
    bool over() const;
    // Why no more frames run.
    std::string whyOver() const;
    int fps() const { return fps_; }
    // 0: 1/fps.
    double frameSeconds() const { return frameSeconds_; }
    void setFps(int fps);
    void setFrameSeconds(double seconds) { frameSeconds_ = seconds; }

    // --- scenes

    bool started() const { return started_; }
    // Builds the first scene.
    void start(int scene);
    int sceneIndex(const SceneRef& scene) const;

    // --- selectors and fields

    struct Resolved {
        GameObject* object = nullptr;
        std::string why;  // when there is none
    };
    Resolved resolve(const Selector& s) const;
    // The first live component of a class: an active and enabled one, else the first that
    // exists at all (the component of a hidden dialog, say), as name: prefers active objects.
    Component* firstLive(const std::string& cls) const;
    // The component a field is read on: none for a class-wide one.
    bool fieldOwner(const std::string& name, const Field*& f, Component*& owner,
                    std::string& why) const;
    // The value words of a field of that kind; none for a scene reference.
    static std::optional<FieldValue> fieldValue(FieldKind kind, const std::vector<Word>& words);

    // --- the player's devices and the bus

    // Made at the first `device` line; null (and the command failed) when the run has none.
    DeviceEvents* devices(const Command& c);
    // Whether the game offers its bus to raise events on.
    bool canRaise() const;
    // The event the bus offers by that name, as the game describes it.
    std::optional<BusEventSpec> busEvent(const std::string& name) const;
    // Raises it as the game would.
    void raise(const std::string& name, const std::vector<PayloadValue>& payload) const;

    // --- the window

    // Once per run: a screenshot was skipped for want of a window.
    bool noteScreenshotSkipped();

    // --- the terrain

    // The active terrain's volume as it came into the scene.
    double terrainBaseline() const { return terrainBaseline_; }

private:
    std::uint64_t stampFrame() const;
    double stampSeconds() const;
    double frameTime() const;
    void drive();
    void execute(const Command& c);
    void executeCommand(const Command& c);
    // Builds scene 0 before a command that needs a scene, if none is built yet.
    void setStageFor(const Command& c);
    void noteTerrain();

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
    // Played a frame at a time: the next command, and the frames left of the current one.
    std::size_t next_ = 0;
    long long pendingFrames_ = 0;
    const Command* pending_ = nullptr;
};

// The frames a `frames` or `wait` command runs now (none for any other command).
std::optional<long long> framesOf(const RunContext& run, const Command& c);

// Registers the engine's own widget and sound classes, which scripts may name with comp:.
void registerEngineClasses(Registry& r);

}  // namespace scenario
}  // namespace gw
