// The scenario language: words, selectors, commands, and the up-front check of every name.
#include "harness/scenario_parser.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "harness/commands/command_table.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/validator.h"
#include "platform/escape.h"

namespace gw::scenario {

// Turns script text into a list of commands and checks the words in it, gathering errors instead
// of stopping at the first. Both parseScript forms go through parseWith to parseLines, which cuts
// the text into lines, has splitWords cut each line into words, and then either follows an
// `include` by calling itself or lets readCommand look the command up in the table. validateScript
// is a later step that compares the parsed names with the game's. The small parse functions return
// nullopt for a bad word, while quote, joinWords and deviceLine go the other way and write values
// as script text.
std::string ScriptError::text() const {
    // Messages quote the script's words: control bytes and NULs are shown, never sent as is.
    return escapeControlBytes(file + ":" + std::to_string(line) + ": " + message);
}

// Moves one index along the line, a word per pass. A blank or comment line gives an empty list,
// which is different from nullopt. For example, `log "a b" # x` gives two words: log, and a quoted
// word with the text a b.
std::optional<std::vector<Word>> splitWords(std::string_view line, std::string& error) {
    std::vector<Word> words;
    std::size_t i = 0;
    // Carriage return counts as a space, so lines ending in CR LF don't leave a stray byte on
    // their last word.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < line.size()) {
        while (i < line.size() && space(line[i])) ++i;
        // '#' is tested only where a word would begin, so selectors such as `name:Door/#2` keep
        // theirs.
        if (i >= line.size() || line[i] == '#') break;
        Word w;
        if (line[i] == '"') {
            // Kept because later steps tell the two forms apart: a quoted "include" isn't an
            // include, and joinWords puts the quotes back. Quoting is also the one way to write an
            // empty word.
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // A backslash as the last character leaves `closed` false, so it's reported as
                    // an unterminated quote.
                    if (i >= line.size()) break;
                    char e = line[i++];
                    if (e != '"' && e != '\\') {
                        error = std::string("unknown escape \\") + e + " (only \\\" and \\\\)";
                        return std::nullopt;
                    }
                    // The escaped character is added without being tested as a closing quote, so
                    // `"a\"b"` gives a"b.
                    c = e;
                }
                w.text += c;
            }
            if (!closed) {
                error = "unterminated quote";
                return std::nullopt;
            }
            // Without this test, `"a"b` would quietly become two words.
            if (i < line.size() && !space(line[i])) {
                error = "a quoted word must be followed by a space";
                return std::nullopt;
            }
        } else {
            while (i < line.size() && !space(line[i])) {
                if (line[i] == '"') {
                    error = "a quote inside a word (quote the whole word)";
                    return std::nullopt;
                }
                w.text += line[i++];
            }
        }
        words.push_back(std::move(w));
    }
    return words;
}

// The whole word has to be used up: "12x" stops at the x and fails. from_chars takes no leading
// space or plus sign and reports a number too large for long long as an error, so "+5" is refused
// as well.
std::optional<long long> parseInteger(std::string_view word) {
    long long v = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, v);
    if (ec != std::errc() || p != end || word.empty()) return std::nullopt;
    return v;
}

std::optional<double> parseNumber(std::string_view word) {
    if (word.empty()) return std::nullopt;
    std::string s(word);
    char* end = nullptr;
    // strtod sets errno on a range error but doesn't clear it on success, so an old ERANGE would
    // make a good number fail.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // The end test refuses trailing text such as "1.5m". ERANGE covers numbers that are too large,
    // like 1e999, and too small, like 1e-400. The character check that follows also refuses a
    // leading space, which strtod skips and a quoted word can contain.
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    // strtod also reads hexadecimal and "inf"; a script number is plain decimal.
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' ||
              c == 'e' || c == 'E'))
            return std::nullopt;
    return v;
}

std::optional<float> parseFloat(std::string_view word) {
    auto v = parseNumber(word);
    // Beyond the float range a conversion has no defined result.
    if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(*v);
}

std::optional<bool> parseYesNo(std::string_view word) {
    if (word == "yes") return true;
    if (word == "no") return false;
    return std::nullopt;
}

