// The groundworks command: `play` opens the game in a window, `run` plays scenario scripts
// headless (or shown in a window), `demo` is the main job.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/live_play.h"
#include "app/play.h"
#include "autopilot/Autopilot.h"
#include "content/GameLevels.h"
#include "content/SiteData.h"
#include "harness/scenario_cli.h"
#include "hooks/game_hooks.h"
#include "platform/data_paths.h"
#include "platform/escape.h"

// GW_BUILD_COMMIT, written by the build.
#include "gw_build_commit.h"

namespace {

namespace sc = gw::scenario;

// Turns the command line into one of three commands and its result into the process's exit status.
// main picks the command by its first argument and, for each of the three, has the data folder and
// the level data checked before handing over the remaining arguments. The scripted paths, demo
// without arguments and run, meet in sc::runScripts with the same hooks, while demo --autopilot
// builds a list of levels and modes and gives it to the operator. Errors go to stderr and results
// to stdout, and bad arguments or missing data give 2.
const char* const kHelp =
    "usage: groundworks COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  play [OPTIONS]           open the game in a window (groundworks play --help tells\n"
    "                           the options); play --autopilot is the operator's attract\n"
    "                           mode in the window; --record writes the run (the\n"
    "                           operator's, yours, or both) as a script for run\n"
    "  demo                     the main job: a headless run of the whole-road script,\n"
    "                           printing its transcript\n"
    "  demo --autopilot [--level N] [--mode career|rain] [--all] [--jobs N] [--record FILE]\n"
    "                           the operator plays levels headless through the player's\n"
    "                           controls and prints, per level, won or lost, the game time,\n"
    "                           the attempts and, when won, the stars and the time of the\n"
    "                           result dialog; --all plays every level in both modes;\n"
    "                           --jobs plays N runs at a time; --record writes a single\n"
    "                           run's inputs as a script for run\n"
    "  run [OPTIONS] SCRIPT...  run scenario scripts headless and print their transcripts;\n"
    "                           exit status 0 when every expectation held, 1 when any\n"
    "                           failed, 2 for a script error (groundworks run --help tells\n"
    "                           the options and the language, docs/scenarios.md is the\n"
    "                           full reference)\n"
    "  --help                   show this text\n"
    "  --version                show the version\n"
    "\n"
    "environment:\n"
    "  GROUNDWORKS_DATA_DIR     the folder holding the game's data (levels.json); by\n"
    "                           default it is found beside the program or under its\n"
    "                           install prefix (share/groundworks)\n"
    "\n"
    "The player's progress, settings and analytics record are kept under the XDG data,\n"
    "config and state folders (see groundworks(6)).\n";

// The game's hooks with the player's devices, which `device` lines reach.
sc::GameHooks hooksWithDevices() {
    // Works on a local set of hooks built anew for each call, so demo and run both get the devices
    // without sharing state here.
    sc::GameHooks h = gameHooks();
    h.devices = playerDevices();
    return h;
}

// The whole-road script ships in the data folder beside the level data.
int demo(const std::string& dataDir) {
    sc::CliOptions options;
    // The path is formed from the folder readableDataDir returned, so the caller must have ruled
    // out an empty one; otherwise this would point at the file system's root.
    options.scripts.push_back(dataDir + "/whole_road.scn");
    return sc::runScripts(options, hooksWithDevices(), stdout, stderr, false);
}

// `demo --autopilot ...`: 0 when every run was won, 1 when one was lost, 2 for bad arguments.
int autopilotDemo(const std::vector<std::string>& args) {
    // Levels and modes gather in the order given, and a repeated option adds another entry instead
    // of replacing the last. Both stay empty when not given, which is how the defaults after the
    // loop tell that they have to step in.
    std::vector<int> levels;
    std::vector<autopilot::Mode> modes;
    bool all = false;
    int jobs = 1;
    std::string record;
    auto bad = [](const std::string& why) {
        std::fprintf(stderr, "groundworks demo: %s\n", why.c_str());
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves the loop's index past it, so
        // that it isn't then read as an option itself. At the end of the list it returns false and
        // leaves `out` untouched.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // Fresh for each option, so after a missing value it is empty and not left over from an
        // earlier option; the message for --mode relies on this.
        std::string v;
        if (a == "--autopilot") {
            // main passes the arguments on from --autopilot itself, so the word turns up here and
            // has to be accepted.
            continue;
        } else if (a == "--all") {
            all = true;
        } else if (a == "--level") {
            const std::string last = std::to_string(gameLevelTable().count());
            if (!value(v)) return bad("--level needs a level number (1 to " + last + ")");
            auto n = sc::parseInteger(v);
            // The range is checked on the parsed number before the cast to int, so a huge value is
            // refused and not cut down to a valid-looking level.
            if (!n || *n < 1 || *n > gameLevelTable().count())
                return bad("--level takes a level number from 1 to " + last + ", not " +
                           gw::quoteValue(v));
            levels.push_back(static_cast<int>(*n));
        } else if (a == "--mode") {
            autopilot::Mode m;
            if (!value(v) || !autopilot::parseMode(v, m))
                return bad("--mode takes career or rain" +
                           (v.empty() ? "" : ", not " + gw::quoteValue(v)));
            modes.push_back(m);
        } else if (a == "--jobs") {
            if (!value(v)) return bad("--jobs needs a number of runs at a time (1 to 64)");
            auto n = sc::parseInteger(v);
            if (!n || *n < 1 || *n > 64)
                return bad("--jobs takes a number from 1 to 64, not " + gw::quoteValue(v));
            jobs = static_cast<int>(*n);
        } else if (a == "--record") {
            if (!value(record) || record.empty()) return bad("--record needs a file path");
        } else {
            return bad("unknown option " + gw::quoteValue(a) + " (see groundworks --help)");
        }
    }
    // An explicit --level wins over --all for the levels, but --all still widens the modes below:
    // `--all --level 3` plays level 3 twice, once in each mode. With neither option, only level 1
    // is played.
    if (levels.empty()) {
        if (all)
            for (int n = 1; n <= gameLevelTable().count(); ++n) levels.push_back(n);
        else
            levels.push_back(1);
    }
    if (modes.empty()) {
        modes.push_back(autopilot::Mode::Career);
        if (all) modes.push_back(autopilot::Mode::Rain);
    }
    // Tested after the defaults are filled in, because they decide the count. `--level 2 --record
    // f` is 1 x 1 and passes; adding --all makes it 1 x 2 and is refused, since one file holds one
    // run.
    if (!record.empty() && levels.size() * modes.size() != 1)
        return bad("--record takes a single run: give one --level and one --mode");

    // Every mode is paired with every level, mode by mode: levels 1 and 2 in both modes give
    // career 1, career 2, rain 1, rain 2.
    std::vector<autopilot::Run> runs;
    for (autopilot::Mode m : modes)
        for (int level : levels) runs.push_back({level, m});
    int won = 0, lost = 0;
    double gameTime = 0;
    auto began = std::chrono::steady_clock::now();
    // Called with a finished run, by the recorded path here directly and by playAll as its
    // callback. It prints the result and adds to the totals that the summary and the exit status
    // are made from.
    auto report = [&](const autopilot::Run& r, const autopilot::Outcome& o) {
        std::printf("%s\n", autopilot::resultLine(r, o).c_str());
        // Flushed at each result, so progress shows at once even when stdout is a pipe or a file
        // and would otherwise be held in a buffer.
        std::fflush(stdout);
        (o.won ? won : lost)++;
        gameTime += o.gameTime;
    };
    bool recordFailed = false;
    if (!record.empty()) {
        const autopilot::Outcome o = autopilot::playRecorded(runs.front(), record);
        report(runs.front(), o);
        // A recording that failed doesn't alter the won or lost count, but it is remembered so
        // that the command still ends with 1 after a won level.
        if (!o.recordError.empty()) {
            std::fprintf(stderr, "groundworks demo: %s\n", o.recordError.c_str());
            recordFailed = true;
        }
    } else
        autopilot::playAll(runs, jobs, report);
    // Measured on the steady clock, which changes to the system's time don't disturb. The summary
    // divides the summed game time by it: 1200 s played in 10 s shows as 120x, and a zero reading
    // shows 0x instead of dividing.
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf(
        "%d won, %d lost; %.1f s of game time in %.2f s of wall time (%.0fx), %d at a time\n", won,
        lost, gameTime, wall, wall > 0 ? gameTime / wall : 0.0, jobs);
    return lost == 0 && !recordFailed ? 0 : 1;
}

// Bad arguments still end in a summary line on stdout, with zero counts, while the reason goes to
// stderr. main does the same when the data can't be read.
int run(const std::vector<std::string>& args) {
    sc::CliOptions options;
    std::string error;
    if (!sc::parseRunArguments(args, options, error)) {
        std::fprintf(stderr, "groundworks run: %s\n", error.c_str());
        std::printf("%s\n", sc::summaryLine(0, 0).c_str());
        return sc::kScriptError;
    }
    if (options.help) {
        std::fputs(sc::kRunHelp, stdout);
        return 0;
    }
    // Only --window sets a view; it has to be in the options before runScripts takes them.
    if (options.window) options.run.view = windowView();
    return sc::runScripts(options, hooksWithDevices(), stdout, stderr, true);
}

}  // namespace

