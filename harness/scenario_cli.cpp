// The run command: options, one fresh game per script, the summary and the exit status.
#include "harness/scenario_cli.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/child_process.h"
#include "platform/escape.h"

namespace gw::scenario {

// Turns the words after `run` into options, plays the scripts and turns their expectation counts
// into a summary line and an exit status. parseRunArguments fills a CliOptions; runScripts then
// checks the settings file and loads the whole list of scripts before the first game starts, so an
// error in one of them stops them all. A script runs either in this process or, isolated, in a
// forked child that writes its transcript straight to the shared output and sends just its two
// counts back through a pipe. Both routes add to one Totals, which finish prints and maps to the
// status.
const char* const kRunHelp =
    "usage: groundworks run [OPTIONS] SCRIPT...\n"
    "\n"
    "Runs each scenario script in a fresh headless game (fresh in-memory store, scene 0\n"
    "loaded unless the script starts with a scene command) and prints the transcript:\n"
    "one line per record, FRAME SECONDS KIND DETAILS.\n"
    "\n"
    "options:\n"
    "  --store PATH   use the store file PATH instead of a fresh in-memory store\n"
    "  --seed N       seed of the game's random numbers (default 1)\n"
    "  --settings FILE\n"
    "                 run with the settings file FILE instead of the built-in settings\n"
    "  --quiet        print only expectation results and the summary\n"
    "  --window       show the run in a window with the real renderer (the transcript stays\n"
    "                 the same); pictures have the device's screen size\n"
    "  --help         show this text\n"
    "\n"
    "The last line is the summary \"N passed, N failed\", counting expectations.\n"
    "exit status: 0 every expectation held, 1 some failed, 2 script error (nothing run;\n"
    "the error is printed as FILE:LINE: message).\n"
    "\n"
    "script commands (one per line, # starts a comment, \"quoted words\" may hold spaces):\n"
    "  time      frames N | wait S | wait-game S | fps N | frame-time S\n"
    "  store     store-int KEY VALUE | store-string KEY VALUE\n"
    "  scenes    scene N|NAME\n"
    "  device    platform android|ios|desktop | online yes|no | screen W H\n"
    "  services  ads FORMAT fill|empty|fail CODE | ad-close | ad-click FORMAT |\n"
    "            remote KEY VALUE | remote-ready yes|no\n"
    "  input     axis NAME VALUE | key NAME down|up|tap | touches N | tilt X |\n"
    "            pointer down|up [X Y]\n"
    "  player    device key|mouse|wheel|finger|pad|accelerometer|focus ... (the player's\n"
    "            devices, as groundworks play --record writes them)\n"
    "  widgets   click SEL | press SEL [POS] | release SEL [POS] | drag SEL POS |\n"
    "            call Class.Operation [ARG...]\n"
    "  world     teleport SEL TO_SEL | enter|stay|exit SEL ZONE_SEL | touch SEL OTHER_SEL |\n"
    "            show SEL | hide SEL | enable SEL Class | disable SEL Class |\n"
    "            raise NAME [PAYLOAD...]\n"
    "  window    screenshot FILE [world] (a PNG of the frame, world: without the widgets;\n"
    "            skipped without --window)\n"
    "  checks    mark | expect CHECK | until CHECK [within S] | set-field Class.field VALUE\n"
    "  CHECK     store KEY VALUE|absent | active SEL yes|no | event NAME [PAYLOAD...] |\n"
    "            no-event NAME | log \"TEXT\" | analytics STATUS NAME [NAME2 [NAME3]] |\n"
    "            timescale V | scene N|NAME | text SEL \"TEXT\" | fill SEL V |\n"
    "            slider SEL MAX VALUE | position SEL X Y Z [TOLERANCE] | sound CLIP |\n"
    "            playing SEL yes|no | toast \"TEXT\" | url ADDRESS |\n"
    "            record KIND WORD... | no-record KIND WORD... | field Class.field VALUE |\n"
    "            count KIND [WORD...] N | event-order NAME NAME... |\n"
    "            terrain-height X Z V [TOL] | terrain-layer X Z LAYER V [TOL] |\n"
    "            soil bucket|bed|spill|terrain|terrain-change|drift V [TOL] |\n"
    "            rect SEL X Y W H [TOL] | widget-rotation SEL DEGREES [TOL] |\n"
    "            rotation SEL X Y Z [TOL] |\n"
    "            local-rotation SEL X Y Z [TOL] | scale SEL X Y Z [TOL] |\n"
    "            label \"TEXT\" [X Y W H [SIZE]] | toast-on-screen \"TEXT\" [SECONDS POSITION] |\n"
    "            light SEL INTENSITY [R G B [A]] | texture-offset SEL X Y [TOL] |\n"
    "            animator SEL PARAMETER VALUE | animator-state SEL STATE [LAYER] |\n"
    "            particles SEL yes|no | trigger SEL yes|no |\n"
    "            center-of-mass SEL X Y Z [TOL] | frozen SEL none|AXIS...\n"
    "  FORMAT    interstitial | rewarded | appopen | banner | mrec\n"
    "  CODE      NoFill | NetworkError | NoNetwork | AdLoadFailed | ... (see the reference)\n"
    "  SEL       path:A/B/C | name:N | tag:T | comp:Class | player | ref:Class.field[#K],\n"
    "            each optionally followed by /child-name or /#index steps\n"
    "  POS       X Y (screen pixels, origin bottom left) | rel DX DY (from the widget's\n"
    "            centre, the default)\n"
    "\n"
    "Commands other than frames, wait, wait-game, scene and until act at once, between two\n"
    "frames. wait-game fails after 600 s of unscaled time; until waits 120 s unless told.\n"
    "Each script runs in a process of its own; a crash counts as one failed expectation.\n"
    "\n"
    "The full reference is docs/scenarios.md.\n";

// Later options win over earlier ones, while script names pile up in the order given. On false,
// `out` may already hold the options read before the bad word, so a caller must not use it.
// Reading goes on after --help, so `--help --bogus` is still an error.
bool parseRunArguments(const std::vector<std::string>& args, CliOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the word after an option and moves `i` onto it, so the loop doesn't look at that
        // word again. The word is taken as it stands: in `--store --quiet` the store path is
        // "--quiet". When the option is the last word, `error` is set and the caller just returns
        // false.
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--quiet") {
            out.quiet = true;
        } else if (a == "--window") {
            out.window = true;
        } else if (a == "--store") {
            const std::string* v = value("--store");
            if (!v) return false;
            if (v->empty()) {
                error = "--store needs a file path";
                return false;
            }
            out.run.storePath = *v;
        } else if (a == "--seed") {
            const std::string* v = value("--seed");
            if (!v) return false;
            // parseInteger yields a signed 64-bit number, which is why the top of the range is
            // 9223372036854775807 although the seed field is unsigned. "-1" parses, so the sign
            // needs its own test; without it the cast would turn -1 into a huge seed.
            auto n = parseInteger(*v);
            if (!n || *n < 0) {
                error = "--seed takes a whole number from 0 to 9223372036854775807, not " +
                        quoteValue(*v);
                return false;
            }
            out.run.seed = static_cast<std::uint64_t>(*n);
        } else if (a == "--settings") {
            const std::string* v = value("--settings");
            if (!v) return false;
            // An empty settingsPath means "no settings file" to settingsFileErrors, so an empty
            // word let through here would pass as if the option had not been given.
            if (v->empty()) {
                error = "--settings needs a file path";
                return false;
            }
            // Only stored here; whether the file can be read is checked when the run starts.
            out.run.settingsPath = *v;
        } else if (a.size() > 1 && a[0] == '-') {
            // The size test lets a lone "-" through to the script list, as it does an empty word.
            error = "unknown option " + quoteValue(a) + " (see groundworks run --help)";
            return false;
        } else {
            out.scripts.push_back(a);
        }
    }
    // Help needs no script, so this test waits until every word has been read and the flag is
    // known.
    if (!out.help && out.scripts.empty()) {
        error = "no script given (see groundworks run --help)";
        return false;
    }
    return true;
}