// The inverse of the quoted branch of splitWords: it escapes exactly the two characters that
// branch can unescape, so the text reads back unchanged. For example, a"b becomes "a\"b".
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Each kind uses its own few fields of the event: a wheel has its amount in `y`, a pad axis in
// `x`, and `on` tells whether there is an accelerometer reading or whether focus was gained.
// Finger 2 going down at 100, 50.5 gives `device finger 2 down 100 50.5`.
std::string deviceLine(const DeviceEvent& d) {
    using E = DeviceEvent;
    // Nine significant digits give back every float.
    auto num = [](float v) {
        char buf[32];
        // The float 0.1 is written as 0.100000001; with fewer digits, a recorded run could read
        // back a slightly different value.
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
        return std::string(buf);
    };
    auto phase = [](E::Phase p) {
        return p == E::Phase::Down ? "down" : p == E::Phase::Move ? "move" : "up";
    };
    switch (d.kind) {
        case E::Kind::Key:
            // Quoted because a bare word ends at the first space, and a key name may contain one.
            return "device key " + quote(d.name) + " " + phase(d.phase);
        case E::Kind::Mouse:
            return std::string("device mouse ") + phase(d.phase) + " " + num(d.x) + " " + num(d.y);
        case E::Kind::Wheel:
            return "device wheel " + num(d.y);
        case E::Kind::Finger:
            return "device finger " + std::to_string(d.finger) + " " + phase(d.phase) + " " +
                   num(d.x) + " " + num(d.y);
        case E::Kind::PadButton:
            return "device pad button " + d.name + " " + phase(d.phase);
        case E::Kind::PadAxis:
            return "device pad axis " + d.name + " " + num(d.x);
        case E::Kind::PadGone:
            return "device pad gone";
        case E::Kind::Accelerometer:
            return "device accelerometer " + (d.on ? num(d.x) : std::string("none"));
        case E::Kind::Focus:
            return std::string("device focus ") + (d.on ? "gained" : "lost");
    }
    // Reached only if `kind` holds none of the listed values.
    return "device";
}

// Single spaces replace whatever stood between the words. Passing `from` leaves out the leading
// words, such as the command itself.
std::string joinWords(const std::vector<Word>& words, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) {
        // Once a word is written, `out` isn't empty, since even an empty quoted word adds its two
        // quotes; that makes this a sound test for "not the first word".
        if (!out.empty()) out += ' ';
        out += words[i].quoted ? quote(words[i].text) : words[i].text;
    }
    return out;
}

namespace {

bool startsWith(std::string_view s, std::string_view p) {
    // substr stops at the end of a shorter `s`, so the comparison is then simply false.
    return s.substr(0, p.size()) == p;
}

// Splits "A/B/#2" into steps; the first segment stays with the caller.
bool parseSteps(std::string_view rest, std::vector<SelectorStep>& steps, std::string& error) {
    // Takes one segment per pass: "A/#2" gives a step with the name A and then one with the index
    // 2. Empty text gives no steps and no error, so callers have to catch a lone trailing slash
    // themselves.
    while (!rest.empty()) {
        auto slash = rest.find('/');
        std::string_view seg = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (seg.empty()) {
            error = "empty step";
            return false;
        }
        SelectorStep st;
        if (seg[0] == '#') {
            auto idx = parseInteger(seg.substr(1));
            // The number was read as long long, so it's compared with the int range before it's
            // narrowed below.
            if (!idx || *idx < 0 || *idx > std::numeric_limits<int>::max()) {
                error = "bad child index \"" + std::string(seg) + "\"";
                return false;
            }
            st.index = static_cast<int>(*idx);
        } else {
            st.name = std::string(seg);
        }
        steps.push_back(std::move(st));
        // After "A/" nothing is left and the loop would end as if the text had been "A"; the slash
        // just found shows that a step is missing.
        if (slash != std::string_view::npos && rest.empty()) {
            error = "empty step";
            return false;
        }
    }
    return true;
}

}  // namespace

