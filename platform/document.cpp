// The JSON data-file reader: the JSON library's tree behind the engine's own views of it.
#include "platform/document.h"

#include <nlohmann/json.hpp>

namespace gw {
namespace {

using nlohmann::json;

// DocNode keeps its value as a bare `const void*` so the header need not name the JSON type. The
// cast holds because nodes are only made from a value in a document's tree or from `kNothing`.
const json& of(const void* value) {
    return *static_cast<const json*>(value);
}

// What a document that holds nothing (moved from) shows.
const json kNothing;

}  // namespace

bool DocNode::isNumber() const {
    return of(value_).is_number();
}
bool DocNode::isInteger() const {
    // The library counts unsigned numbers as integers too, so `3` passes this and isUnsigned, `-3`
    // only this one, and `3.0` neither.
    return of(value_).is_number_integer();
}
bool DocNode::isUnsigned() const {
    return of(value_).is_number_unsigned();
}
bool DocNode::isString() const {
    return of(value_).is_string();
}
bool DocNode::isArray() const {
    return of(value_).is_array();
}
bool DocNode::isObject() const {
    return of(value_).is_object();
}

double DocNode::number() const {
    // The library's `get` throws on a value of another kind, so the kind is checked first.
    return isNumber() ? of(value_).get<double>() : 0.0;
}
long long DocNode::integer() const {
    return isNumber() ? of(value_).get<long long>() : 0;
}
std::uint64_t DocNode::unsignedInteger() const {
    // A negative number wraps: `-1` reads as 18446744073709551615.
    return isNumber() ? of(value_).get<std::uint64_t>() : 0;
}
bool DocNode::isBool() const {
    return of(value_).is_boolean();
}
bool DocNode::boolean() const {
    return isBool() && of(value_).get<bool>();
}
std::string DocNode::string() const {
    return isString() ? of(value_).get<std::string>() : std::string();
}

std::size_t DocNode::size() const {
    const json& j = of(value_);
    // The library gives a string or a number the size 1, so only containers are asked.
    return j.is_array() || j.is_object() ? j.size() : 0;
}

DocNode DocNode::operator[](std::size_t index) const {
    const json& j = of(value_);
    if (!j.is_array() || index >= j.size()) return DocNode(&kNothing);
    return DocNode(&j[index]);
}

DocNode DocNode::operator[](std::string_view key) const {
    const json& j = of(value_);
    if (!j.is_object()) return DocNode(&kNothing);
    auto it = j.find(std::string(key));
    // A miss yields a view of `kNothing`, so chained lookups such as `root()["a"]["b"]` need no
    // checks in between.
    return DocNode(it == j.end() ? &kNothing : &*it);
}

bool DocNode::has(std::string_view key) const {
    const json& j = of(value_);
    // True also for a member whose value is null, which the lookup alone can't tell from a missing
    // one.
    return j.is_object() && j.contains(std::string(key));
}

std::vector<std::string> DocNode::keys() const {
    const json& j = of(value_);
    std::vector<std::string> names;
    if (!j.is_object()) return names;
    for (auto it = j.begin(); it != j.end(); ++it) names.push_back(it.key());
    return names;
}

struct JsonDocument::Tree {
    json root;
};

JsonDocument::JsonDocument() : tree_(std::make_unique<Tree>()) {}
// Defaulted here, where Tree is complete, as `unique_ptr` needs that to delete it.
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

bool JsonDocument::parse(std::string_view text) {
    // A moved-from document has no tree; parsing makes it usable again.
    if (!tree_) tree_ = std::make_unique<Tree>();
    // Without exceptions: a refused text parses to the "discarded" value.
    json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        tree_->root = nullptr;
        problem_ = findJsonProblem(text);
        return false;
    }
    // Replaces the old values, so views of items or members taken before this parse must not be
    // used afterwards.
    tree_->root = std::move(parsed);
    problem_ = {};
    return true;
}

DocNode JsonDocument::root() const {
    return DocNode(tree_ ? &tree_->root : &kNothing);
}

}  // namespace gw
