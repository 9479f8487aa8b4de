// Scenario scripts: the words of a line, selectors, and the checked commands they make.
// Parsing knows only the language; names of classes, fields, operations and scenes are checked
// against the game's registry and scene table by validateScript, before anything runs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/device_event.h"

namespace gw {

class Registry;
class SceneTable;

namespace scenario {

// One word of a line. `quoted` words were written in double quotes (they may hold spaces).
struct Word {
    std::string text;
    bool quoted = false;
    friend bool operator==(const Word&, const Word&) = default;
};

// Splits a line into words; `#` at the start of a word begins a comment. On a malformed line
// (unterminated quote, unknown escape, a quote inside a word) returns nullopt and sets `error`.
std::optional<std::vector<Word>> splitWords(std::string_view line, std::string& error);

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

std::optional<Selector> parseSelector(std::string_view word, std::string& error);

// A widget position: screen pixels, or relative to the centre of the widget's rectangle.
struct Position {
    bool relative = true;
    float x = 0, y = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

enum class CommandKind {
    // time
    Frames,
    Wait,
    WaitGame,
    Fps,
    FrameTime,
    // store
    StoreInt,
    StoreString,
    // scenes
    Scene,
    // device and services
    Platform,
    Online,
    Screen,
    Ads,
    AdClose,
    Remote,
    RemoteReady,
    // input
    Axis,
    Key,
    Touches,
    Tilt,
    Pointer,
    Device,
    // widgets and operations
    Click,
    Press,
    Release,
    Drag,
    Call,
    // world
    Teleport,
    Enter,
    Stay,
    Exit,
    Touch,
    // checks
    Mark,
    Expect,
    Until,
    SetField,
    // world and services, reaching what only the engine or an SDK does
    Raise,
    Show,
    Hide,
    Enable,
    Disable,
    AdClick,
    // the window
    Screenshot,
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

struct Command {
    int line = 0;
    std::string file;  // the included file the line comes from; empty: the script itself
    CommandKind kind = CommandKind::Frames;
    std::string source;  // the line's words joined, for messages

    long long count = 0;  // frames N, touches N, fps N, screen W (count) H (count2)
    long long count2 = 0;
    double seconds = 0;  // wait, wait-game, until ... within
    float value = 0;     // axis, tilt
    std::string name;    // key name, store key, platform, ad format, scene name, Class.member
    std::string text;    // store value, key action, ad fill, remote value, pointer action
    std::optional<int> sceneIndex;
    bool yes = true;                       // online, remote-ready
    std::optional<std::string> errorCode;  // ads FORMAT fail CODE
    Selector selector;
    Selector target;  // teleport/enter/stay/exit/touch second selector
    std::optional<Position> position;
    std::vector<Word> args;  // call arguments, set-field value words
    Check check;             // expect / until
    DeviceEvent device;      // device ...
};

struct Script {
    std::string file;
    std::vector<Command> commands;
};

struct ScriptError {
    std::string file;
    int line = 0;
    std::string message;
    // "FILE:LINE: message"
    std::string text() const;
};

// What a game's event bus offers to `raise`: each event by name with the kinds of its payload.
enum class PayloadKind { Bool, Int, Float, String, Object, Enum };
struct PayloadSlot {
    PayloadKind kind = PayloadKind::Int;
    std::vector<std::pair<std::string, int>> members;  // Enum: member names and values
};
struct BusEventSpec {
    std::string name;
    std::vector<PayloadSlot> payload;
};

// Every error of the text, one per bad line; the script is only usable when there are none.
// Without a reader, `include` lines are errors (one-line scripts, scripts held in memory).
Script parseScript(std::string_view text, std::string file, std::vector<ScriptError>& errors);

// Reads a file that a script includes: its text, or nullopt when it cannot be read.
using IncludeReader = std::function<std::optional<std::string>(const std::string& path)>;
// The same, with `include PATH` lines (PATH relative to the including file's folder) replaced
// by the commands of that file. Included files may include others, up to eight deep, never
// one that is already being included.
Script parseScript(std::string_view text, std::string file, std::vector<ScriptError>& errors,
                   const IncludeReader& read);

// "FILE:LINE" for a command from an included file, "LINE" for one of the script itself.
std::string commandPlace(const Command& c);

// Checks every class, field, operation and scene a script names against what the game
// registered, and the arguments of `call` and the values of `set-field` / `expect field`
// against their kinds.
std::vector<ScriptError> validateScript(const Script& script, const Registry& registry,
                                        const SceneTable& scenes);
// The same, and the events and payloads of `raise` against what the bus offers.
std::vector<ScriptError> validateScript(const Script& script, const Registry& registry,
                                        const SceneTable& scenes,
                                        const std::vector<BusEventSpec>& bus);
// The payload words of `raise NAME ...` against the event's slots; empty when they fit.
std::string checkPayload(const BusEventSpec& event, const std::vector<Word>& words);

// The `device ...` line of an event, which parses back to the same event (every number
// written so that it reads back to the same float).
std::string deviceLine(const DeviceEvent& event);

// Values as scripts write them.
std::optional<long long> parseInteger(std::string_view word);
std::optional<double> parseNumber(std::string_view word);
// A number that fits a float.
std::optional<float> parseFloat(std::string_view word);
std::optional<bool> parseYesNo(std::string_view word);
// The transcript's form of a string: double quotes, `"` and `\` escaped.
std::string quote(std::string_view text);
// Words joined by spaces, quoted words in the transcript's form.
std::string joinWords(const std::vector<Word>& words, std::size_t from = 0);

}  // namespace scenario
}  // namespace gw
