// Where a JSON text stops parsing and why, named the way the readers of our data files name an
// entry (`levels[0].checkpoints[2][1]`), so a damaged file gets one line that says where it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

struct JsonProblem {
    bool found = false;             // false: the text parses
    std::size_t line = 1;           // from 1
    std::size_t byte = 0;           // where the parser stopped, counted from 1
    std::string entry;              // dotted path of the value being read; empty at the top
    bool numberOutOfRange = false;  // a number beyond what a double holds (`1e999`)
};

// Parses `text` once more, only to describe the first thing the JSON library refuses. Called
// after a parse failed; costs one pass over the text.
JsonProblem findJsonProblem(std::string_view text);

// A key given twice in one object: the later value is the one a parse keeps.
struct JsonDuplicate {
    std::string entry;     // dotted path of the key given again (`links.storePage`)
    std::size_t line = 1;  // where it is given again, from 1
};

// Every key given again in its object, in the order of the text. Called on a text that parses.
std::vector<JsonDuplicate> findDuplicateKeys(std::string_view text);

}  // namespace gw
