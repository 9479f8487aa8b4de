// What each check of `expect` and `until` carries once its words are read: one struct per check
// (checks of the same shape, such as `active` and `playing`, share one).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "harness/commands/language.h"

namespace gw::scenario {

// ---- the state of the game

struct StoreCheck {
    std::string key;
    std::optional<std::string> value;  // none: the key is absent
};
struct TimescaleCheck {
    float value = 0;
};
struct SceneCheck {
    SceneRef scene;
};
struct FieldCheck {
    std::string field;  // Class.field
    std::vector<Word> value;
};

// ---- records since the mark

struct EventCheck {
    std::string name;
    std::vector<Word> payload;  // empty: any payload
};
// log, toast, url, sound: one record's text.
struct TextRecordCheck {
    std::string text;
};
struct AnalyticsCheck {
    std::vector<Word> words;  // STATUS NAME [NAME2 [NAME3]]
};
struct RecordCheck {
    std::string kind;
    std::vector<Word> words;  // the details' first words
};
struct CountCheck {
    std::string kind;
    std::vector<Word> words;
    long long count = 0;
};
struct EventOrderCheck {
    std::vector<Word> events;
};

// ---- one object

// active, playing, particles, trigger: SEL yes|no.
struct ObjectFlagCheck {
    Selector object;
    bool yes = true;
};
struct TextCheck {
    Selector object;
    std::string text;
};
// fill, slider, position, rect, widget-rotation, rotation, local-rotation, scale,
// center-of-mass, texture-offset, light: SEL and the numbers in the order the check writes them.
struct ObjectNumbersCheck {
    Selector object;
    std::vector<float> numbers;
    std::optional<float> tolerance;
};
struct AnimatorCheck {
    Selector object;
    std::string parameter;
    std::string value;  // true, false or a number
};
struct AnimatorStateCheck {
    Selector object;
    std::string state;
    int layer = 0;
};
struct FrozenCheck {
    Selector object;
    std::vector<std::string> axes;  // empty: none
};

// ---- what is drawn

struct LabelCheck {
    std::string text;
    std::vector<float> numbers;  // none, X Y W H, or X Y W H SIZE
};
struct ToastOnScreenCheck {
    std::string text;
    std::optional<float> seconds;  // with the position
    std::string position;
};

// ---- the terrain and the soil

struct TerrainHeightCheck {
    float x = 0, z = 0, height = 0;
    std::optional<float> tolerance;
};
struct TerrainLayerCheck {
    float x = 0, z = 0;
    int layer = 0;
    float weight = 0;
    std::optional<float> tolerance;
};
struct SoilCheck {
    std::string account;  // bucket, bed, spill, terrain, terrain-change, drift
    float volume = 0;
    std::optional<float> tolerance;
};

using CheckArgs =
    std::variant<StoreCheck, TimescaleCheck, SceneCheck, FieldCheck, EventCheck, TextRecordCheck,
                 AnalyticsCheck, RecordCheck, CountCheck, EventOrderCheck, ObjectFlagCheck,
                 TextCheck, ObjectNumbersCheck, AnimatorCheck, AnimatorStateCheck, FrozenCheck,
                 LabelCheck, ToastOnScreenCheck, TerrainHeightCheck, TerrainLayerCheck, SoilCheck>;

struct CheckSpec;

// The check of an `expect` or `until` line: the check its word names
// (harness/commands/check_table.h) and what it was given.
struct Check {
    const CheckSpec* spec = nullptr;
    CheckArgs args;
};

}  // namespace gw::scenario
