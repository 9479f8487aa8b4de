// Checks of the records since the mark: events, log lines, analytics, sounds, toasts, links,
// any record by its kind, their count and their order.
#include "harness/commands/check_table.h"
#include "harness/commands/checks.h"
#include "harness/commands/line_parser.h"

namespace gw::scenario {

namespace {

// Parses script words into typed arguments and looks for matching records made since the mark. A
// row of the table at the end pairs a parse function, which stores one alternative of CheckArgs,
// with an evaluate function that takes the same alternative out with std::get; a mismatched pair
// would throw. An evaluate function returns nullopt when the check holds, and otherwise a text
// saying what was found. The parse functions read their first word without a count test, so they
// rest on the row's minArgs.
bool parseEvent(CheckParser& p, CheckArgs& out) {
    // `event Hit 3` stores the name Hit and the payload 3. The no-event row allows one word, so
    // its payload stays empty.
    out = EventCheck{p.word(0).text, p.rest(1)};
    return true;
}

// Raised since the mark: with a payload, exactly that one; else with any.
bool raised(const RunContext& r, const EventCheck& a) {
    // The name goes in front of the payload as an unquoted word, so the two are compared with the
    // details as one list.
    std::vector<Word> want{{a.name, false}};
    want.insert(want.end(), a.payload.begin(), a.payload.end());
    const bool exact = !a.payload.empty();
    return anySinceMark(r, "event", [&](const std::string& d) {
        return exact ? sameWords(want, d) : startsWithWords(d, a.name);
    });
}

// On failure the event's name goes to recentRecords too, so the answer is built around the event
// that was asked for.
std::optional<std::string> evaluateEvent(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<EventCheck>(args);
    if (raised(r, a)) return std::nullopt;
    return recentRecords(r, "event", a.name);
}

// Uses the same test as evaluateEvent with the result turned round, so the two can't disagree
// about what counts as raised.
std::optional<std::string> evaluateNoEvent(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<EventCheck>(args);
    if (!raised(r, a)) return std::nullopt;
    return recentRecords(r, "event", a.name);
}

// Shared by log, sound, toast and url. It keeps the bare text; how that text is compared is left
// to the evaluate function of the row.
bool parseText(CheckParser& p, CheckArgs& out) {
    out = TextRecordCheck{p.word(0).text};
    return true;
}

// A record of `kind` whose details read exactly `details`.
std::optional<std::string> exactRecord(const RunContext& r, std::string_view kind,
                                       const std::string& details) {
    // The whole string must be equal: a prefix, or a difference in case or spacing, is no match.
    if (anySinceMark(r, kind, [&](const std::string& d) { return d == details; }))
        return std::nullopt;
    return recentRecords(r, kind);
}

std::optional<std::string> evaluateLog(const RunContext& r, const CheckArgs& args) {
    return exactRecord(r, "log", std::get<TextRecordCheck>(args).text);
}

// The text is quoted again before the comparison, because it is matched against details that hold
// it in quoted form.
std::optional<std::string> evaluateToast(const RunContext& r, const CheckArgs& args) {
    return exactRecord(r, "toast", quote(std::get<TextRecordCheck>(args).text));
}

std::optional<std::string> evaluateUrl(const RunContext& r, const CheckArgs& args) {
    return exactRecord(r, "url", std::get<TextRecordCheck>(args).text);
}

// Matches on the end of the details, so whatever stands before the action is ignored, and either
// action will do.
std::optional<std::string> evaluateSound(const RunContext& r, const CheckArgs& args) {
    const std::string& clip = std::get<TextRecordCheck>(args).text;
    auto played = [&](const std::string& d) {
        auto ends = [&](std::string_view action) {
            // The leading space makes the action a whole word. For the clip dig the tail is " play
            // dig": "Cab play dig" matches, "Cab replay dig" does not.
            std::string tail = " " + std::string(action) + " " + clip;
            // The length is tested first: the sizes are unsigned, so with shorter details the
            // subtraction would wrap and compare would throw.
            return d.size() >= tail.size() &&
                   d.compare(d.size() - tail.size(), tail.size(), tail) == 0;
        };
        return ends("play") || ends("once");
    };
    if (anySinceMark(r, "sound", played)) return std::nullopt;
    return recentRecords(r, "sound");
}

// The status is case-sensitive, and a wrong one fails at parsing instead of later as a record that
// never came.
bool parseAnalytics(CheckParser& p, CheckArgs& out) {
    const std::string& st = p.word(0).text;
    if (st != "Start" && st != "Complete" && st != "Fail")
        return p.failWith("analytics status must be Start, Complete or Fail, not \"" + st + "\"");
    // Starts at word 0, since the status is part of the details that evaluateAnalytics compares.
    out = AnalyticsCheck{p.rest(0)};
    return true;
}

// The joined words must equal the details in full, so a name left out of the script is not a
// wildcard.
std::optional<std::string> evaluateAnalytics(const RunContext& r, const CheckArgs& args) {
    return exactRecord(r, "analytics", joinWords(std::get<AnalyticsCheck>(args).words));
}

bool parseRecord(CheckParser& p, CheckArgs& out) {
    out = RecordCheck{p.word(0).text, p.rest(1)};
    return true;
}

// Both record checks go through this test, which keeps no-record the exact opposite of record. The
// caller joins the prefix once and uses it again in its message.
bool anyRecord(const RunContext& r, const RecordCheck& a, const std::string& prefix) {
    return anySinceMark(r, a.kind,
                        [&](const std::string& d) { return startsWithWords(d, prefix); });
}

std::optional<std::string> evaluateRecord(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<RecordCheck>(args);
    const std::string prefix = joinWords(a.words);
    if (anyRecord(r, a, prefix)) return std::nullopt;
    return recentRecords(r, a.kind, prefix);
}

std::optional<std::string> evaluateNoRecord(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<RecordCheck>(args);
    const std::string prefix = joinWords(a.words);
    if (!anyRecord(r, a, prefix)) return std::nullopt;
    return recentRecords(r, a.kind, prefix);
}

// N is the last word, however many words come before it. The row's minArgs of 2 keeps it from
// being the kind as well.
bool parseCount(CheckParser& p, CheckArgs& out) {
    CountCheck a;
    a.kind = p.word(0).text;
    if (!p.integer(p.count() - 1, 0, 100000000, a.count, "N")) return false;
    // rest(1) still includes N, so the last word is dropped. `count toast Hello 2` leaves Hello as
    // the only word to match; `count toast 2` leaves none.
    a.words = p.rest(1);
    a.words.pop_back();
    out = std::move(a);
    return true;
}

// The number must be exact, not a minimum, so N of 0 states that no such record was made.
std::optional<std::string> evaluateCount(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<CountCheck>(args);
    const std::string prefix = joinWords(a.words);
    long long n = 0;
    r.transcript().forEachSinceMark([&](const Record& record) {
        if (record.kind == a.kind && startsWithWords(record.details, prefix)) ++n;
    });
    if (n == a.count) return std::nullopt;
    return "found " + std::to_string(n);
}

bool parseEventOrder(CheckParser& p, CheckArgs& out) {
    EventOrderCheck a{p.rest(0)};
    // Each word is later the prefix that one step looks for, so a step without a name is refused
    // here.
    for (const Word& word : a.events)
        if (word.text.empty()) return p.failWith("an empty event in the order");
    out = std::move(a);
    return true;
}

// Walks the records once and gives each step the earliest event that fits, which leaves the most
// records for the later steps. Other events in between are ignored: the order A B holds for A C B
// but not for B A. One record meets at most one step, so A A needs two events.
std::optional<std::string> evaluateEventOrder(const RunContext& r, const CheckArgs& args) {
    const std::vector<Word>& events = std::get<EventOrderCheck>(args).events;
    std::size_t next = 0;
    std::vector<std::string> seen;
    r.transcript().forEachSinceMark([&](const Record& record) {
        // The walk goes on after the last step is met, so this bound keeps events[next] inside the
        // list.
        if (record.kind != "event" || next >= events.size()) return;
        if (startsWithWords(record.details, events[next].text)) {
            seen.push_back(record.details);
            ++next;
        }
    });
    if (next == events.size()) return std::nullopt;
    // Here next is below events.size() and equals seen.size(), so events[next] is the first step
    // not met. For A B with only A raised the text begins "found in order: A; then no B".
    std::string out = "found ";
    if (seen.empty()) {
        out += "no " + events[0].text;
    } else {
        out += "in order: ";
        for (std::size_t i = 0; i < seen.size(); ++i) out += (i ? "; " : "") + seen[i];
        out += "; then no " + events[next].text;
    }
    // Cuts the six characters of "found " from the front, as this message already has its own. It
    // depends on recentRecords starting with that word.
    return out + " (" + recentRecords(r, "event").substr(6) + ")";
}

// A new row must name a parse and an evaluate function that use the same argument type, and limits
// that cover the words both of them read.
constexpr CheckSpec kChecks[] = {
    {.word = "event",
     .usage = "event NAME [PAYLOAD...]",
     .minArgs = 1,
     .maxArgs = 64,
     .parse = parseEvent,
     .evaluate = evaluateEvent},
    {.word = "no-event",
     .usage = "no-event NAME",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseEvent,
     .evaluate = evaluateNoEvent},
    {.word = "log",
     .usage = "log \"TEXT\"",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseText,
     .evaluate = evaluateLog},
    {.word = "analytics",
     .usage = "analytics STATUS NAME [NAME2 [NAME3]]",
     .minArgs = 2,
     .maxArgs = 4,
     .parse = parseAnalytics,
     .evaluate = evaluateAnalytics},
    {.word = "sound",
     .usage = "sound CLIP",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseText,
     .evaluate = evaluateSound},
    {.word = "toast",
     .usage = "toast \"TEXT\"",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseText,
     .evaluate = evaluateToast},
    {.word = "url",
     .usage = "url ADDRESS",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseText,
     .evaluate = evaluateUrl},
    {.word = "record",
     .usage = "record KIND WORD...",
     .minArgs = 1,
     .maxArgs = 64,
     .parse = parseRecord,
     .evaluate = evaluateRecord},
    {.word = "no-record",
     .usage = "no-record KIND WORD...",
     .minArgs = 1,
     .maxArgs = 64,
     .parse = parseRecord,
     .evaluate = evaluateNoRecord},
    {.word = "count",
     .usage = "count KIND [WORD...] N",
     .minArgs = 2,
     .maxArgs = 64,
     .parse = parseCount,
     .evaluate = evaluateCount},
    {.word = "event-order",
     .usage = "event-order NAME NAME...",
     .minArgs = 2,
     .maxArgs = 64,
     .parse = parseEventOrder,
     .evaluate = evaluateEventOrder},
};

}  // namespace

std::span<const CheckSpec> recordChecks() {
    return kChecks;
}

}  // namespace gw::scenario
