// `groundworks run [OPTIONS] SCRIPT...`: options, the summary and the exit status, kept apart
// from main() so that tests drive it exactly as the command line does.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "harness/scenario_runner.h"

namespace gw::scenario {

enum ExitStatus { kAllHeld = 0, kSomeFailed = 1, kScriptError = 2 };

struct CliOptions {
    RunOptions run;
    bool quiet = false;
    bool help = false;
    bool window = false;  // show the run in a window (the caller supplies run.view)
    std::vector<std::string> scripts;
};

// Reads the words after `run`. On a bad word returns false with a one-line `error`.
bool parseRunArguments(const std::vector<std::string>& args, CliOptions& out, std::string& error);

extern const char* const kRunHelp;

// Runs the scripts, printing the transcript (or, quiet, only the expectation results) to `out`
// and script errors to `err`; the summary line is always the last line on `out`. Every script
// is a game of its own, on an engine of its own. With `isolate` each script also runs in a
// child process, so a crash is reported as a failure of that script.
int runScripts(const CliOptions& options, const GameHooks& hooks, std::FILE* out, std::FILE* err,
               bool isolate);

// The same for a script held in memory (the demo).
int runScriptText(const std::string& text, const std::string& name, const CliOptions& options,
                  const GameHooks& hooks, std::FILE* out, std::FILE* err);

}  // namespace gw::scenario
