// Runs a scenario script against a fresh headless game and keeps its transcript.
#include "harness/scenario_runner.h"

#include <optional>

#include "harness/commands/run_context.h"
#include "platform/engine.h"
#include "platform/input_file.h"

namespace gw::scenario {

// Turns script text into validated scripts and plays them through a RunContext. Both loaders go
// through loadWith, which parses first and checks names only when parsing added no errors.
// Problems are appended to the caller's list, and a script that has them is still returned, so
// callers must look at the list before running anything. runScript plays a script in one call,
// while SteppedRun keeps its context between calls and advances it step by step.
std::string summaryLine(int passed, int failed) {
    return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
}

namespace {

// What a script file that cannot be used is, after its name.
std::string scriptFileProblem(const InputFile& file) {
    // The choice rests on the wording of InputFile's error, so text that matches none of these
    // tests falls through to the last line.
    if (file.error == "is a directory") return "is a directory, not a script";
    if (file.missing || file.error.starts_with("cannot be read")) return "cannot read the script";
    if (file.error.starts_with("is larger than")) return file.error + ", the limit for a script";
    return file.error + ", not a script";
}

Script loadWith(std::string_view text, const std::string& file, const GameHooks& hooks,
                std::vector<ScriptError>& errors, const IncludeReader* read) {
    // The list may already hold problems of earlier scripts, so growth is tested, not emptiness:
    // with 2 on entry and still 2 after parsing, validation goes ahead.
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

// The context is built from the members, since the parameters are already moved from; run_ is
// declared last, so it is made after them and destroyed before them.
SteppedRun::SteppedRun(Script script, GameHooks hooks, const RunOptions& options,
                       const Transcript::Printer& printer)
    : script_(std::move(script)),
      hooks_(std::move(hooks)),
      run_(std::make_unique<RunContext>(script_, hooks_, options, printer, nullptr)) {}

// Defined here because the header only declares RunContext, and unique_ptr needs the complete type
// to delete it.
SteppedRun::~SteppedRun() = default;

bool SteppedRun::advance() {
    return run_->advance();
}

RunResult SteppedRun::result() const {
    return run_->result();
}

Engine& SteppedRun::engine() const {
    return run_->engine();
}

RunResult runScript(const Script& script, const GameHooks& hooks, const RunOptions& options,
                    const Transcript::Printer& printer, Driver* driver) {
    RunContext run(script, hooks, options, printer, driver);
    return run.run();
}

}  // namespace gw::scenario
