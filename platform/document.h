// Reading a JSON data file without the JSON library: a parsed document and read-only views of
// its values, so the game's data readers never see a third-party type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json_problem.h"

namespace gw {

// One value of a document; valid while the document that made it lives. Reading a value as a
// kind it is not gives the empty value of that kind (0, "", no items), never undefined results.
class DocNode {
public:
    bool isNumber() const;
    // A whole number, written with or without a sign (`3`, `-3`; not `3.0`).
    bool isInteger() const;
    // A whole number written without a minus sign.
    bool isUnsigned() const;
    bool isString() const;
    bool isArray() const;
    bool isObject() const;
    bool isBool() const;

    double number() const;
    long long integer() const;  // an unsigned number beyond its range wraps, as a cast would
    std::uint64_t unsignedInteger() const;
    std::string string() const;
    bool boolean() const;

    // The items of an array or the members of an object; 0 for anything else.
    std::size_t size() const;
    // An array's item; a null value past its end or when this is no array.
    DocNode operator[](std::size_t index) const;
    // An object's member; a null value when it has none of that name or this is no object.
    DocNode operator[](std::string_view key) const;
    bool has(std::string_view key) const;
    // The names of an object's members, in the document's order; none for anything else.
    std::vector<std::string> keys() const;

private:
    friend class JsonDocument;
    explicit DocNode(const void* value) : value_(value) {}
    const void* value_;  // a value of the JSON library's tree, owned by the document
};

class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    // Parses `text`. On failure the document is empty and `problem()` says where and why (its
    // line, the entry being read, a number beyond what a double holds).
    bool parse(std::string_view text);
    const JsonProblem& problem() const { return problem_; }
    // The top value (null before a successful parse).
    DocNode root() const;

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
    JsonProblem problem_;
};

}  // namespace gw
