// Where a JSON text stops parsing and why, named the way the readers of our data files name an
// entry (`levels[0].checkpoints[2][1]`), so a damaged file gets one line that says where it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

}  // namespace gw
