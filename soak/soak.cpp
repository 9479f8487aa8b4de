// The soak run: hundreds of level plays, career and rain, one after the other in one process,
// each in a fresh headless game as `groundworks run` gives it, with the process's resident memory
// sampled after every play. It fails when the memory after the warm-up grows beyond a small
// bound (what a play leaves behind adds up), or when a play's expectations stop holding (what a
// play leaves behind changes the next).
//
//   soak_levels SCENARIO_DIR [ROUNDS]
//
// plays every level_*.scn of SCENARIO_DIR, ROUNDS times over (default 25: 500 plays).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/scenario_runner.h"
#include "hooks/game_hooks.h"

namespace {

namespace sc = gw::scenario;
namespace fs = std::filesystem;

// Plays before the baseline sample: the first loads fill caches and pools that stay.
constexpr int kWarmUpPlays = 40;
// Growth allowed from the baseline to the largest later sample.
constexpr long kMaxGrowthKiB = 8 * 1024;

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

std::vector<fs::path> levelScripts(const fs::path& dir) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("level_") && name.ends_with(".scn")) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: soak_levels SCENARIO_DIR [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 25;
    const std::vector<fs::path> scripts = levelScripts(argv[1]);
    if (scripts.empty()) {
        std::fprintf(stderr, "soak: no level_*.scn scripts in %s\n", argv[1]);
        return 2;
    }
    int rainScripts = 0;
    std::vector<std::string> paths;
    for (const auto& path : scripts) {
        paths.push_back(path.string());
        rainScripts += path.filename().string().find("_rain") != std::string::npos ? 1 : 0;
    }
    // Read as `groundworks run` reads them, included files and all.
    std::vector<sc::ScriptError> errors;
    const std::vector<sc::Script> parsed = sc::loadScripts(paths, gameHooks(), errors);
    if (!errors.empty()) {
        std::fprintf(stderr, "%s\n", errors.front().text().c_str());
        return 2;
    }

    std::vector<long> samples;  // KiB after each play
    int passed = 0;
    int failures = 0;
    std::string firstFailure;
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        for (const sc::Script& script : parsed) {
            sc::RunResult result = sc::runScript(
                script, gameHooks(), {}, [&](const std::string& line, bool expectation) {
                    if (expectation && line.find(" expect FAIL ") != std::string::npos &&
                        failures == 0) {
                        firstFailure = "round " + std::to_string(round + 1) + ": " + line;
                    }
                });
            passed += result.passed;
            failures += result.failed;
            samples.push_back(residentKiB());
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const int plays = static_cast<int>(samples.size());
    if (plays <= kWarmUpPlays) {
        std::fprintf(stderr, "soak: only %d plays; needs more than %d\n", plays, kWarmUpPlays);
        return 2;
    }
    const long first = samples.front();
    const long baseline = samples[kWarmUpPlays];
    const long largest = *std::max_element(samples.begin() + kWarmUpPlays, samples.end());
    const long last = samples.back();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("soak: %d plays (%d level scripts, %d of them rain, x%d rounds) in %.1f s\n", plays,
                static_cast<int>(scripts.size()), rainScripts, rounds, seconds);
    std::printf("soak: expectations %d passed, %d failed\n", passed, failures);
    std::printf(
        "soak: resident KiB: first play %ld, after %d plays %ld, largest later %ld, last %ld, "
        "peak %ld\n",
        first, kWarmUpPlays, baseline, largest, last, usage.ru_maxrss);
    std::printf("soak: growth after the warm-up %ld KiB (bound %ld KiB)\n", largest - baseline,
                kMaxGrowthKiB);
    if (failures > 0) {
        std::printf("soak: FAIL: %d expectations failed; first: %s\n", failures,
                    firstFailure.c_str());
        return 1;
    }
    if (largest - baseline > kMaxGrowthKiB) {
        std::printf("soak: FAIL: resident memory grew by %ld KiB over %d plays\n",
                    largest - baseline, plays - kWarmUpPlays);
        return 1;
    }
    std::printf("soak: ok\n");
    return 0;
}
