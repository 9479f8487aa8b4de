// Locating the first refusal of the JSON parser: a SAX pass that keeps the path to the value
// being read, so the error names an entry and not only a byte offset.
#include "platform/json_problem.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace gw {
namespace {

using nlohmann::json;

class PathTracker final : public nlohmann::json_sax<json> {
public:
    explicit PathTracker(JsonProblem& out) : out_(out) {}

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        levels_.push_back({false, 0, {}, false});
        return true;
    }
    bool key(string_t& key) override {
        levels_.back().key = key;
        levels_.back().keyed = true;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        levels_.push_back({true, 0, {}, false});
        return true;
    }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        out_.found = true;
        out_.byte = position;
        out_.numberOutOfRange = error.id == 406;
        out_.entry = path();
        return false;
    }

private:
    struct Level {
        bool array;
        std::size_t index;  // of the array's next value
        std::string key;    // of the object's current value
        bool keyed;         // an object before its first key has no current value
    };

    bool value() {
        if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
        return true;
    }
    bool close() {
        levels_.pop_back();
        return value();
    }

    std::string path() const {
        std::string out;
        for (const Level& l : levels_) {
            if (l.array) {
                out += "[" + std::to_string(l.index) + "]";
            } else if (l.keyed) {
                if (!out.empty()) out += '.';
                out += l.key;
            }
        }
        return out;
    }

    JsonProblem& out_;
    std::vector<Level> levels_;
};

}  // namespace

JsonProblem findJsonProblem(std::string_view text) {
    JsonProblem problem;
    PathTracker tracker(problem);
    json::sax_parse(text.begin(), text.end(), &tracker);
    if (problem.found) {
        // The parser counts bytes from 1 and points at the character it stopped on.
        const std::size_t end = std::min(text.size(), problem.byte == 0 ? 0 : problem.byte - 1);
        problem.line =
            1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + end, '\n'));
    }
    return problem;
}

}  // namespace gw
