// Input as the game reads it: named axes, keys, the touch count, the tilt, the pointer.
#include "platform/input.h"
#include "harness/commands/command_table.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/run_context.h"
#include "platform/engine.h"

namespace gw::scenario {

namespace {

// The table fixes the count at two, so w[1] and w[2] exist. The name is taken as written; both
// ends of the range, -1 and 1, are allowed.
bool parseAxis(LineParser& p, CommandArgs& out) {
    AxisArgs a{p.w[1].text, 0};
    if (!p.numberF(2, a.value, "VALUE")) return false;
    if (a.value < -1 || a.value > 1) return p.failWith("axis VALUE must be from -1 to 1");
    out = std::move(a);
    return true;
}

void runAxis(RunContext& r, const Command& c) {
    const auto& a = std::get<AxisArgs>(c.args);
    r.engine().input().setAxis(a.name, a.value, "script");
}

bool parseKey(LineParser& p, CommandArgs& out) {
    using A = KeyArgs::Action;
    const std::string& action = p.w[2].text;
    if (action != "down" && action != "up" && action != "tap")
        return p.failWith("expected down, up or tap, not \"" + action + "\"");
    // Any word other than the three was refused above, so what is neither down nor up must be tap.
    out = KeyArgs{p.w[1].text, action == "down" ? A::Down : action == "up" ? A::Up : A::Tap};
    return true;
}

void runKey(RunContext& r, const Command& c) {
    const auto& a = std::get<KeyArgs>(c.args);
    Input& input = r.engine().input();
    switch (a.action) {
        case KeyArgs::Action::Down:
            input.pressKey(a.name);
            break;
        case KeyArgs::Action::Up:
            input.releaseKey(a.name);
            break;
        case KeyArgs::Action::Tap:
            input.tapKey(a.name);
            break;
    }
}

// The number is read as a long long and limited to 0 to 10, so the narrowing to int loses nothing.
bool parseTouches(LineParser& p, CommandArgs& out) {
    long long n = 0;
    if (!p.integer(1, 0, 10, n, "N")) return false;
    out = TouchesArgs{static_cast<int>(n)};
    return true;
}

void runTouches(RunContext& r, const Command& c) {
    r.engine().input().setTouchCount(std::get<TouchesArgs>(c.args).count);
}

// No range is applied to X here, unlike the axis value: whatever reads as a float is passed on.
bool parseTilt(LineParser& p, CommandArgs& out) {
    TiltArgs a;
    if (!p.numberF(1, a.x, "X")) return false;
    out = a;
    return true;
}

void runTilt(RunContext& r, const Command& c) {
    r.engine().input().setTiltX(std::get<TiltArgs>(c.args).x);
}

// Shared by the table entry and by parsePointer's own count error, so that both quote the same
// usage.
constexpr std::string_view kPointerUsage = "pointer down|up [X Y]";

// The table can only say 1 to 3 words, which lets 2 through. `pointer down 5` is therefore refused
// here, with the same wording as any other wrong count.
bool parsePointer(LineParser& p, CommandArgs& out) {
    // One word or three: `X Y` come together.
    if (p.count() == 2) return p.failWith(countError(kPointerUsage, p.count()));
    const std::string& action = p.w[1].text;
    if (action != "down" && action != "up")
        return p.failWith("expected down or up, not \"" + action + "\"");
    PointerArgs a;
    a.down = action == "down";
    if (p.count() == 3) {
        Position at;
        // A Position starts out relative to a widget; these coordinates are screen pixels, so the
        // flag has to be cleared.
        at.relative = false;
        if (!p.numberF(2, at.x, "X") || !p.numberF(3, at.y, "Y")) return false;
        // Set only when X and Y were given; left empty, it tells runPointer to use the pointer's
        // own position.
        a.at = at;
    }
    out = a;
    return true;
}

void runPointer(RunContext& r, const Command& c) {
    const auto& a = std::get<PointerArgs>(c.args);
    Input& input = r.engine().input();
    // Without coordinates the position is asked for when the command runs, not when the line is
    // read, so it reflects what earlier commands and frames have done.
    Vec2 at = a.at ? Vec2{a.at->x, a.at->y} : input.pointerPosition();
    if (a.down)
        input.pressPointer(at);
    else
        input.releasePointer(at);
}

// Every entry but `pointer` may set the stage, so axes, keys, touches and tilt given before the
// first frame apply before the first scene is built. `pointer` leaves setsTheStage empty and so
// has scene 0 loaded first. The counts here are what let the parse functions index their words
// without checking.
constexpr CommandSpec kCommands[] = {
    {.word = "axis",
     .usage = "axis NAME VALUE",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseAxis,
     .run = runAxis,
     .setsTheStage = alwaysSetsTheStage},
    {.word = "key",
     .usage = "key NAME down|up|tap",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseKey,
     .run = runKey,
     .setsTheStage = alwaysSetsTheStage},
    {.word = "touches",
     .usage = "touches N",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseTouches,
     .run = runTouches,
     .setsTheStage = alwaysSetsTheStage},
    {.word = "tilt",
     .usage = "tilt X",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseTilt,
     .run = runTilt,
     .setsTheStage = alwaysSetsTheStage},
    {.word = "pointer",
     .usage = kPointerUsage,
     .minArgs = 1,
     .maxArgs = 3,
     .parse = parsePointer,
     .run = runPointer},
};

}  // namespace

std::span<const CommandSpec> inputCommands() {
    return kCommands;
}

}  // namespace gw::scenario
