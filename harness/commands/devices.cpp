// The player's devices: one event of the keys, mouse, fingers, pad, accelerometer or focus, as
// the window's devices give it.
#include <cmath>

#include "harness/commands/command_table.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/run_context.h"

namespace gw::scenario {

namespace {

using E = DeviceEvent;

// The enumerators are indexes into kForms, so both lists must keep the same order: kPadGone is 6
// and kForms[6] is "device pad gone". A form inserted in one list alone would make the later usage
// messages quote the wrong line.
enum Form { kKey, kMouse, kWheel, kFinger, kPadButton, kPadAxis, kPadGone, kAccel, kFocus };
constexpr std::string_view kForms[] = {
    "device key NAME down|up",
    "device mouse down|move|up X Y",
    "device wheel NOTCHES",
    "device finger N down|move|up X Y",
    "device pad button NAME down|up",
    "device pad axis NAME VALUE",
    "device pad gone",
    "device accelerometer X|none",
    "device focus lost|gained",
};

// "A, B, ... or Z": every form, for a line that names none.
std::string everyForm() {
    std::string all;
    // The separator goes in front of each form: nothing before index 0, ", " before 1 to 7, and "
    // or " before 8, the last of the nine.
    for (std::size_t i = 0; i < std::size(kForms); ++i)
        all += std::string(i == 0                       ? ""
                           : i + 1 == std::size(kForms) ? " or "
                                                        : ", ") +
               std::string(kForms[i]);
    return all;
}

// Reads one line straight into the caller's event, held by reference. A failed read can leave the
// event partly filled, so the caller must drop it when read() returns false.
struct DeviceLine {
    LineParser& p;
    E& d;

    bool upDown(std::size_t i) {
        const std::string& t = p.w[i].text;
        if (t == "down" || t == "up") {
            d.phase = t == "down" ? E::Phase::Down : E::Phase::Up;
            return true;
        }
        return p.failWith("expected down or up, not \"" + t + "\"");
    }
    // "move" is settled here and down or up are handed to upDown. Any other word is refused here
    // rather than there, so that the message names all three choices.
    bool phase(std::size_t i) {
        if (p.w[i].text == "move") {
            d.phase = E::Phase::Move;
            return true;
        }
        if (p.w[i].text == "down" || p.w[i].text == "up") return upDown(i);
        return p.failWith("expected down, move or up, not \"" + p.w[i].text + "\"");
    }
    // Takes the word only if it equals one of the names exactly. On a miss d.name is left alone
    // and the message lists every name that would have done.
    template <class Names>
    bool named(std::size_t i, const Names& names, const char* kind) {
        for (std::string_view name : names)
            if (p.w[i].text == name) {
                d.name = p.w[i].text;
                return true;
            }
        std::string all;
        for (std::string_view name : names) all += (all.empty() ? "" : ", ") + std::string(name);
        return p.failWith("unknown pad " + std::string(kind) + " \"" + p.w[i].text + "\" (" + all +
                          ")");
    }

