// The scenario runner: plays the game's scenes headless under a script and writes the transcript.
// The game is handed in as hooks, so tests run the same runner on small fixture scenes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "harness/scenario_parser.h"
#include "harness/transcript.h"

namespace gw {

class Engine;
class GameObject;
class Registry;

namespace scenario {

using BusListener = std::function<void(std::string_view name, std::string_view payload)>;
using PayloadValue = std::variant<bool, int, float, std::string, GameObject*>;

struct GameHooks {
    // Fills the scene table (scene 0 is where a run starts).
    std::function<void(Engine&)> registerScenes;
    // Describes every class a script may name, so names are checked before anything runs.
    std::function<void(Registry&)> registerClasses;
    // Routes every raise on the engine's game's event bus to the listener; an empty one stops it.
    std::function<void(Engine&, BusListener)> observeBus;
    // The events a script may `raise`, with the kinds of their payloads (none: no raising).
    std::function<std::vector<BusEventSpec>()> busEvents;
    // Raises the named event on the engine's bus with values of its slots' kinds (an enum as its
    // member's value, an object as a pointer, null for none), as the game itself would.
    std::function<void(Engine&, const std::string& name, const std::vector<PayloadValue>& payload)>
        raiseEvent;
    // The player's devices (keys, mouse, fingers, pad, accelerometer, focus) as the window has
    // them: made on the run's engine at its first `device` line, handed every such line, and
    // told before each frame from then on. Empty: `device` lines fail.
    std::function<std::unique_ptr<DeviceEvents>(Engine&)> devices;
};

// Shows the world while a script plays it (the window). It only reads the world, so the
// transcript is the same with or without one.
class RunView {
public:
    virtual ~RunView() = default;
    // After every frame of the run.
    virtual void frameDone(Engine& engine) = 0;
    // Writes the current picture as a PNG file (`widgets` false: the world alone); false with
    // `error` set when it cannot.
    virtual bool screenshot(Engine& engine, const std::string& path, bool widgets,
                            std::string& error) = 0;
};
using RunViewFactory = std::function<std::unique_ptr<RunView>(Engine&)>;

struct RunOptions {
    std::string storePath;  // empty: a fresh in-memory store
    std::uint64_t seed = 1;
    std::string settingsPath;  // empty: the built-in settings
    // Makes the view once the game is set up; empty runs headless (screenshots are skipped).
    RunViewFactory view;
};

// A live player: once the script's own commands have run, it is asked before every frame for
// the commands to give now, written in the script language, and they run exactly as a script's
// would. A recording of those lines, with the frames between them, is a script that plays the
// same run again.
class Driver {
public:
    virtual ~Driver() = default;
    // Appends the lines to run before the next frame; false when the run is over (no more
    // frames).
    virtual bool act(Engine& engine, std::vector<std::string>& lines) = 0;
};

struct RunResult {
    int passed = 0;
    int failed = 0;
    std::vector<std::string> lines;  // the whole transcript
};

// The largest script file read; larger ones (and anything that is not a regular file) are refused.
constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;

// Reads, parses and validates scripts; `errors` gets every problem of every script.
std::vector<Script> loadScripts(const std::vector<std::string>& paths, const GameHooks& hooks,
                                std::vector<ScriptError>& errors);
// Parses and validates one script held in memory.
Script loadScriptText(std::string_view text, const std::string& file, const GameHooks& hooks,
                      std::vector<ScriptError>& errors);

// Runs a script (already validated) in a fresh headless game. `printer` sees every line as it
// is made. With a driver, the driver plays on after the script until it is done.
RunResult runScript(const Script& script, const GameHooks& hooks, const RunOptions& options,
                    const Transcript::Printer& printer = {}, Driver* driver = nullptr);

class RunContext;

// A script played a frame at a time, for a page that shows one frame per animation frame: the
// same run as runScript gives, with the same transcript.
class SteppedRun {
public:
    SteppedRun(Script script, GameHooks hooks, const RunOptions& options,
               const Transcript::Printer& printer = {});
    ~SteppedRun();
    SteppedRun(const SteppedRun&) = delete;
    SteppedRun& operator=(const SteppedRun&) = delete;
    // Runs the commands up to the next frame and that frame; false once the script is done.
    bool advance();
    RunResult result() const;
    Engine& engine() const;

private:
    Script script_;
    GameHooks hooks_;
    std::unique_ptr<RunContext> run_;
};

// "N passed, N failed"
std::string summaryLine(int passed, int failed);

}  // namespace scenario
}  // namespace gw
