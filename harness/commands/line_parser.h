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

private:
    // The checks that reach what a player sees; nullopt for a word they do not know.
    std::optional<bool> sceneCheck(std::size_t from, Check& c, const char* lead);
    bool tolerance(std::size_t i, Check& c);
};

// An ad format as scripts name it; false with the parser's error set.
bool adFormat(LineParser& p, const std::string& format);

}  // namespace gw::scenario
