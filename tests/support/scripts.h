// Running a scenario script held in a test: parse it against a game's hooks, run it, and read
// its transcript.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/scenario_runner.h"

namespace gwtest {

// Parses `text` (as "t.scn"), expecting no script error, and runs it in a fresh headless game.
inline gw::scenario::RunResult runScriptText(const std::string& text,
                                             const gw::scenario::GameHooks& hooks,
                                             const gw::scenario::RunOptions& options = {}) {
    std::vector<gw::scenario::ScriptError> errors;
    gw::scenario::Script s = gw::scenario::loadScriptText(text, "t.scn", hooks, errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].text());
    return gw::scenario::runScript(s, hooks, options);
}

// The transcript as one text, a line each, for failure messages.
inline std::string transcriptText(const gw::scenario::RunResult& r) {
    std::string out;
    for (const auto& l : r.lines) out += l + "\n";
    return out;
}

inline bool hasLine(const gw::scenario::RunResult& r, const std::string& line) {
    return std::find(r.lines.begin(), r.lines.end(), line) != r.lines.end();
}

// Whether some transcript line contains `part`.
inline bool hasPart(const gw::scenario::RunResult& r, const std::string& part) {
    return std::any_of(r.lines.begin(), r.lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace gwtest
