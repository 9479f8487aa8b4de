// The words of the scenario language that commands share: a line's words, selectors, widget
// positions and the checks of `expect` and `until`.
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

enum class CheckKind {
    Store,
    StoreAbsent,
    Active,
    Event,
    NoEvent,
    Log,
    Analytics,
    Timescale,
    Scene,
    Text,
    Fill,
    Slider,
    Position,
    Sound,
    Playing,
    Toast,
    Url,
    Record,
    NoRecord,
    Field,
    // what a player sees: the terrain, records in order and counted, widgets, scene objects
    TerrainHeight,
    TerrainLayer,
    Soil,
    EventOrder,
    Count,
    Rect,
    WidgetRotation,
    Rotation,
    LocalRotation,
    Scale,
    Label,
    ToastOnScreen,
    Light,
    TextureOffset,
    AnimatorParameter,
    AnimatorState,
    Particles,
    Trigger,
    CenterOfMass,
    Frozen,
};

struct Check {
    CheckKind kind = CheckKind::Store;
    std::string name;         // store key, event, field "Class.field", clip, record kind, ...
    std::vector<Word> words;  // payload, analytics names, record words, value words
    std::string text;         // log, text, toast, url, store value
    Selector selector;
    float values[3] = {0, 0, 0};
    std::optional<float> tolerance;
    bool yes = true;
    std::optional<int> sceneIndex;  // expect scene N; else `name` holds the scene name
    std::vector<float> numbers;     // rect X Y W H, light I R G B A, label X Y W H SIZE, ...
    long long whole = 0;            // count N, terrain-layer LAYER, animator-state LAYER
};

}  // namespace gw::scenario
