// The groundworks command: `run` plays scenario scripts headless, `demo` is the main job.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameScenes.h"
#include "content/SiteData.h"
#include "core/GameEvent.h"
#include "platform/scenario_cli.h"

namespace {

namespace sc = gw::scenario;

const char* const kHelp =
    "usage: groundworks COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  demo                     the main job: a headless run of the whole-road script,\n"
    "                           printing its transcript\n"
    "  run [OPTIONS] SCRIPT...  run scenario scripts headless and print their transcripts;\n"
    "                           exit status 0 when every expectation held, 1 when any\n"
    "                           failed, 2 for a script error (groundworks run --help tells\n"
    "                           the options and the language, docs/scenarios.md is the\n"
    "                           full reference)\n"
    "  --help                   show this text\n"
    "  --version                show the version\n";

// Without the whole-road script (a packaged build), the demo walks the scene table.
const char* const kDemoScript =
    "# A short walk through the front end.\n"
    "frames 30\n"
    "expect scene Splash\n"
    "scene MainMenu\n"
    "wait 0.5\n"
    "store-int levelno 1\n"
    "scene ModeSelection\n"
    "scene LevelSelection\n"
    "scene Gameplay\n"
    "frames 10\n"
    "expect scene Gameplay\n"
    "expect store levelno 1\n";

sc::GameHooks gameHooks() {
    sc::GameHooks h;
    h.registerScenes = registerGameScenes;
    h.registerClasses = registerGameClasses;
    h.observeBus = [](sc::BusListener l) { BusObserver::onRaise = std::move(l); };
    return h;
}

int demo() {
    sc::CliOptions options;
    std::string wholeRoad = std::string(GW_SOURCE_DIR) + "/tests/scenarios/whole_road.scn";
    if (std::ifstream(wholeRoad)) {
        options.scripts.push_back(wholeRoad);
        return sc::runScripts(options, gameHooks(), stdout, stderr, false);
    }
    return sc::runScriptText(kDemoScript, "demo", options, gameHooks(), stdout, stderr);
}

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
    return sc::runScripts(options, gameHooks(), stdout, stderr, true);
}

}  // namespace

// The level data is read before anything runs: a damaged file stops the game with one line
// naming the file, the entry and what is wrong, instead of a level without its sites.
bool levelDataReadable() {
    SiteDataResult data = loadSiteData(defaultSiteDataPath());
    if (data.ok()) return true;
    std::fprintf(stderr, "groundworks: %s\n", data.error.c_str());
    return false;
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(kHelp, stdout);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::printf("groundworks %s\n", GW_VERSION);
        return 0;
    }
    if (args[0] == "demo") {
        if (args.size() > 1) {
            std::fprintf(stderr, "groundworks demo: takes no arguments\n");
            return 2;
        }
        return levelDataReadable() ? demo() : 2;
    }
    if (args[0] == "run") {
        if (!levelDataReadable()) {
            std::printf("%s\n", sc::summaryLine(0, 0).c_str());
            return sc::kScriptError;
        }
        return run({args.begin() + 1, args.end()});
    }
    std::fprintf(stderr, "groundworks: unknown command \"%s\" (see groundworks --help)\n",
                 args[0].c_str());
    return 2;
}
