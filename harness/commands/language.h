// The words of the scenario language that commands share: a line's words, selectors, widget
// positions, scenes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gw::scenario {

// One word of a line. `quoted` words were written in double quotes (they may hold spaces).
struct Word {
    std::string text;
    bool quoted = false;
    friend bool operator==(const Word&, const Word&) = default;
};

enum class SelectorKind { Path, Name, Tag, Comp, Player, Ref };

// `/child-name` (index < 0) or `/#index`.
struct SelectorStep {
    std::string name;
    int index = -1;
    friend bool operator==(const SelectorStep&, const SelectorStep&) = default;
};

struct Selector {
    SelectorKind kind = SelectorKind::Name;
    std::string base;    // path (A/B/C), object name, tag, or class
    std::string field;   // ref: only
    int listIndex = -1;  // ref:Class.field#K
    std::vector<SelectorStep> steps;
    std::string text;  // as written, for messages
    friend bool operator==(const Selector&, const Selector&) = default;
};

// A widget position: screen pixels, or relative to the centre of the widget's rectangle.
struct Position {
    bool relative = true;
    float x = 0, y = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

// A scene by number, or by name when it has none.
struct SceneRef {
    std::optional<int> index;
    std::string name;
};

}  // namespace gw::scenario
