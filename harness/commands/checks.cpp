// What the checks share, and the table of every check gathered from the files of each kind.
#include "harness/commands/checks.h"

#include <array>
#include <sstream>

#include "harness/commands/check_table.h"

namespace gw::scenario {

std::span<const CheckSpec* const> checkTable() {
    static const std::vector<const CheckSpec*> kTable = [] {
        std::vector<const CheckSpec*> all;
        for (std::span<const CheckSpec> kind :
             {stateChecks(), recordChecks(), widgetChecks(), objectChecks(), terrainChecks()})
            for (const CheckSpec& spec : kind) all.push_back(&spec);
        return all;
    }();
    return kTable;
}

const CheckSpec* findCheck(std::string_view word) {
    for (const CheckSpec* spec : checkTable())
        if (spec->word == word) return spec;
    return nullptr;
}

std::optional<std::string> evaluateCheck(const RunContext& run, const Check& check) {
    return check.spec->evaluate(run, check.args);
}

std::string messageNumber(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

std::string messageVector(Vec3 v) {
    return messageNumber(v.x) + " " + messageNumber(v.y) + " " + messageNumber(v.z);
}

bool startsWithWords(std::string_view details, std::string_view prefix) {
    if (prefix.empty()) return true;
    if (details.substr(0, prefix.size()) != prefix) return false;
    if (details.size() == prefix.size()) return true;
    char next = details[prefix.size()];
    return next == ' ' || (next == '=' && prefix.back() != '=');
}

bool sameWords(const std::vector<Word>& want, std::string_view details) {
    std::string error;
    auto have = splitWords(details, error);
    if (!have) return joinWords(want) == details;
    if (have->size() != want.size()) return false;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Word& h = (*have)[i];
        const Word& w = want[i];
        if (h.quoted != w.quoted) return false;
        if (h.text == w.text) continue;
        if (w.quoted) return false;
        auto a = parseNumber(h.text), b = parseNumber(w.text);
        if (!a || !b || !near(*a, *b, kTolerance)) return false;
    }
    return true;
}

std::string recentRecords(const RunContext& run, std::string_view kind, std::string_view prefix) {
    std::vector<std::string> seen;
    run.transcript().forEachSinceMark([&](const Record& r) {
        if (r.kind == kind && startsWithWords(r.details, prefix)) seen.push_back(r.details);
    });
    if (seen.empty())
        return "found no " + std::string(kind) + " record" +
               (prefix.empty() ? "" : " of " + std::string(prefix)) + " since the mark";
    std::string out = "found " + std::to_string(seen.size()) + ": ";
    std::size_t from = seen.size() > 3 ? seen.size() - 3 : 0;
    if (from > 0) out += "..., ";
    for (std::size_t i = from; i < seen.size(); ++i)
        out += (i > from ? "; " : "") + std::string(kind) + " " + seen[i];
    return out;
}

bool anySinceMark(const RunContext& run, std::string_view kind,
                  const std::function<bool(const std::string&)>& match) {
    bool hit = false;
    run.transcript().forEachSinceMark([&](const Record& r) {
        if (!hit && r.kind == kind && match(r.details)) hit = true;
    });
    return hit;
}

std::optional<std::string> objectFor(const RunContext& run, const Selector& s, GameObject*& o) {
    RunContext::Resolved found = run.resolve(s);
    o = found.object;
    if (!o) return "found " + found.why;
    return std::nullopt;
}

}  // namespace gw::scenario
