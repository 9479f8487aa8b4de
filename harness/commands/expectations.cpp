// Checks: the mark records are looked at from, `expect` and `until`, and writing a field.
#include "harness/commands/checks.h"
#include "harness/commands/command_table.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/run_context.h"
#include "harness/commands/validator.h"
#include "platform/engine.h"

namespace gw::scenario {

namespace {

// There are no words to read, but `out` must still hold the argument type that belongs to this
// command.
bool parseMark(LineParser&, CommandArgs& out) {
    out = MarkArgs{};
    return true;
}

void runMark(RunContext& r, const Command&) {
    r.transcript().mark();
}

// The check starts at word 1, after `expect`; the last argument is the word that the check's error
// messages quote in front of its usage.
bool parseExpect(LineParser& p, CommandArgs& out) {
    ExpectArgs a;
    if (!p.check(1, a.check, "expect")) return false;
    out = std::move(a);
    return true;
}

void validateExpect(Validator& v, const Command& c) {
    v.check(c, std::get<ExpectArgs>(c.args).check);
}

// evaluateCheck gives back a reason only when the check does not hold, so a value here means
// failure and an empty result means success.
void runExpect(RunContext& r, const Command& c) {
    if (auto found = evaluateCheck(r, std::get<ExpectArgs>(c.args).check))
        r.fail(c, *found);
    else
        r.ok(c);
}

bool parseUntil(LineParser& p, CommandArgs& out) {
    UntilArgs a;
    std::size_t end = p.w.size();
    // Four words are the least that can hold a limit: `until`, a one-word check, `within` and S.
    // For `until A within 5`, end drops from 4 to 2 and leaves `until A`. A quoted "within"
    // belongs to the check and is not taken as the limit.
    if (end >= 4 && p.w[end - 2].text == "within" && !p.w[end - 2].quoted) {
        if (!p.number(end - 1, a.seconds, "within S", 0, kMaxWaitSeconds)) return false;
        end -= 2;
    }
    // The check counts its words to the end of the line, so it gets a copy without the limit. Word
    // 0 is kept, which leaves the check at index 1 as in `expect`.
    std::vector<Word> inner(p.w.begin(), p.w.begin() + static_cast<long>(end));
    LineParser sub(inner);
    // The second parser collects its own error, which has to be handed to the caller's parser or
    // the message would be lost.
    if (!sub.check(1, a.check, "until")) return p.failWith(sub.error);
    out = std::move(a);
    return true;
}

void validateUntil(Validator& v, const Command& c) {
    v.check(c, std::get<UntilArgs>(c.args).check);
}

void runUntil(RunContext& r, const Command& c) {
    const auto& a = std::get<UntilArgs>(c.args);
    const double began = r.engine().time().unscaledTime;
    // The check is looked at before any step, so one that already holds passes without moving time
    // on, and `within 0` gets exactly one look. The end of the run is tested before the limit, so
    // it is the reason given when both apply.
    for (;;) {
        auto found = evaluateCheck(r, a.check);
        if (!found) return r.ok(c);
        if (r.over()) return r.fail(c, r.whyOver() + "; " + *found);
        // The small margin absorbs rounding in summed frame times: with a limit of 1 s, an elapsed
        // 0.9999999999 already counts as reached.
        if (r.engine().time().unscaledTime - began >= a.seconds - 1e-9)
            return r.fail(c, "not within " + messageNumber(a.seconds) + " s; " + *found);
        r.step();
    }
}

bool parseSetField(LineParser& p, CommandArgs& out) {
    SetFieldArgs a;
    if (!p.qualified(1, a.field, "Class.field")) return false;
    // The table demands at least two words after `set-field`, so begin() + 2 is never past the
    // end. The value may take up to three words and stays as text until the field's kind is known.
    a.value.assign(p.w.begin() + 2, p.w.end());
    out = std::move(a);
    return true;
}

void validateSetField(Validator& v, const Command& c) {
    const auto& a = std::get<SetFieldArgs>(c.args);
    v.valueField(c, a.field, a.value);
}

void runSetField(RunContext& r, const Command& c) {
    const auto& a = std::get<SetFieldArgs>(c.args);
    const Field* f = nullptr;
    Component* owner = nullptr;
    std::string why;
    // fieldOwner fills in the field and the component to write to, or else `why`.
    if (!r.fieldOwner(a.field, f, owner, why)) return r.fail(c, why);
    // The words are converted by the field's kind; a failed conversion and a field without a
    // setter end in the same message.
    auto v = RunContext::fieldValue(f->kind, a.value);
    if (!v || !f->set) return r.fail(c, a.field + " cannot be written");
    f->set(owner, *v);
}

// A class-wide field may be set before the first scene is built.
bool classWideField(const Command& c, const Registry& registry) {
    // An unknown name finds no field and counts as not class-wide.
    const Field* f = registry.findField(std::get<SetFieldArgs>(c.args).field);
    return f && f->classWide;
}

constexpr CommandSpec kCommands[] = {
    {.word = "mark",
     .usage = "mark",
     .minArgs = 0,
     .maxArgs = 0,
     .parse = parseMark,
     .run = runMark},
    {.word = "expect",
     .usage = "expect CHECK",
     .minArgs = 0,
     .maxArgs = kAnyCount,
     .parse = parseExpect,
     .validate = validateExpect,
     .run = runExpect},
    {.word = "until",
     .usage = "until CHECK [within S]",
     .minArgs = 0,
     .maxArgs = kAnyCount,
     .parse = parseUntil,
     .validate = validateUntil,
     .run = runUntil},
    {.word = "set-field",
     .usage = "set-field Class.field VALUE",
     .minArgs = 2,
     .maxArgs = 4,
     .parse = parseSetField,
     .validate = validateSetField,
     .run = runSetField,
     .setsTheStage = classWideField},
};

}  // namespace

std::span<const CommandSpec> checkCommands() {
    return kCommands;
}

}  // namespace gw::scenario