// Cuts the word from the outside in: kind before the colon, steps after the first slash, then list
// index and field for `ref`. For example, `ref:Door.hinges#1/Knob` gives the base Door, the field
// hinges, the list index 1 and one step, Knob.
std::optional<Selector> parseSelector(std::string_view word, std::string& error) {
    Selector s;
    s.text = std::string(word);
    // Also wraps a message that parseSteps has left in `error`: "empty step" becomes `bad selector
    // "path:A//B": empty step`.
    auto fail = [&](std::string msg) -> std::optional<Selector> {
        error = "bad selector \"" + std::string(word) + "\": " + msg;
        return std::nullopt;
    };
    std::string_view body;
    // The slash is part of the test, so a word like "players" isn't taken for the player and fails
    // below for want of a colon.
    if (word == "player" || startsWith(word, "player/")) {
        s.kind = SelectorKind::Player;
        body = word.substr(6);
        if (!body.empty()) body.remove_prefix(1);
        if (!parseSteps(body, s.steps, error)) return fail(error);
        return s;
    }
    auto colon = word.find(':');
    if (colon == std::string_view::npos)
        return fail("expected path:, name:, tag:, comp:, ref: or player");
    std::string_view prefix = word.substr(0, colon);
    body = word.substr(colon + 1);
    if (prefix == "path") {
        s.kind = SelectorKind::Path;
        auto slash = body.find('/');
        s.base = std::string(body.substr(0, slash));
        if (s.base.empty()) return fail("no root name");
        if (slash != std::string_view::npos && !parseSteps(body.substr(slash + 1), s.steps, error))
            return fail(error);
        // parseSteps accepts empty text, so "path:A/" has to be refused here.
        if (slash != std::string_view::npos && body.size() == slash + 1) return fail("empty step");
        return s;
    }
    SelectorKind kind;
    if (prefix == "name")
        kind = SelectorKind::Name;
    else if (prefix == "tag")
        kind = SelectorKind::Tag;
    else if (prefix == "comp")
        kind = SelectorKind::Comp;
    else if (prefix == "ref")
        kind = SelectorKind::Ref;
    else
        return fail("unknown kind \"" + std::string(prefix) + ":\"");
    s.kind = kind;
    auto slash = body.find('/');
    std::string_view head = body.substr(0, slash);
    if (slash != std::string_view::npos) {
        if (body.size() == slash + 1) return fail("empty step");
        if (!parseSteps(body.substr(slash + 1), s.steps, error)) return fail(error);
    }
    if (head.empty()) return fail("nothing after \"" + std::string(prefix) + ":\"");
    if (kind == SelectorKind::Ref) {
        // Searched only in the part before the first slash, so the '#' of a child step isn't
        // mistaken for a list index.
        auto hash = head.find('#');
        if (hash != std::string_view::npos) {
            auto idx = parseInteger(head.substr(hash + 1));
            if (!idx || *idx < 0 || *idx > std::numeric_limits<int>::max())
                return fail("bad list index \"" + std::string(head.substr(hash + 1)) + "\"");
            s.listIndex = static_cast<int>(*idx);
            head = head.substr(0, hash);
        }
        // The first dot divides class from field, so further dots stay in the field: `ref:A.b.c`
        // gives A and b.c. A dot at either end would leave one side empty and is refused.
        auto dot = head.find('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == head.size())
            return fail("expected ref:Class.field");
        s.base = std::string(head.substr(0, dot));
        s.field = std::string(head.substr(dot + 1));
    } else {
        s.base = std::string(head);
    }
    return s;
}

namespace {

// Counts the included files, not the script itself. The chain starts with the script, so it has
// eight entries when the eighth nested include is met, which passes, and nine at the next, which
// is refused.
constexpr int kMaxIncludeDepth = 8;

// The command a line's words give, by its entry in the table; on a bad line, false with the
// message in `error`.
bool readCommand(const std::vector<Word>& words, Command& cmd, std::string& error) {
    // Needs at least one word. `cmd.spec` doubles as the sign of success: it's set only once the
    // lookup, the argument count and the command's own parse have all gone well. After a failure
    // the arguments may be half filled, so the caller drops the command.
    LineParser p(words);
    const CommandSpec* spec = findCommand(words[0].text);
    if (!spec)
        p.failWith("unknown command \"" + words[0].text + "\"");
    else if (p.arity(spec->minArgs, spec->maxArgs, spec->usage) && spec->parse(p, cmd.args))
        cmd.spec = spec;
    if (cmd.spec) return true;
    error = p.error;
    return false;
}

// Parses one file's lines into `script`; commands from an included file name that file.
void parseLines(std::string_view text, const std::string& file, bool included, Script& script,
                std::vector<ScriptError>& errors, const IncludeReader* read,
                std::vector<std::string>& chain) {
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is no command.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNo = 0;
    // The lineNo test lets an empty file through for one harmless pass. Text ending in a newline
    // stops here, so "a\nb\n" counts two lines, not three.
    while (!text.empty() || lineNo == 0) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        std::string err;
        auto words = splitWords(line, err);
        if (!words) {
            // A bad line adds its error and the loop carries on, so one run shows the errors of
            // all lines.
            errors.push_back({file, lineNo, err});
        } else if (!words->empty() && (*words)[0].text == "include" && !(*words)[0].quoted) {
            // Errors of the include itself belong to the including file and line; errors inside
            // the included file are reported under that file's own name.
            auto fail = [&](const std::string& why) {
                errors.push_back({file, lineNo, "include: " + why});
            };
            if (words->size() != 2) {
                fail("takes one file name");
            } else if (!read) {
                fail("not available here");
            } else {
                const std::filesystem::path name((*words)[1].text);
                // The normal form lets different spellings of a path compare equal in `chain`.
                // From tests/run.txt, `include ../lib/door.txt` gives lib/door.txt. This works on
                // the text alone and doesn't follow symbolic links.
                const std::string path =
                    (std::filesystem::path(file).parent_path() / name).lexically_normal().string();
                std::optional<std::string> body;
                // The order matters: the file is read only after the other tests have passed, so a
                // refused include never reaches the reader.
                if (name.empty() || name.is_absolute())
                    fail("the file name must be relative to this script's folder");
                else if (std::find(chain.begin(), chain.end(), path) != chain.end())
                    fail(path + " is already being included");
                else if (static_cast<int>(chain.size()) > kMaxIncludeDepth)
                    fail("includes nest deeper than " + std::to_string(kMaxIncludeDepth));
                else if (!(body = (*read)(path)))
                    fail("cannot read " + path);
                else {
                    // Holds just the files now open, from the script down to this one. Taking the
                    // path off again afterwards allows the same file to be included twice in a
                    // row, while a file that leads back to itself is refused.
                    chain.push_back(path);
                    // Appends to the same script, so the included commands stand where the include
                    // line was, in running order.
                    parseLines(*body, path, true, script, errors, read, chain);
                    chain.pop_back();
                }
            }
        } else if (!words->empty()) {
            Command cmd;
            cmd.line = lineNo;
            // Left empty for the script's own lines, which is how commandPlace knows to print a
            // bare line number.
            if (included) cmd.file = file;
            cmd.source = joinWords(*words);
            std::string why;
            if (readCommand(*words, cmd, why))
                script.commands.push_back(std::move(cmd));
            else
                errors.push_back({file, lineNo, (*words)[0].text + ": " + why});
        }
        // The last line had no newline after it, so there is nothing more to read.
        if (nl == std::string_view::npos) break;
    }
}

Script parseWith(std::string_view text, std::string file, std::vector<ScriptError>& errors,
                 const IncludeReader* read) {
    Script script;
    script.file = file;
    // Starting with the script's own path, in the same normal form, catches a script that includes
    // itself.
    std::vector<std::string> chain{std::filesystem::path(file).lexically_normal().string()};
    parseLines(text, file, false, script, errors, read, chain);
    return script;
}

}  // namespace