    // Word 0 is `device` itself, so the n words counted are w[1] to w[n]. Each branch sets the
    // kind and then checks its own count before it indexes further, because the command table
    // accepts any number of words for this command.
    bool read() {
        const std::size_t n = p.count();
        if (n == 0) return p.failWith("expected \"" + everyForm() + "\"");
        const std::string& what = p.w[1].text;
        if (what == "key") {
            d.kind = E::Kind::Key;
            if (!p.arity(3, 3, kForms[kKey])) return false;
            if (p.w[2].text.empty()) return p.failWith("the key's NAME is empty");
            d.name = p.w[2].text;
            return upDown(3);
        }
        if (what == "mouse") {
            d.kind = E::Kind::Mouse;
            // The order of the && chain matters: arity has to pass before words 2 to 4 are
            // touched, and the first failure stops the rest.
            return p.arity(4, 4, kForms[kMouse]) && phase(2) && p.numberF(3, d.x, "X") &&
                   p.numberF(4, d.y, "Y");
        }
        if (what == "wheel") {
            d.kind = E::Kind::Wheel;
            if (!p.arity(2, 2, kForms[kWheel]) || !p.numberF(2, d.y, "NOTCHES")) return false;
            // The absolute value covers both directions, with the limit itself allowed. The bounds
            // in the message are plain text and have to be changed together with kMaxWheelNotches.
            if (std::fabs(d.y) > kMaxWheelNotches)
                return p.failWith("the wheel's NOTCHES must be from -100 to 100");
            return true;
        }
        if (what == "finger") {
            d.kind = E::Kind::Finger;
            // The id is read into a long long, as integer() requires, and copied into the event
            // only once the phase and both coordinates have been read too.
            long long id = 0;
            if (!p.arity(5, 5, kForms[kFinger]) || !p.integer(2, 0, kMaxFinger, id, "N") ||
                !phase(3) || !p.numberF(4, d.x, "X") || !p.numberF(5, d.y, "Y"))
                return false;
            d.finger = id;
            return true;
        }
        // A bare `device pad` has no word 2, so an empty string is passed in its place and pad()
        // reports it.
        if (what == "pad") return pad(n >= 2 ? p.w[2].text : std::string());
        if (what == "accelerometer") {
            d.kind = E::Kind::Accelerometer;
            if (!p.arity(2, 2, kForms[kAccel])) return false;
            // "none" turns `on` off and leaves x unread; a number sets x and leaves `on` as the
            // event started.
            if (p.w[2].text == "none") {
                d.on = false;
                return true;
            }
            return p.numberF(2, d.x, "X");
        }
        if (what == "focus") {
            d.kind = E::Kind::Focus;
            if (!p.arity(2, 2, kForms[kFocus])) return false;
            if (p.w[2].text != "lost" && p.w[2].text != "gained")
                return p.failWith("expected lost or gained, not \"" + p.w[2].text + "\"");
            // Only the two accepted words get this far, so anything but "gained" means "lost".
            d.on = p.w[2].text == "gained";
            return true;
        }
        return p.failWith("unknown device \"" + what +
                          "\" (key, mouse, wheel, finger, pad, accelerometer, focus)");
    }

    // The counts include `pad` and the part: `device pad button NAME down` has 4 words after
    // `device`, which puts NAME at w[3] and the phase at w[4].
    bool pad(const std::string& part) {
        if (part == "button") {
            d.kind = E::Kind::PadButton;
            return p.arity(4, 4, kForms[kPadButton]) && named(3, kPadButtons, "button") &&
                   upDown(4);
        }
        if (part == "axis") {
            d.kind = E::Kind::PadAxis;
            if (!p.arity(4, 4, kForms[kPadAxis]) || !named(3, kPadAxes, "axis") ||
                !p.numberF(4, d.x, "VALUE"))
                return false;
            if (d.x < -1 || d.x > 1) return p.failWith("the pad axis VALUE must be from -1 to 1");
            return true;
        }
        if (part == "gone") {
            d.kind = E::Kind::PadGone;
            return p.arity(2, 2, kForms[kPadGone]);
        }
        // With no part the message ends in "device pad"; with the part "stick" it ends in "device
        // pad stick".
        return p.failWith("expected \"device pad button|axis|gone ...\", not \"device pad" +
                          (part.empty() ? std::string() : " " + part) + "\"");
    }
};

// The event is built in a local and moved to `out` only after a full read, so a bad line leaves
// `out` as it was.
bool parseDevice(LineParser& p, CommandArgs& out) {
    DeviceArgs a;
    if (!DeviceLine{p, a.event}.read()) return false;
    out = std::move(a);
    return true;
}

void runDevice(RunContext& r, const Command& c) {
    // When the run gives no devices (null), no event is applied.
    if (DeviceEvents* devices = r.devices(c)) devices->apply(std::get<DeviceArgs>(c.args).event);
}

// The forms differ in length, so the table sets no limit and DeviceLine does the counting.
constexpr CommandSpec kCommands[] = {
    {.word = "device",
     .usage = "device WHAT ...",
     .minArgs = 0,
     .maxArgs = kAnyCount,
     .parse = parseDevice,
     .run = runDevice,
     .forms = kForms},
};

}  // namespace

std::span<const CommandSpec> deviceCommands() {
    return kCommands;
}

}  // namespace gw::scenario
