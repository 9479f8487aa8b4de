// The checks of `expect` and `until` looked at in a run, and what the checks share: the
// tolerance, matching records since the mark, the object a selector finds.
#pragma once

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/commands/run_context.h"
#include "platform/math.h"
#include "platform/objects.h"

namespace gw::scenario {

// Nullopt when the check holds, else what was found ("found 3").
std::optional<std::string> evaluateCheck(const RunContext& run, const Check& check);

// A number as the messages write it ("found 0.5").
std::string messageNumber(double v);
// Three numbers, "X Y Z".
std::string messageVector(Vec3 v);

// Floats compare within this unless the check takes a tolerance.
inline constexpr double kTolerance = 1e-4;

inline bool near(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance;
}

// Whole words only; a store record's key ends at its `=`, so `store levelno` matches
// `store levelno=4`.
bool startsWithWords(std::string_view details, std::string_view prefix);
// A record's details against words written in a script, as the transcript writes them: words
// match when equal, or, unquoted, when both are numbers within the tolerance.
bool sameWords(const std::vector<Word>& want, std::string_view details);

// Records of `kind` since the mark, for "found" messages (the last few).
std::string recentRecords(const RunContext& run, std::string_view kind,
                          std::string_view prefix = {});
bool anySinceMark(const RunContext& run, std::string_view kind,
                  const std::function<bool(const std::string&)>& match);

// The object a check looks at; else what was found instead.
std::optional<std::string> objectFor(const RunContext& run, const Selector& s, GameObject*& o);

template <class C>
std::optional<std::string> componentOf(GameObject& o, C*& out, const char* name) {
    out = o.getComponent<C>();
    if (!out) return "found " + o.path() + " has no " + name;
    return std::nullopt;
}

}  // namespace gw::scenario
