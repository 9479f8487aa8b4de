// Reading the words of a line and of a check.
#include "harness/commands/line_parser.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "harness/commands/check_table.h"
#include "harness/commands/command_table.h"
#include "platform/numbers.h"

namespace gw::scenario {

namespace {

// Prints whole values without a fraction, so 3600.0 becomes "3600", while 0.5 goes through
// formatShortest. The 1e15 bound keeps the cast within the range of long long.
std::string shortNumber(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return gw::formatShortest(v);
}

// adFormat's message spells these names out again, so a new format has to be added in both places.
const char* const kAdFormats[] = {"interstitial", "rewarded", "appopen", "banner", "mrec"};

}  // namespace

// Keeps the first error and ignores later ones, so the message closest to the cause survives when
// callers up the chain fail as well. The result is false every time, which lets a caller report
// and return in one statement.
bool LineParser::failWith(std::string msg) {
    if (error.empty()) error = std::move(msg);
    return false;
}

bool LineParser::arity(std::size_t min, std::size_t max, std::string_view usage) {
    std::size_t n = count();
    if (n < min || n > max) return failWith(countError(usage, n));
    return true;
}

// Both bounds are allowed. `out` is written only on success, so a caller's default survives a bad
// word.
bool LineParser::integer(std::size_t i, long long min, long long max, long long& out,
                         const char* what) {
    auto v = parseInteger(w[i].text);
    if (!v || *v < min || *v > max)
        return failWith(std::string(what) + " must be a whole number from " + std::to_string(min) +
                        " to " + std::to_string(max) + ", not \"" + w[i].text + "\"");
    out = *v;
    return true;
}

bool LineParser::number(std::size_t i, double& out, const char* what, double min, double max) {
    auto v = parseNumber(w[i].text);
    if (!v || *v < min || *v > max) {
        std::string range;
        // Limits of 1e30 and beyond stand for "no limit" and are kept out of the message. With min
        // 0 and max 10 it says " from 0 to 10"; with min 0 and no upper limit, " of at least 0".
        if (min > -1e30 && max < 1e30)
            range = " from " + shortNumber(min) + " to " + shortNumber(max);
        else if (min > -1e30)
            range = " of at least " + shortNumber(min);
        return failWith(std::string(what) + " must be a number" + range + ", not \"" + w[i].text +
                        "\"");
    }
    out = *v;
    return true;
}

// Checks only that the word is a number; a command with a range tests it afterwards.
bool LineParser::numberF(std::size_t i, float& out, const char* what) {
    auto v = parseFloat(w[i].text);
    if (!v) return failWith(std::string(what) + " must be a number, not \"" + w[i].text + "\"");
    out = *v;
    return true;
}

bool LineParser::yesNo(std::size_t i, bool& out) {
    auto v = parseYesNo(w[i].text);
    if (!v) return failWith("expected yes or no, not \"" + w[i].text + "\"");
    out = *v;
    return true;
}

bool LineParser::selector(std::size_t i, Selector& out) {
    std::string e;
    auto s = parseSelector(w[i].text, e);
    if (!s) return failWith(e);
    out = *s;
    return true;
}

// Accepts exactly one dot with text on both sides: "Door.open" passes, while ".open", "Door." and
// "A.b.c" fail. Whether such a class or field exists is not looked at here.
bool LineParser::qualified(std::size_t i, std::string& out, const char* what) {
    const std::string& t = w[i].text;
    auto dot = t.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == t.size() ||
        t.find('.', dot + 1) != std::string::npos)
        return failWith(std::string("expected ") + what + ", not \"" + t + "\"");
    out = t;
    return true;
}

// A word that reads as an integer is always taken as a scene number, and a bad one such as 2000000
// is an error rather than a name. Only one of index and name gets set.
bool LineParser::sceneRef(std::size_t i, SceneRef& out) {
    if (auto v = parseInteger(w[i].text)) {
        if (*v < 0 || *v > 1000000) return failWith("bad scene number \"" + w[i].text + "\"");
        out.index = static_cast<int>(*v);
    } else {
        out.name = w[i].text;
    }
    return true;
}