// The data folder is found and the level data read before anything runs: a missing folder or
// a damaged file stops the game with one line naming where it looked or what is wrong, instead
// of a level without its sites. Returns the data folder, empty on failure.
std::string readableDataDir() {
    // The two checks build on each other: the folder is located first, and the site data's own
    // error is reported only once a folder was found.
    const gw::DataDirSearch search = gw::locateDataDir();
    if (!search.found()) {
        std::fprintf(stderr, "groundworks: %s\n", search.error().c_str());
        return {};
    }
    const SiteDataResult& data = shippedSiteData();
    if (data.ok()) return search.dir;
    std::fprintf(stderr, "groundworks: %s\n", data.error.c_str());
    return {};
}

// No command at all prints the same help as --help but returns 2, so a script that forgot the
// command sees a failure. Help and the version are answered before the data is looked for, and so
// work without it.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(kHelp, stdout);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        // The version alone when built outside a checkout.
        const std::string commit = GW_BUILD_COMMIT;
        std::printf("groundworks %s%s\n", GW_VERSION,
                    commit.empty() ? "" : (" (commit " + commit + ")").c_str());
        return 0;
    }
    if (args[0] == "demo") {
        if (args.size() > 1) {
            if (args[1] != "--autopilot") {
                std::fprintf(stderr, "groundworks demo: takes no arguments but --autopilot ...\n");
                return 2;
            }
            // The data check comes first in the condition, so the operator's arguments aren't even
            // parsed when the data is missing. The range starts at args[1] and keeps --autopilot.
            return readableDataDir().empty() ? 2 : autopilotDemo({args.begin() + 1, args.end()});
        }
        const std::string dataDir = readableDataDir();
        return dataDir.empty() ? 2 : demo(dataDir);
    }
    if (args[0] == "play") {
        if (readableDataDir().empty()) return 2;
        return play({args.begin() + 1, args.end()});
    }
    if (args[0] == "run") {
        if (readableDataDir().empty()) {
            std::printf("%s\n", sc::summaryLine(0, 0).c_str());
            return sc::kScriptError;
        }
        return run({args.begin() + 1, args.end()});
    }
    std::fprintf(stderr, "groundworks: unknown command %s (see groundworks --help)\n",
                 gw::quoteValue(args[0]).c_str());
    return 2;
}