namespace {

// The returned printer keeps the FILE pointer, not the stream itself, so `out` must stay open for
// as long as the printer is used.
Transcript::Printer printerFor(std::FILE* out, bool quiet) {
    return [out, quiet](const std::string& line, bool expectation) {
        if (quiet && !expectation) return;
        // Writes by length, so a NUL byte inside a line doesn't cut it short.
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        // Line by line, so a run that crashes still shows everything up to the crash.
        std::fflush(out);
    };
}

struct Totals {
    int passed = 0;
    int failed = 0;
};

// Runs one script in a child process; the child reports its counts through a pipe.
Totals runIsolated(const Script& script, const GameHooks& hooks, const CliOptions& options,
                   std::FILE* out, std::FILE* err) {
    // Bytes still buffered at the fork would exist in both processes and be written twice, once by
    // each. Both streams are therefore emptied first.
    std::fflush(out);
    std::fflush(err);
    int fds[2];
    if (pipe(fds) != 0) {
        // Without a pipe the child could not report, so the script runs in this process instead:
        // the results are the same, but a crash would now end the whole command.
        RunResult r = runScript(script, hooks, options.run, printerFor(out, options.quiet));
        return {r.passed, r.failed};
    }
    // Taken before the fork, so the child holds the right id even if the parent has ended by the
    // time the child gets to run.
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        // The fork failed and there is no one to talk to: both ends are closed, so that they don't
        // leak for each script of a long list, and the script runs in this process.
        close(fds[0]);
        close(fds[1]);
        RunResult r = runScript(script, hooks, options.run, printerFor(out, options.quiet));
        return {r.passed, r.failed};
    }
    if (pid == 0) {
        endWithParent(parent);
        close(fds[0]);
        RunResult r = runScript(script, hooks, options.run, printerFor(out, options.quiet));
        // _exit below doesn't flush stdio, so anything left in the buffers would be lost. Flushing
        // before the counts are sent also means the transcript is out by the time the parent
        // prints its next line.
        std::fflush(out);
        std::fflush(err);
        int counts[2] = {r.passed, r.failed};
        // Two ints in the machine's own layout are enough, since both ends are the same program. A
        // short or failed write becomes exit status 3, which the parent treats as a run without
        // results.
        ssize_t n = write(fds[1], counts, sizeof counts);
        close(fds[1]);
        // _exit rather than exit: the child is a copy of the parent and must not run the exit
        // handlers and static destructors that belong to the parent.
        _exit(n == static_cast<ssize_t>(sizeof counts) ? 0 : 3);
    }
    // The parent has to drop its own copy of the write end. Otherwise, after a child that crashed,
    // the read below would wait for an end of file that never comes.
    close(fds[1]);
    int counts[2] = {0, 0};
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so the loop collects until both ints are
    // there. A signal just repeats the read; end of file, which is what a crashed child leaves, or
    // a real error ends the loop with `got` short.
    while (got < sizeof counts) {
        ssize_t n = read(fds[0], reinterpret_cast<char*>(counts) + got, sizeof counts - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    // Repeated when a signal interrupts it; the child must be collected here, or it would remain
    // as a zombie while the next scripts run.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Both signs are needed: all the bytes arrived and the child ended normally with status 0.
    if (got == sizeof counts && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {counts[0], counts[1]};
    std::string why = WIFSIGNALED(status)
                          ? "the run crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                          : "the run ended without reporting its results";
    std::string line = "expect FAIL " + escapeControlBytes(script.file) + ":0: " + why;
    std::fprintf(out, "%s\n", line.c_str());
    // A child that crashed in mid-run has sent nothing, so this gives 0 passed and 1 failed,
    // whatever its transcript showed before the crash.
    return {counts[0], counts[1] + 1};
}

// A settings file the run names must be there: the game would quietly use its defaults.
std::vector<ScriptError> settingsFileErrors(const CliOptions& options) {
    const std::string& path = options.run.settingsPath;
    if (path.empty()) return {};
    // The error_code form makes a missing path a plain false instead of an exception. The type
    // test turns away folders, and opening the file shows that it can be read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || !std::ifstream(path))
        return {{path, 0, "cannot read the settings file"}};
    return {};
}

int finish(Totals t, std::FILE* out) {
    std::fprintf(out, "%s\n", summaryLine(t.passed, t.failed).c_str());
    std::fflush(out);
    // A run without expectations has no failures and so counts as success: "0 passed, 0 failed"
    // goes with status 0.
    return t.failed > 0 ? kSomeFailed : kAllHeld;
}

int reportErrors(const std::vector<ScriptError>& errors, std::FILE* out, std::FILE* err) {
    for (const auto& e : errors) std::fprintf(err, "%s\n", e.text().c_str());
    std::fflush(err);
    // Nothing has run at this point, but the summary is still printed, so that a program reading
    // `out` finds it as the last line here too.
    std::fprintf(out, "%s\n", summaryLine(0, 0).c_str());
    std::fflush(out);
    return kScriptError;
}

}  // namespace

int runScripts(const CliOptions& options, const GameHooks& hooks, std::FILE* out, std::FILE* err,
               bool isolate) {
    std::vector<ScriptError> errors = settingsFileErrors(options);
    std::vector<Script> scripts = loadScripts(options.scripts, hooks, errors);
    // Comes before the first game, so a typo in the last script costs no time spent on the earlier
    // ones.
    if (!errors.empty()) return reportErrors(errors, out, err);
    Totals total;
    // Every script is a game of its own; a child process only guards against a crash.
    for (const Script& s : scripts) {
        Totals t;
        if (isolate) {
            t = runIsolated(s, hooks, options, out, err);
        } else {
            RunResult r = runScript(s, hooks, options.run, printerFor(out, options.quiet));
            t = {r.passed, r.failed};
        }
        // For example, scripts ending with 3 passed, 0 failed and 2 passed, 1 failed add up to 5
        // and 1, which finish turns into status 1.
        total.passed += t.passed;
        total.failed += t.failed;
    }
    return finish(total, out);
}

int runScriptText(const std::string& text, const std::string& name, const CliOptions& options,
                  const GameHooks& hooks, std::FILE* out, std::FILE* err) {
    // Takes the steps of runScripts for a single script, but in the calling process, so a crash
    // isn't caught. The names in options.scripts are ignored; `name` is what the errors show as
    // the file.
    std::vector<ScriptError> errors = settingsFileErrors(options);
    Script s = loadScriptText(text, name, hooks, errors);
    if (!errors.empty()) return reportErrors(errors, out, err);
    RunResult r = runScript(s, hooks, options.run, printerFor(out, options.quiet));
    return finish({r.passed, r.failed}, out);
}

}  // namespace gw::scenario
