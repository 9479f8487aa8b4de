// Objects and events: showing and hiding objects, enabling components, raising bus events, for
// what only the engine or an SDK starts.
#include "platform/objects.h"
#include "harness/commands/command_table.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/run_context.h"
#include "harness/commands/validator.h"
#include "platform/engine.h"

namespace gw::scenario {

namespace {

// Five scene and event commands, each split into a parse, a validate and a run function that the
// table at the end ties together. Parsing stores one argument struct in the command; validation
// checks it against the class registry or the bus description; running resolves selectors in the
// live game and acts, reporting through RunContext::fail. The functions of one table entry must
// agree on the struct, because std::get throws when the stored alternative is another one.
// Opposite commands share their code and differ only in a template flag kept in the arguments.
template <bool kShow>
bool parseShow(LineParser& p, CommandArgs& out) {
    ShowArgs a;
    a.show = kShow;
    if (!p.selector(1, a.object)) return false;
    out = std::move(a);
    return true;
}

void validateShow(Validator& v, const Command& c) {
    v.selector(c, std::get<ShowArgs>(c.args).object);
}

void runShow(RunContext& r, const Command& c) {
    const auto& a = std::get<ShowArgs>(c.args);
    RunContext::Resolved found = r.resolve(a.object);
    if (!found.object) return r.fail(c, found.why);
    found.object->setActive(a.show);
}

template <bool kEnable>
bool parseEnable(LineParser& p, CommandArgs& out) {
    EnableArgs a;
    a.enable = kEnable;
    if (!p.selector(1, a.object)) return false;
    // Word 2 exists only when both arguments were given, which is what minArgs = 2 asks for in the
    // entries of both words.
    a.className = p.w[2].text;
    out = std::move(a);
    return true;
}

void validateEnable(Validator& v, const Command& c) {
    const auto& a = std::get<EnableArgs>(c.args);
    v.selector(c, a.object);
    if (!v.registry().findClass(a.className)) v.add(c, "no class " + a.className);
}

void runEnable(RunContext& r, const Command& c) {
    const auto& a = std::get<EnableArgs>(c.args);
    RunContext::Resolved found = r.resolve(a.object);
    if (!found.object) return r.fail(c, found.why);
    GameObject& o = *found.object;
    // Matches by the owner's address and the exact class name. The first match ends the search, so
    // a second component of the same class on this object keeps its state.
    for (Component* comp : r.engine().allComponents())
        if (&comp->gameObject() == &o && a.className == comp->className())
            return comp->setEnabled(a.enable);
    r.fail(c, o.path() + " has no " + a.className);
}

bool parseRaise(LineParser& p, CommandArgs& out) {
    RaiseArgs a;
    a.event = p.w[1].text;
    // The payload is everything after the event's name: `raise hit 3 true` leaves "3" and "true",
    // and a bare `raise hit` an empty list. The words stay text because only the event's
    // description tells their types.
    a.payload.assign(p.w.begin() + 2, p.w.end());
    out = std::move(a);
    return true;
}

void validateRaise(Validator& v, const Command& c) {
    const auto& a = std::get<RaiseArgs>(c.args);
    if (!v.bus()) return v.add(c, "this game offers no events to raise");
    for (const BusEventSpec& e : *v.bus()) {
        if (e.name != a.event) continue;
        // This has to come before the loop, which indexes the script's words by the event's slots
        // and so relies on there being a word for each.
        std::string why = checkPayload(e, a.payload);
        if (!why.empty()) return v.add(c, why);
        for (std::size_t i = 0; i < e.payload.size(); ++i) {
            // Object slots need a further check, since their word is a selector; "null" stands for
            // no object and is accepted as it is.
            if (e.payload[i].kind != PayloadKind::Object || a.payload[i].text == "null") continue;
            std::string err;
            if (auto sel = parseSelector(a.payload[i].text, err))
                v.selector(c, *sel);
            else
                v.add(c, err);
        }
        return;
    }
    v.add(c, "no event named \"" + a.event + "\" on the bus");
}

// The payload's words as the values of the event's slots.
std::optional<std::vector<PayloadValue>> payloadValues(RunContext& r, const Command& c,
                                                       const BusEventSpec& spec,
                                                       const std::vector<Word>& words) {
    std::vector<PayloadValue> values;
    // Stops at the shorter of the two lists, so neither is read past its end.
    for (std::size_t i = 0; i < spec.payload.size() && i < words.size(); ++i) {
        const std::string& t = words[i].text;
        switch (spec.payload[i].kind) {
            case PayloadKind::Bool:
                values.emplace_back(t == "true");
                break;
            case PayloadKind::Int:
                // Text that does not parse becomes 0 here instead of a failure; the payload check
                // belongs to validateRaise.
                values.emplace_back(static_cast<int>(parseInteger(t).value_or(0)));
                break;
            case PayloadKind::Float:
                values.emplace_back(parseFloat(t).value_or(0));
                break;
            case PayloadKind::String:
                values.emplace_back(t);
                break;
            case PayloadKind::Enum: {
                int v = 0;
                // The member's name is turned into its number; a name that matches none leaves 0.
                for (const auto& m : spec.payload[i].members)
                    if (m.first == t) v = m.second;
                values.emplace_back(v);
                break;
            }
            case PayloadKind::Object: {
                if (t == "null") {
                    // The cast makes this a null GameObject pointer, so the slot still holds an
                    // object value and not a bare nullptr.
                    values.emplace_back(static_cast<GameObject*>(nullptr));
                    break;
                }
                std::string err;
                auto sel = parseSelector(t, err);
                // A selector that does not parse is wrapped as an unresolved one, so both kinds of
                // problem take the same failure path below.
                RunContext::Resolved found =
                    sel ? r.resolve(*sel) : RunContext::Resolved{nullptr, err};
                if (!found.object) {
                    r.fail(c, found.why);
                    // The failure is already reported, so the empty result only tells runRaise to
                    // raise nothing.
                    return std::nullopt;
                }
                values.emplace_back(found.object);
                break;
            }
        }
    }
    return values;
}

void runRaise(RunContext& r, const Command& c) {
    const auto& a = std::get<RaiseArgs>(c.args);
    // RunContext::raise calls the game's hook without testing it, so this test must come first.
    if (!r.canRaise()) return r.fail(c, "no event bus to raise on");
    std::optional<BusEventSpec> spec = r.busEvent(a.event);
    if (!spec) return r.fail(c, "no event named " + a.event);
    if (auto values = payloadValues(r, c, *spec, a.payload)) r.raise(a.event, *values);
}

// The counts leave out the command's own word: `raise` takes its event name and up to 15 payload
// words.
constexpr CommandSpec kCommands[] = {
    {.word = "show",
     .usage = "show SEL",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseShow<true>,
     .validate = validateShow,
     .run = runShow},
    {.word = "hide",
     .usage = "hide SEL",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseShow<false>,
     .validate = validateShow,
     .run = runShow},
    {.word = "enable",
     .usage = "enable SEL Class",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseEnable<true>,
     .validate = validateEnable,
     .run = runEnable},
    {.word = "disable",
     .usage = "disable SEL Class",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseEnable<false>,
     .validate = validateEnable,
     .run = runEnable},
    {.word = "raise",
     .usage = "raise NAME [PAYLOAD...]",
     .minArgs = 1,
     .maxArgs = 16,
     .parse = parseRaise,
     .validate = validateRaise,
     .run = runRaise},
};

}  // namespace

// The span points into a table with static storage, so it stays valid for the whole program.
std::span<const CommandSpec> objectCommands() {
    return kCommands;
}

}  // namespace gw::scenario