// Reads an optional position that must be the last thing on the line. With no words left it
// succeeds and leaves `out` empty. `i` must not exceed w.size(), since the unsigned subtraction
// would wrap round.
bool LineParser::position(std::size_t i, std::optional<Position>& out) {
    std::size_t left = w.size() - i;
    if (left == 0) return true;
    Position p;
    std::size_t at = i;
    if (w[i].text == "rel") {
        if (left != 3) return failWith("expected POS as \"X Y\" or \"rel DX DY\"");
        // For `rel 5 -3` three words are left and the numbers start one further on; Position is
        // relative by default, so only the other branch changes the flag.
        at = i + 1;
    } else {
        if (left != 2) return failWith("expected POS as \"X Y\" or \"rel DX DY\"");
        p.relative = false;
    }
    if (!numberF(at, p.x, "X") || !numberF(at + 1, p.y, "Y")) return false;
    out = p;
    return true;
}

// Appends to `out` without clearing it, and stops at the first bad word with the earlier numbers
// already added.
bool LineParser::floats(std::size_t from, std::size_t n, std::vector<float>& out,
                        std::initializer_list<const char*> names) {
    auto name = names.begin();
    for (std::size_t i = 0; i < n; ++i, ++name) {
        float v = 0;
        if (!numberF(from + i, v, name != names.end() ? *name : "a number")) return false;
        out.push_back(v);
    }
    return true;
}

bool adFormat(LineParser& p, const std::string& format) {
    for (const char* f : kAdFormats)
        if (format == f) return true;
    return p.failWith("ad format must be interstitial, rewarded, appopen, banner or mrec, not \"" +
                      format + "\"");
}

// Looks up the check's name at `from`, then lets the check's own parse function read the words
// behind it. The count is tested before that function runs, so it may index its required words
// directly.
bool LineParser::check(std::size_t from, Check& c, const char* lead) {
    if (w.size() <= from) return failWith(std::string(lead) + ": which check?");
    const CheckSpec* spec = findCheck(w[from].text);
    if (!spec) return failWith("unknown check \"" + w[from].text + "\"");
    CheckParser words(*this, from, lead);
    if (!words.need(spec->minArgs, spec->maxArgs, spec->usage) || !spec->parse(words, c.args))
        return false;
    // Set last, so a check that failed to read does not get its spec from here.
    c.spec = spec;
    return true;
}

// at(i) turns an index among the check's words into one in the whole line; the result is a copy
// and keeps each word's quoted flag.
std::vector<Word> CheckParser::rest(std::size_t i) const {
    return {p.w.begin() + static_cast<long>(at(i)), p.w.end()};
}

// Counts only the words after the check's name, and puts the lead (`expect` or `until`) before the
// usage, so the message shows the line as it should be written.
bool CheckParser::need(std::size_t min, std::size_t max, std::string_view usage) {
    const std::size_t n = count();
    if (n < min || n > max)
        return failWith("expected \"" + lead_ + " " + std::string(usage) + "\", got " +
                        std::to_string(n) + (n == 1 ? " argument" : " arguments") + " after \"" +
                        p.w[from_].text + "\"");
    return true;
}

// Shared reader for checks of the form object, numbers, optional tolerance. With a count of 3 the
// object is word 0, the numbers are words 1 to 3 and the tolerance, if given, is word 4.
bool objectNumbers(CheckParser& p, CheckArgs& out, std::size_t count,
                   std::initializer_list<const char*> names) {
    ObjectNumbersCheck a;
    if (!p.selector(0, a.object) || !p.floats(1, count, a.numbers, names) ||
        !p.tolerance(1 + count, a.tolerance))
        return false;
    out = std::move(a);
    return true;
}

// A missing tolerance is no error: `out` stays empty, which keeps "none given" distinct from an
// explicit 0, and 0 is allowed.
bool CheckParser::tolerance(std::size_t i, std::optional<float>& out) {
    if (i >= count()) return true;
    float t = 0;
    if (!numberF(i, t, "TOLERANCE")) return false;
    if (t < 0) return failWith("TOLERANCE must not be negative");
    out = t;
    return true;
}

}  // namespace gw::scenario
