// Reads the words of one line: counts, numbers, yes/no, selectors, positions and checks, each
// with the one-line message a bad word gets.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "harness/scenario_parser.h"

namespace gw::scenario {

// The longest a script waits in one command, in seconds: S seconds in frames of the shortest
// frame time stay countable.
inline constexpr double kMaxWaitSeconds = 100000;

class LineParser {
public:
    explicit LineParser(const std::vector<Word>& words) : w(words) {}

    const std::vector<Word>& w;  // w[0] is the command's word
    std::string error;           // the first problem found

    // The words after the command's word.
    std::size_t count() const { return w.size() - 1; }

    bool failWith(std::string msg);
    bool arity(std::size_t min, std::size_t max, std::string_view usage);
    bool integer(std::size_t i, long long min, long long max, long long& out, const char* what);
    bool number(std::size_t i, double& out, const char* what, double min = -1e30,
                double max = 1e30);
    bool numberF(std::size_t i, float& out, const char* what);
    bool yesNo(std::size_t i, bool& out);
    bool selector(std::size_t i, Selector& out);
    bool qualified(std::size_t i, std::string& out, const char* what);
    bool sceneRef(std::size_t i, SceneRef& out);
    // POS: `X Y` or `rel DX DY`, starting at word i; the default is the widget's centre.
    bool position(std::size_t i, std::optional<Position>& out);
    bool floats(std::size_t from, std::size_t n, std::vector<float>& out,
                std::initializer_list<const char*> names);

    // The check that starts at word `from` (its name: "store", "active", ...), for `lead`
    // (`expect` or `until`).
    bool check(std::size_t from, Check& c, const char* lead);
};

// Reads the words of one check: indexes count from the first word after the check's name.
class CheckParser {
public:
    CheckParser(LineParser& line, std::size_t from, const char* lead)
        : p(line), lead_(lead), from_(from) {}

    LineParser& p;

    // The words after the check's name.
    std::size_t count() const { return p.w.size() - from_ - 1; }
    const Word& word(std::size_t i) const { return p.w[at(i)]; }
    // Word i to the end.
    std::vector<Word> rest(std::size_t i) const;

    bool failWith(std::string msg) { return p.failWith(std::move(msg)); }
    // The count of words against the check's usage.
    bool need(std::size_t min, std::size_t max, std::string_view usage);
    bool selector(std::size_t i, Selector& out) { return p.selector(at(i), out); }
    bool yesNo(std::size_t i, bool& out) { return p.yesNo(at(i), out); }
    bool sceneRef(std::size_t i, SceneRef& out) { return p.sceneRef(at(i), out); }
    bool qualified(std::size_t i, std::string& out, const char* what) {
        return p.qualified(at(i), out, what);
    }
    bool numberF(std::size_t i, float& out, const char* what) {
        return p.numberF(at(i), out, what);
    }
    bool integer(std::size_t i, long long min, long long max, long long& out, const char* what) {
        return p.integer(at(i), min, max, out, what);
    }
    bool floats(std::size_t i, std::size_t n, std::vector<float>& out,
                std::initializer_list<const char*> names) {
        return p.floats(at(i), n, out, names);
    }
    // An optional TOLERANCE at word i, when there is one.
    bool tolerance(std::size_t i, std::optional<float>& out);

private:
    std::size_t at(std::size_t i) const { return from_ + 1 + i; }
    std::string lead_;
    std::size_t from_;
};

// A check of one object: SEL, then `count` numbers, then an optional TOLERANCE.
bool objectNumbers(CheckParser& p, CheckArgs& out, std::size_t count,
                   std::initializer_list<const char*> names);

// An ad format as scripts name it; false with the parser's error set.
bool adFormat(LineParser& p, const std::string& format);

}  // namespace gw::scenario
