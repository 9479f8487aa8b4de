// Locating the first refusal of the JSON parser: a SAX pass that keeps the path to the value
// being read, so the error names an entry and not only a byte offset.
#include "platform/json_problem.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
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

// Walks the text as the parser reads it, counting the line breaks it passed: when the parser
// hands over a key it has read up to the key's closing quote, so the count is the key's line.
class LineCountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    LineCountingIterator(const char* at, std::size_t* lines) : at_(at), lines_(lines) {}
    reference operator*() const { return *at_; }
    LineCountingIterator& operator++() {
        if (*at_ == '\n') ++*lines_;
        ++at_;
        return *this;
    }
    LineCountingIterator operator++(int) {
        LineCountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const LineCountingIterator& other) const { return at_ == other.at_; }

private:
    const char* at_;
    std::size_t* lines_;
};

class DuplicateFinder final : public nlohmann::json_sax<json> {
public:
    DuplicateFinder(const std::size_t& lines, std::vector<JsonDuplicate>& out)
        : lines_(lines), out_(out) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        levels_.push_back({false, {}, {}});
        return true;
    }
    bool key(string_t& key) override {
        Level& level = levels_.back();
        level.key = key;
        if (!level.keys.insert(key).second) out_.push_back({path(), 1 + lines_});
        return true;
    }
    bool end_object() override {
        levels_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        levels_.push_back({true, {}, {}});
        return true;
    }
    bool end_array() override {
        levels_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    struct Level {
        bool array;
        std::string key;  // of the object's current value
        std::set<std::string> keys;
    };

    // Arrays are left out of the path: the settings' groups hold no arrays of objects.
    std::string path() const {
        std::string out;
        for (const Level& l : levels_) {
            if (l.array) continue;
            if (!out.empty()) out += '.';
            out += l.key;
        }
        return out;
    }

    const std::size_t& lines_;
    std::vector<JsonDuplicate>& out_;
    std::vector<Level> levels_;
};

}  // namespace

std::vector<JsonDuplicate> findDuplicateKeys(std::string_view text) {
    std::vector<JsonDuplicate> found;
    std::size_t lines = 0;
    DuplicateFinder finder(lines, found);
    json::sax_parse(LineCountingIterator(text.data(), &lines),
                    LineCountingIterator(text.data() + text.size(), &lines), &finder);
    return found;
}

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