Script parseScript(std::string_view text, std::string file, std::vector<ScriptError>& errors) {
    return parseWith(text, std::move(file), errors, nullptr);
}

Script parseScript(std::string_view text, std::string file, std::vector<ScriptError>& errors,
                   const IncludeReader& read) {
    // The reader's address is used only during this call, so the caller may pass a temporary.
    return parseWith(text, std::move(file), errors, &read);
}

// For example, "12" for a line of the script itself and "lib/door.txt:12" for one from an included
// file.
std::string commandPlace(const Command& c) {
    return c.file.empty() ? std::to_string(c.line) : c.file + ":" + std::to_string(c.line);
}

// ---- validation against the registry and the scene table

std::vector<ScriptError> validateScript(const Script& script, const Registry& registry,
                                        const SceneTable& scenes) {
    // A null event list, as opposed to an empty one, tells the validator that the caller has given
    // none.
    return Validator(script, registry, scenes, nullptr).run();
}

std::vector<ScriptError> validateScript(const Script& script, const Registry& registry,
                                        const SceneTable& scenes,
                                        const std::vector<BusEventSpec>& bus) {
    return Validator(script, registry, scenes, &bus).run();
}

// Stops at the first word that doesn't fit and names it by its place, counted from 1.
std::string checkPayload(const BusEventSpec& event, const std::vector<Word>& words) {
    auto count = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " value" : " values"); };
    // Has to come first: the loop runs over the words and uses the same index for the slots, so
    // extra words would read past the end of the payload.
    if (words.size() != event.payload.size())
        return event.name + " takes " + count(event.payload.size()) + ", got " +
               std::to_string(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const PayloadSlot& slot = event.payload[i];
        const std::string& t = words[i].text;
        const std::string at = event.name + " value " + std::to_string(i + 1);
        switch (slot.kind) {
            case PayloadKind::Bool:
                if (t != "true" && t != "false")
                    return at + " must be true or false, not \"" + t + "\"";
                break;
            case PayloadKind::Int: {
                auto v = parseInteger(t);
                // "3000000000" is a good long long but above the int limit of 2147483647, so it's
                // refused.
                if (!v || *v < std::numeric_limits<int>::min() ||
                    *v > std::numeric_limits<int>::max())
                    return at + " must be a whole number, not \"" + t + "\"";
                break;
            }
            case PayloadKind::Float:
                if (!parseFloat(t)) return at + " must be a number, not \"" + t + "\"";
                break;
            case PayloadKind::String:
                break;
            case PayloadKind::Object:
                // Checks only that the word is bare; whether it's a well-formed selector isn't
                // decided here.
                if (words[i].quoted) return at + " must be a selector or null, not a quoted word";
                break;
            case PayloadKind::Enum: {
                bool known = false;
                std::string names;
                // Goes through all members even after a match, because it also builds the list of
                // names for the message. A word has to match a member's name; its number isn't
                // accepted.
                for (const auto& m : slot.members) {
                    known = known || m.first == t;
                    names += (names.empty() ? "" : ", ") + m.first;
                }
                if (!known) return at + " must be one of " + names + ", not \"" + t + "\"";
                break;
            }
        }
    }
    return {};
}

}  // namespace gw::scenario
