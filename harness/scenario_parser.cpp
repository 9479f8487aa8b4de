// The scenario language: words, selectors, commands, and the up-front check of every name.
#include "harness/scenario_parser.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <limits>

#include "platform/ad_types.h"
#include "platform/escape.h"
#include "platform/numbers.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace gw::scenario {

std::string ScriptError::text() const {
    // Messages quote the script's words: control bytes and NULs are shown, never sent as is.
    return escapeControlBytes(file + ":" + std::to_string(line) + ": " + message);
}

std::optional<std::vector<Word>> splitWords(std::string_view line, std::string& error) {
    std::vector<Word> words;
    std::size_t i = 0;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < line.size()) {
        while (i < line.size() && space(line[i])) ++i;
        if (i >= line.size() || line[i] == '#') break;
        Word w;
        if (line[i] == '"') {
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
                    if (i >= line.size()) break;
                    char e = line[i++];
                    if (e != '"' && e != '\\') {
                        error = std::string("unknown escape \\") + e + " (only \\\" and \\\\)";
                        return std::nullopt;
                    }
                    c = e;
                }
                w.text += c;
            }
            if (!closed) {
                error = "unterminated quote";
                return std::nullopt;
            }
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
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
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

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string deviceLine(const DeviceEvent& d) {
    using E = DeviceEvent;
    // Nine significant digits give back every float.
    auto num = [](float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
        return std::string(buf);
    };
    auto phase = [](E::Phase p) {
        return p == E::Phase::Down ? "down" : p == E::Phase::Move ? "move" : "up";
    };
    switch (d.kind) {
        case E::Kind::Key:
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
    return "device";
}

std::string joinWords(const std::vector<Word>& words, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += words[i].quoted ? quote(words[i].text) : words[i].text;
    }
    return out;
}

namespace {

bool startsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// Splits "A/B/#2" into steps; the first segment stays with the caller.
bool parseSteps(std::string_view rest, std::vector<SelectorStep>& steps, std::string& error) {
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
            if (!idx || *idx < 0 || *idx > std::numeric_limits<int>::max()) {
                error = "bad child index \"" + std::string(seg) + "\"";
                return false;
            }
            st.index = static_cast<int>(*idx);
        } else {
            st.name = std::string(seg);
        }
        steps.push_back(std::move(st));
        if (slash != std::string_view::npos && rest.empty()) {
            error = "empty step";
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<Selector> parseSelector(std::string_view word, std::string& error) {
    Selector s;
    s.text = std::string(word);
    auto fail = [&](std::string msg) -> std::optional<Selector> {
        error = "bad selector \"" + std::string(word) + "\": " + msg;
        return std::nullopt;
    };
    std::string_view body;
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
        auto hash = head.find('#');
        if (hash != std::string_view::npos) {
            auto idx = parseInteger(head.substr(hash + 1));
            if (!idx || *idx < 0 || *idx > std::numeric_limits<int>::max())
                return fail("bad list index \"" + std::string(head.substr(hash + 1)) + "\"");
            s.listIndex = static_cast<int>(*idx);
            head = head.substr(0, hash);
        }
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

constexpr double kMaxWaitSeconds = 100000;

struct LineParser {
    const std::vector<Word>& w;
    std::string error;

    bool failWith(std::string msg) {
        if (error.empty()) error = std::move(msg);
        return false;
    }
    bool arity(std::size_t min, std::size_t max, const char* usage) {
        std::size_t n = w.size() - 1;
        if (n < min || n > max)
            return failWith("expected \"" + std::string(usage) + "\", got " + std::to_string(n) +
                            (n == 1 ? " argument" : " arguments"));
        return true;
    }
    bool integer(std::size_t i, long long min, long long max, long long& out, const char* what) {
        auto v = parseInteger(w[i].text);
        if (!v || *v < min || *v > max)
            return failWith(std::string(what) + " must be a whole number from " +
                            std::to_string(min) + " to " + std::to_string(max) + ", not \"" +
                            w[i].text + "\"");
        out = *v;
        return true;
    }
    bool number(std::size_t i, double& out, const char* what, double min = -1e30,
                double max = 1e30) {
        auto v = parseNumber(w[i].text);
        if (!v || *v < min || *v > max) {
            std::string range;
            if (min > -1e30 && max < 1e30)
                range = " from " + fmt(min) + " to " + fmt(max);
            else if (min > -1e30)
                range = " of at least " + fmt(min);
            return failWith(std::string(what) + " must be a number" + range + ", not \"" +
                            w[i].text + "\"");
        }
        out = *v;
        return true;
    }
    bool numberF(std::size_t i, float& out, const char* what) {
        auto v = parseFloat(w[i].text);
        if (!v) return failWith(std::string(what) + " must be a number, not \"" + w[i].text + "\"");
        out = *v;
        return true;
    }
    bool yesNo(std::size_t i, bool& out) {
        auto v = parseYesNo(w[i].text);
        if (!v) return failWith("expected yes or no, not \"" + w[i].text + "\"");
        out = *v;
        return true;
    }
    bool selector(std::size_t i, Selector& out) {
        std::string e;
        auto s = parseSelector(w[i].text, e);
        if (!s) return failWith(e);
        out = *s;
        return true;
    }
    bool qualified(std::size_t i, std::string& out, const char* what) {
        const std::string& t = w[i].text;
        auto dot = t.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == t.size() ||
            t.find('.', dot + 1) != std::string::npos)
            return failWith(std::string("expected ") + what + ", not \"" + t + "\"");
        out = t;
        return true;
    }
    bool sceneRef(std::size_t i, std::optional<int>& index, std::string& name) {
        if (auto v = parseInteger(w[i].text)) {
            if (*v < 0 || *v > 1000000) return failWith("bad scene number \"" + w[i].text + "\"");
            index = static_cast<int>(*v);
        } else {
            name = w[i].text;
        }
        return true;
    }
    // POS: `X Y` or `rel DX DY`, starting at word i; the default is the widget's centre.
    bool position(std::size_t i, std::optional<Position>& out) {
        std::size_t left = w.size() - i;
        if (left == 0) return true;
        Position p;
        std::size_t at = i;
        if (w[i].text == "rel") {
            if (left != 3) return failWith("expected POS as \"X Y\" or \"rel DX DY\"");
            at = i + 1;
        } else {
            if (left != 2) return failWith("expected POS as \"X Y\" or \"rel DX DY\"");
            p.relative = false;
        }
        if (!numberF(at, p.x, "X") || !numberF(at + 1, p.y, "Y")) return false;
        out = p;
        return true;
    }
    static std::string fmt(double v) {
        if (v == std::floor(v) && std::fabs(v) < 1e15)
            return std::to_string(static_cast<long long>(v));
        return gw::formatShortest(v);
    }

    bool check(std::size_t from, Check& c, const char* lead);
    bool command(Command& cmd);
    bool device(Command& cmd);
    // The checks and commands that reach what a player sees; nullopt for a word they do not
    // know.
    std::optional<bool> sceneCheck(std::size_t from, Check& c, const char* lead);
    std::optional<bool> sceneCommand(Command& cmd);
    bool floats(std::size_t from, std::size_t n, std::vector<float>& out,
                std::initializer_list<const char*> names);
    bool tolerance(std::size_t i, Check& c);
};

const char* const kAdFormats[] = {"interstitial", "rewarded", "appopen", "banner", "mrec"};
const char* const kToastPositions[] = {"TopLeft",    "TopCenter",    "TopRight",
                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                       "BottomLeft", "BottomCenter", "BottomRight"};

// `from` indexes the check's own name ("store", "active", ...).
bool LineParser::check(std::size_t from, Check& c, const char* lead) {
    if (w.size() <= from) return failWith(std::string(lead) + ": which check?");
    const std::string& k = w[from].text;
    std::size_t n = w.size() - from - 1;  // words after the check's name
    auto need = [&](std::size_t min, std::size_t max, std::string usage) {
        if (n < min || n > max)
            return failWith("expected \"" + std::string(lead) + " " + usage + "\", got " +
                            std::to_string(n) + (n == 1 ? " argument" : " arguments") +
                            " after \"" + k + "\"");
        return true;
    };
    std::size_t a = from + 1;
    if (k == "store") {
        if (!need(2, 2, "store KEY VALUE|absent")) return false;
        c.name = w[a].text;
        if (w[a + 1].text == "absent" && !w[a + 1].quoted) {
            c.kind = CheckKind::StoreAbsent;
        } else {
            c.kind = CheckKind::Store;
            c.text = w[a + 1].text;
        }
        return true;
    }
    if (k == "active" || k == "playing") {
        c.kind = k == "active" ? CheckKind::Active : CheckKind::Playing;
        return need(2, 2, k + " SEL yes|no") && selector(a, c.selector) && yesNo(a + 1, c.yes);
    }
    if (k == "event" || k == "no-event") {
        c.kind = k == "event" ? CheckKind::Event : CheckKind::NoEvent;
        if (!need(1, k == "event" ? 64 : 1,
                  k == "event" ? "event NAME [PAYLOAD...]" : "no-event NAME"))
            return false;
        c.name = w[a].text;
        c.words.assign(w.begin() + static_cast<long>(a) + 1, w.end());
        return true;
    }
    if (k == "log" || k == "toast") {
        c.kind = k == "log" ? CheckKind::Log : CheckKind::Toast;
        if (!need(1, 1, k + " \"TEXT\"")) return false;
        c.text = w[a].text;
        return true;
    }
    if (k == "url") {
        c.kind = CheckKind::Url;
        if (!need(1, 1, "url ADDRESS")) return false;
        c.text = w[a].text;
        return true;
    }
    if (k == "analytics") {
        c.kind = CheckKind::Analytics;
        if (!need(2, 4, "analytics STATUS NAME [NAME2 [NAME3]]")) return false;
        const std::string& st = w[a].text;
        if (st != "Start" && st != "Complete" && st != "Fail")
            return failWith("analytics status must be Start, Complete or Fail, not \"" + st + "\"");
        c.words.assign(w.begin() + static_cast<long>(a), w.end());
        return true;
    }
    if (k == "timescale") {
        c.kind = CheckKind::Timescale;
        return need(1, 1, "timescale V") && numberF(a, c.values[0], "V");
    }
    if (k == "scene") {
        c.kind = CheckKind::Scene;
        return need(1, 1, "scene N|NAME") && sceneRef(a, c.sceneIndex, c.name);
    }
    if (k == "text") {
        c.kind = CheckKind::Text;
        if (!need(2, 2, "text SEL \"TEXT\"") || !selector(a, c.selector)) return false;
        c.text = w[a + 1].text;
        return true;
    }
    if (k == "fill") {
        c.kind = CheckKind::Fill;
        return need(2, 2, "fill SEL V") && selector(a, c.selector) &&
               numberF(a + 1, c.values[0], "V");
    }
    if (k == "slider") {
        c.kind = CheckKind::Slider;
        return need(3, 3, "slider SEL MAX VALUE") && selector(a, c.selector) &&
               numberF(a + 1, c.values[0], "MAX") && numberF(a + 2, c.values[1], "VALUE");
    }
    if (k == "position") {
        c.kind = CheckKind::Position;
        if (!need(4, 5, "position SEL X Y Z [TOLERANCE]") || !selector(a, c.selector) ||
            !numberF(a + 1, c.values[0], "X") || !numberF(a + 2, c.values[1], "Y") ||
            !numberF(a + 3, c.values[2], "Z"))
            return false;
        if (n == 5) {
            float t = 0;
            if (!numberF(a + 4, t, "TOLERANCE")) return false;
            if (t < 0) return failWith("TOLERANCE must not be negative");
            c.tolerance = t;
        }
        return true;
    }
    if (k == "sound") {
        c.kind = CheckKind::Sound;
        if (!need(1, 1, "sound CLIP")) return false;
        c.name = w[a].text;
        return true;
    }
    if (k == "record" || k == "no-record") {
        c.kind = k == "record" ? CheckKind::Record : CheckKind::NoRecord;
        if (!need(1, 64, k + " KIND WORD...")) return false;
        c.name = w[a].text;
        c.words.assign(w.begin() + static_cast<long>(a) + 1, w.end());
        return true;
    }
    if (k == "field") {
        c.kind = CheckKind::Field;
        if (!need(2, 4, "field Class.field VALUE") || !qualified(a, c.name, "Class.field"))
            return false;
        c.words.assign(w.begin() + static_cast<long>(a) + 1, w.end());
        return true;
    }
    if (auto known = sceneCheck(from, c, lead)) return *known;
    return failWith("unknown check \"" + k + "\"");
}

// `device ...`: one event of the player's devices, as the window's devices give it.
bool LineParser::device(Command& cmd) {
    using E = DeviceEvent;
    cmd.kind = CommandKind::Device;
    E& d = cmd.device;
    const std::size_t n = w.size() - 1;
    const char* const usage =
        "device key NAME down|up, device mouse down|move|up X Y, device wheel NOTCHES, device "
        "finger N "
        "down|move|up X Y, device pad button NAME down|up, device pad axis NAME VALUE, device "
        "pad gone, device accelerometer X|none or device focus lost|gained";
    if (n == 0) return failWith(std::string("expected \"") + usage + "\"");
    const std::string& what = w[1].text;
    auto upDown = [&](std::size_t i) {
        if (w[i].text == "down" || w[i].text == "up") {
            d.phase = w[i].text == "down" ? E::Phase::Down : E::Phase::Up;
            return true;
        }
        return failWith("expected down or up, not \"" + w[i].text + "\"");
    };
    auto phase = [&](std::size_t i) {
        if (w[i].text == "move") {
            d.phase = E::Phase::Move;
            return true;
        }
        if (w[i].text == "down" || w[i].text == "up") return upDown(i);
        return failWith("expected down, move or up, not \"" + w[i].text + "\"");
    };
    auto named = [&](std::size_t i, const auto& names, const char* kind) {
        for (std::string_view name : names)
            if (w[i].text == name) {
                d.name = w[i].text;
                return true;
            }
        std::string all;
        for (std::string_view name : names) all += (all.empty() ? "" : ", ") + std::string(name);
        return failWith("unknown pad " + std::string(kind) + " \"" + w[i].text + "\" (" + all +
                        ")");
    };
    if (what == "key") {
        d.kind = E::Kind::Key;
        if (!arity(3, 3, "device key NAME down|up")) return false;
        if (w[2].text.empty()) return failWith("the key's NAME is empty");
        d.name = w[2].text;
        return upDown(3);
    }
    if (what == "mouse") {
        d.kind = E::Kind::Mouse;
        return arity(4, 4, "device mouse down|move|up X Y") && phase(2) && numberF(3, d.x, "X") &&
               numberF(4, d.y, "Y");
    }
    if (what == "wheel") {
        d.kind = E::Kind::Wheel;
        if (!arity(2, 2, "device wheel NOTCHES") || !numberF(2, d.y, "NOTCHES")) return false;
        if (std::fabs(d.y) > kMaxWheelNotches)
            return failWith("the wheel's NOTCHES must be from -100 to 100");
        return true;
    }
    if (what == "finger") {
        d.kind = E::Kind::Finger;
        long long id = 0;
        if (!arity(5, 5, "device finger N down|move|up X Y") ||
            !integer(2, 0, kMaxFinger, id, "N") || !phase(3) || !numberF(4, d.x, "X") ||
            !numberF(5, d.y, "Y"))
            return false;
        d.finger = id;
        return true;
    }
    if (what == "pad") {
        const std::string part = n >= 2 ? w[2].text : std::string();
        if (part == "button") {
            d.kind = E::Kind::PadButton;
            return arity(4, 4, "device pad button NAME down|up") &&
                   named(3, kPadButtons, "button") && upDown(4);
        }
        if (part == "axis") {
            d.kind = E::Kind::PadAxis;
            if (!arity(4, 4, "device pad axis NAME VALUE") || !named(3, kPadAxes, "axis") ||
                !numberF(4, d.x, "VALUE"))
                return false;
            if (d.x < -1 || d.x > 1) return failWith("the pad axis VALUE must be from -1 to 1");
            return true;
        }
        if (part == "gone") {
            d.kind = E::Kind::PadGone;
            return arity(2, 2, "device pad gone");
        }
        return failWith("expected \"device pad button|axis|gone ...\", not \"device pad" +
                        (part.empty() ? std::string() : " " + part) + "\"");
    }
    if (what == "accelerometer") {
        d.kind = E::Kind::Accelerometer;
        if (!arity(2, 2, "device accelerometer X|none")) return false;
        if (w[2].text == "none") {
            d.on = false;
            return true;
        }
        return numberF(2, d.x, "X");
    }
    if (what == "focus") {
        d.kind = E::Kind::Focus;
        if (!arity(2, 2, "device focus lost|gained")) return false;
        if (w[2].text != "lost" && w[2].text != "gained")
            return failWith("expected lost or gained, not \"" + w[2].text + "\"");
        d.on = w[2].text == "gained";
        return true;
    }
    return failWith("unknown device \"" + what +
                    "\" (key, mouse, wheel, finger, pad, accelerometer, focus)");
}

bool LineParser::command(Command& cmd) {
    const std::string& k = w[0].text;
    using K = CommandKind;
    if (k == "frames") {
        cmd.kind = K::Frames;
        return arity(1, 1, "frames N") && integer(1, 0, 10000000, cmd.count, "N");
    }
    if (k == "wait" || k == "wait-game") {
        cmd.kind = k == "wait" ? K::Wait : K::WaitGame;
        // Bounded so that S seconds in frames of the shortest frame time stay countable.
        return arity(1, 1, k == "wait" ? "wait S" : "wait-game S") &&
               number(1, cmd.seconds, "S", 0, kMaxWaitSeconds);
    }
    if (k == "fps") {
        cmd.kind = K::Fps;
        return arity(1, 1, "fps N") && integer(1, 1, 10000, cmd.count, "N");
    }
    if (k == "frame-time") {
        // What a window's frame lasted: a recording of real-time play gives one per frame.
        cmd.kind = K::FrameTime;
        return arity(1, 1, "frame-time S") && number(1, cmd.seconds, "S", 0.001, 1);
    }
    if (k == "store-int") {
        cmd.kind = K::StoreInt;
        if (!arity(2, 2, "store-int KEY VALUE")) return false;
        cmd.name = w[1].text;
        return integer(2, std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int32_t>::max(), cmd.count, "VALUE");
    }
    if (k == "store-string") {
        cmd.kind = K::StoreString;
        if (!arity(2, 2, "store-string KEY VALUE")) return false;
        cmd.name = w[1].text;
        cmd.text = w[2].text;
        return true;
    }
    if (k == "scene") {
        cmd.kind = K::Scene;
        return arity(1, 1, "scene N|NAME") && sceneRef(1, cmd.sceneIndex, cmd.name);
    }
    if (k == "platform") {
        cmd.kind = K::Platform;
        if (!arity(1, 1, "platform android|ios|desktop")) return false;
        cmd.name = w[1].text;
        if (cmd.name != "android" && cmd.name != "ios" && cmd.name != "desktop")
            return failWith("platform must be android, ios or desktop, not \"" + cmd.name + "\"");
        return true;
    }
    if (k == "online" || k == "remote-ready") {
        cmd.kind = k == "online" ? K::Online : K::RemoteReady;
        return arity(1, 1, k == "online" ? "online yes|no" : "remote-ready yes|no") &&
               yesNo(1, cmd.yes);
    }
    if (k == "screen") {
        cmd.kind = K::Screen;
        return arity(2, 2, "screen W H") && integer(1, 1, 100000, cmd.count, "W") &&
               integer(2, 1, 100000, cmd.count2, "H");
    }
    if (k == "ads") {
        cmd.kind = K::Ads;
        if (!arity(2, 3, "ads FORMAT fill|empty|fail CODE")) return false;
        cmd.name = w[1].text;
        bool known = false;
        for (const char* f : kAdFormats) known = known || cmd.name == f;
        if (!known)
            return failWith(
                "ad format must be interstitial, rewarded, appopen, banner or mrec, "
                "not \"" +
                cmd.name + "\"");
        cmd.text = w[2].text;
        if (cmd.text == "fail") {
            if (w.size() != 4) return failWith("\"ads FORMAT fail\" needs an error CODE");
            cmd.errorCode = w[3].text;
            if (!parseAdErrorCode(*cmd.errorCode))
                return failWith("unknown ad error code \"" + *cmd.errorCode +
                                "\" (NoFill, NetworkError, AdLoadFailed, ...)");
        } else if (cmd.text == "fill" || cmd.text == "empty") {
            if (w.size() != 3) return failWith("only \"fail\" takes an error CODE");
        } else {
            return failWith("expected fill, empty or fail, not \"" + cmd.text + "\"");
        }
        return true;
    }
    if (k == "ad-close") {
        cmd.kind = K::AdClose;
        return arity(0, 0, "ad-close");
    }
    if (k == "remote") {
        cmd.kind = K::Remote;
        if (!arity(2, 2, "remote KEY VALUE")) return false;
        cmd.name = w[1].text;
        cmd.text = w[2].text;
        return true;
    }
    if (k == "axis") {
        cmd.kind = K::Axis;
        if (!arity(2, 2, "axis NAME VALUE")) return false;
        cmd.name = w[1].text;
        if (!numberF(2, cmd.value, "VALUE")) return false;
        if (cmd.value < -1 || cmd.value > 1) return failWith("axis VALUE must be from -1 to 1");
        return true;
    }
    if (k == "key") {
        cmd.kind = K::Key;
        if (!arity(2, 2, "key NAME down|up|tap")) return false;
        cmd.name = w[1].text;
        cmd.text = w[2].text;
        if (cmd.text != "down" && cmd.text != "up" && cmd.text != "tap")
            return failWith("expected down, up or tap, not \"" + cmd.text + "\"");
        return true;
    }
    if (k == "touches") {
        cmd.kind = K::Touches;
        return arity(1, 1, "touches N") && integer(1, 0, 10, cmd.count, "N");
    }
    if (k == "tilt") {
        cmd.kind = K::Tilt;
        return arity(1, 1, "tilt X") && numberF(1, cmd.value, "X");
    }
    if (k == "pointer") {
        cmd.kind = K::Pointer;
        if (w.size() != 2 && w.size() != 4) return arity(1, 1, "pointer down|up [X Y]");
        cmd.text = w[1].text;
        if (cmd.text != "down" && cmd.text != "up")
            return failWith("expected down or up, not \"" + cmd.text + "\"");
        if (w.size() == 4) {
            Position p;
            p.relative = false;
            if (!numberF(2, p.x, "X") || !numberF(3, p.y, "Y")) return false;
            cmd.position = p;
        }
        return true;
    }
    if (k == "device") return device(cmd);
    if (k == "click") {
        cmd.kind = K::Click;
        return arity(1, 1, "click SEL") && selector(1, cmd.selector);
    }
    if (k == "press" || k == "release" || k == "drag") {
        cmd.kind = k == "press" ? K::Press : k == "release" ? K::Release : K::Drag;
        std::string usage = k + (k == "drag" ? " SEL POS" : " SEL [POS]");
        if (!arity(1, 4, usage.c_str()) || !selector(1, cmd.selector) || !position(2, cmd.position))
            return false;
        if (k == "drag" && !cmd.position) return failWith("drag needs a POS");
        return true;
    }
    if (k == "call") {
        cmd.kind = K::Call;
        if (!arity(1, 8, "call Class.Operation [ARG...]") ||
            !qualified(1, cmd.name, "Class.Operation"))
            return false;
        cmd.args.assign(w.begin() + 2, w.end());
        return true;
    }
    if (k == "teleport" || k == "enter" || k == "stay" || k == "exit" || k == "touch") {
        cmd.kind = k == "teleport" ? K::Teleport
                   : k == "enter"  ? K::Enter
                   : k == "stay"   ? K::Stay
                   : k == "exit"   ? K::Exit
                                   : K::Touch;
        std::string usage = k + (k == "teleport" ? " SEL TO_SEL"
                                 : k == "touch"  ? " SEL OTHER_SEL"
                                                 : " SEL ZONE_SEL");
        return arity(2, 2, usage.c_str()) && selector(1, cmd.selector) && selector(2, cmd.target);
    }
    if (k == "screenshot") {
        cmd.kind = K::Screenshot;
        if (!arity(1, 2, "screenshot FILE [world]")) return false;
        cmd.text = w[1].text;
        if (w.size() == 3 && (w[2].quoted || w[2].text != "world"))
            return failWith("screenshot FILE [world]: the second word can only be world, not \"" +
                            w[2].text + "\"");
        cmd.yes = w.size() == 2;  // with the widgets
        return true;
    }
    if (k == "mark") {
        cmd.kind = K::Mark;
        return arity(0, 0, "mark");
    }
    if (k == "expect") {
        cmd.kind = K::Expect;
        return check(1, cmd.check, "expect");
    }
    if (k == "until") {
        cmd.kind = K::Until;
        cmd.seconds = 120;
        std::size_t end = w.size();
        if (end >= 4 && w[end - 2].text == "within" && !w[end - 2].quoted) {
            if (!number(end - 1, cmd.seconds, "within S", 0, kMaxWaitSeconds)) return false;
            end -= 2;
        }
        std::vector<Word> inner(w.begin(), w.begin() + static_cast<long>(end));
        LineParser sub{inner, {}};
        if (!sub.check(1, cmd.check, "until")) return failWith(sub.error);
        return true;
    }
    if (k == "set-field") {
        cmd.kind = K::SetField;
        if (!arity(2, 4, "set-field Class.field VALUE") || !qualified(1, cmd.name, "Class.field"))
            return false;
        cmd.args.assign(w.begin() + 2, w.end());
        return true;
    }
    if (auto known = sceneCommand(cmd)) return *known;
    return failWith("unknown command \"" + k + "\"");
}

// ---- checks and commands that reach what a player sees

bool LineParser::floats(std::size_t from, std::size_t n, std::vector<float>& out,
                        std::initializer_list<const char*> names) {
    auto name = names.begin();
    for (std::size_t i = 0; i < n; ++i, ++name) {
        float v = 0;
        if (!numberF(from + i, v, name != names.end() ? *name : "a number")) return false;
        out.push_back(v);
    }
    return true;
}

bool LineParser::tolerance(std::size_t i, Check& c) {
    float t = 0;
    if (!numberF(i, t, "TOLERANCE")) return false;
    if (t < 0) return failWith("TOLERANCE must not be negative");
    c.tolerance = t;
    return true;
}

const char* const kFrozenWords[] = {"position-x", "position-y", "position-z",
                                    "rotation-x", "rotation-y", "rotation-z"};

std::optional<bool> LineParser::sceneCheck(std::size_t from, Check& c, const char* lead) {
    const std::string& k = w[from].text;
    std::size_t n = w.size() - from - 1;
    std::size_t a = from + 1;
    auto need = [&](std::size_t min, std::size_t max, const std::string& usage) {
        if (n < min || n > max)
            return failWith("expected \"" + std::string(lead) + " " + usage + "\", got " +
                            std::to_string(n) + (n == 1 ? " argument" : " arguments") +
                            " after \"" + k + "\"");
        return true;
    };
    // SEL then `count` numbers, then an optional tolerance.
    auto selNumbers = [&](CheckKind kind, std::size_t count, const std::string& usage,
                          std::initializer_list<const char*> names) {
        c.kind = kind;
        if (!need(1 + count, 2 + count, usage) || !selector(a, c.selector) ||
            !floats(a + 1, count, c.numbers, names))
            return false;
        return n == 1 + count || tolerance(a + 1 + count, c);
    };
    if (k == "terrain-height") {
        c.kind = CheckKind::TerrainHeight;
        if (!need(3, 4, "terrain-height X Z V [TOLERANCE]") ||
            !floats(a, 3, c.numbers, {"X", "Z", "V"}))
            return false;
        return n == 3 || tolerance(a + 3, c);
    }
    if (k == "terrain-layer") {
        c.kind = CheckKind::TerrainLayer;
        if (!need(4, 5, "terrain-layer X Z LAYER V [TOLERANCE]") ||
            !floats(a, 2, c.numbers, {"X", "Z"}) || !integer(a + 2, 0, 255, c.whole, "LAYER") ||
            !floats(a + 3, 1, c.numbers, {"V"}))
            return false;
        return n == 4 || tolerance(a + 4, c);
    }
    if (k == "soil") {
        c.kind = CheckKind::Soil;
        if (!need(2, 3, "soil WHAT V [TOLERANCE]")) return false;
        static const char* const kWhat[] = {"bucket",         "bed",  "spill", "terrain",
                                            "terrain-change", "drift"};
        c.name = w[a].text;
        if (std::find(std::begin(kWhat), std::end(kWhat), c.name) == std::end(kWhat))
            return failWith("unknown soil account \"" + c.name +
                            "\" (bucket, bed, spill, terrain, terrain-change, drift)");
        if (!floats(a + 1, 1, c.numbers, {"V"})) return false;
        return n == 2 || tolerance(a + 2, c);
    }
    if (k == "event-order") {
        c.kind = CheckKind::EventOrder;
        if (!need(2, 64, "event-order NAME NAME...")) return false;
        c.words.assign(w.begin() + static_cast<long>(a), w.end());
        for (const Word& word : c.words)
            if (word.text.empty()) return failWith("an empty event in the order");
        return true;
    }
    if (k == "count") {
        c.kind = CheckKind::Count;
        if (!need(2, 64, "count KIND [WORD...] N")) return false;
        c.name = w[a].text;
        if (!integer(w.size() - 1, 0, 100000000, c.whole, "N")) return false;
        c.words.assign(w.begin() + static_cast<long>(a) + 1, w.end() - 1);
        return true;
    }
    if (k == "rect")
        return selNumbers(CheckKind::Rect, 4, "rect SEL X Y W H [TOLERANCE]", {"X", "Y", "W", "H"});
    if (k == "widget-rotation")
        return selNumbers(CheckKind::WidgetRotation, 1, "widget-rotation SEL DEGREES [TOLERANCE]",
                          {"DEGREES"});
    if (k == "rotation" || k == "local-rotation")
        return selNumbers(k == "rotation" ? CheckKind::Rotation : CheckKind::LocalRotation, 3,
                          k + " SEL X Y Z [TOLERANCE]", {"X", "Y", "Z"});
    if (k == "scale")
        return selNumbers(CheckKind::Scale, 3, "scale SEL X Y Z [TOLERANCE]", {"X", "Y", "Z"});
    if (k == "center-of-mass")
        return selNumbers(CheckKind::CenterOfMass, 3, "center-of-mass SEL X Y Z [TOLERANCE]",
                          {"X", "Y", "Z"});
    if (k == "texture-offset")
        return selNumbers(CheckKind::TextureOffset, 2, "texture-offset SEL X Y [TOLERANCE]",
                          {"X", "Y"});
    if (k == "label") {
        c.kind = CheckKind::Label;
        if (n != 1 && n != 5 && n != 6) return need(1, 1, "label \"TEXT\" [X Y W H [SIZE]]");
        c.text = w[a].text;
        if (!floats(a + 1, n - 1, c.numbers, {"X", "Y", "W", "H", "SIZE"})) return false;
        return true;
    }
    if (k == "toast-on-screen") {
        c.kind = CheckKind::ToastOnScreen;
        if (n != 1 && n != 3) return need(1, 1, "toast-on-screen \"TEXT\" [SECONDS POSITION]");
        c.text = w[a].text;
        if (n == 3) {
            if (!floats(a + 1, 1, c.numbers, {"SECONDS"})) return false;
            c.name = w[a + 2].text;
            bool known = false;
            for (const char* p : kToastPositions) known = known || c.name == p;
            if (!known)
                return failWith(
                    "POSITION must be TopLeft, TopCenter, TopRight, MiddleLeft, "
                    "MiddleCenter, MiddleRight, BottomLeft, BottomCenter or "
                    "BottomRight, not \"" +
                    c.name + "\"");
        }
        return true;
    }
    if (k == "light") {
        c.kind = CheckKind::Light;
        if (n != 2 && n != 5 && n != 6) return need(2, 2, "light SEL INTENSITY [R G B [A]]");
        return selector(a, c.selector) &&
               floats(a + 1, n - 1, c.numbers, {"INTENSITY", "R", "G", "B", "A"});
    }
    if (k == "animator") {
        c.kind = CheckKind::AnimatorParameter;
        if (!need(3, 3, "animator SEL PARAMETER VALUE") || !selector(a, c.selector)) return false;
        c.name = w[a + 1].text;
        const std::string& v = w[a + 2].text;
        if (v != "true" && v != "false" && !parseFloat(v))
            return failWith("VALUE must be true, false or a number, not \"" + v + "\"");
        c.words.assign(w.begin() + static_cast<long>(a) + 2, w.end());
        return true;
    }
    if (k == "animator-state") {
        c.kind = CheckKind::AnimatorState;
        if (!need(2, 3, "animator-state SEL STATE [LAYER]") || !selector(a, c.selector))
            return false;
        c.text = w[a + 1].text;
        return n == 2 || integer(a + 2, 0, 255, c.whole, "LAYER");
    }
    if (k == "particles" || k == "trigger") {
        c.kind = k == "particles" ? CheckKind::Particles : CheckKind::Trigger;
        return need(2, 2, k + " SEL yes|no") && selector(a, c.selector) && yesNo(a + 1, c.yes);
    }
    if (k == "frozen") {
        c.kind = CheckKind::Frozen;
        if (!need(2, 7, "frozen SEL none|AXIS...") || !selector(a, c.selector)) return false;
        c.words.assign(w.begin() + static_cast<long>(a) + 1, w.end());
        if (c.words.size() == 1 && c.words[0].text == "none") {
            c.words.clear();
            return true;
        }
        for (const Word& word : c.words) {
            bool known = false;
            for (const char* f : kFrozenWords) known = known || word.text == f;
            if (!known)
                return failWith(
                    "AXIS must be none or position-x, position-y, position-z, "
                    "rotation-x, rotation-y, rotation-z, not \"" +
                    word.text + "\"");
        }
        return true;
    }
    return std::nullopt;
}

std::optional<bool> LineParser::sceneCommand(Command& cmd) {
    const std::string& k = w[0].text;
    using K = CommandKind;
    if (k == "raise") {
        cmd.kind = K::Raise;
        if (!arity(1, 16, "raise NAME [PAYLOAD...]")) return false;
        cmd.name = w[1].text;
        cmd.args.assign(w.begin() + 2, w.end());
        return true;
    }
    if (k == "show" || k == "hide") {
        cmd.kind = k == "show" ? K::Show : K::Hide;
        return arity(1, 1, (k + " SEL").c_str()) && selector(1, cmd.selector);
    }
    if (k == "enable" || k == "disable") {
        cmd.kind = k == "enable" ? K::Enable : K::Disable;
        if (!arity(2, 2, (k + " SEL Class").c_str()) || !selector(1, cmd.selector)) return false;
        cmd.name = w[2].text;
        return true;
    }
    if (k == "ad-click") {
        cmd.kind = K::AdClick;
        if (!arity(1, 1, "ad-click FORMAT")) return false;
        cmd.name = w[1].text;
        bool known = false;
        for (const char* f : kAdFormats) known = known || cmd.name == f;
        if (!known)
            return failWith(
                "ad format must be interstitial, rewarded, appopen, banner or mrec, not \"" +
                cmd.name + "\"");
        return true;
    }
    return std::nullopt;
}

}  // namespace

namespace {

constexpr int kMaxIncludeDepth = 8;

// Parses one file's lines into `script`; commands from an included file name that file.
void parseLines(std::string_view text, const std::string& file, bool included, Script& script,
                std::vector<ScriptError>& errors, const IncludeReader* read,
                std::vector<std::string>& chain) {
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is no command.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNo = 0;
    while (!text.empty() || lineNo == 0) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        std::string err;
        auto words = splitWords(line, err);
        if (!words) {
            errors.push_back({file, lineNo, err});
        } else if (!words->empty() && (*words)[0].text == "include" && !(*words)[0].quoted) {
            auto fail = [&](const std::string& why) {
                errors.push_back({file, lineNo, "include: " + why});
            };
            if (words->size() != 2) {
                fail("takes one file name");
            } else if (!read) {
                fail("not available here");
            } else {
                const std::filesystem::path name((*words)[1].text);
                const std::string path =
                    (std::filesystem::path(file).parent_path() / name).lexically_normal().string();
                std::optional<std::string> body;
                if (name.empty() || name.is_absolute())
                    fail("the file name must be relative to this script's folder");
                else if (std::find(chain.begin(), chain.end(), path) != chain.end())
                    fail(path + " is already being included");
                else if (static_cast<int>(chain.size()) > kMaxIncludeDepth)
                    fail("includes nest deeper than " + std::to_string(kMaxIncludeDepth));
                else if (!(body = (*read)(path)))
                    fail("cannot read " + path);
                else {
                    chain.push_back(path);
                    parseLines(*body, path, true, script, errors, read, chain);
                    chain.pop_back();
                }
            }
        } else if (!words->empty()) {
            Command cmd;
            cmd.line = lineNo;
            if (included) cmd.file = file;
            cmd.source = joinWords(*words);
            LineParser p{*words, {}};
            if (p.command(cmd))
                script.commands.push_back(std::move(cmd));
            else
                errors.push_back({file, lineNo, (*words)[0].text + ": " + p.error});
        }
        if (nl == std::string_view::npos) break;
    }
}

Script parseWith(std::string_view text, std::string file, std::vector<ScriptError>& errors,
                 const IncludeReader* read) {
    Script script;
    script.file = file;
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
    return parseWith(text, std::move(file), errors, &read);
}

std::string commandPlace(const Command& c) {
    return c.file.empty() ? std::to_string(c.line) : c.file + ":" + std::to_string(c.line);
}

// ---- validation against the registry and the scene table

namespace {

struct Validator {
    const Script& script;
    const Registry& registry;
    const SceneTable& scenes;
    const std::vector<BusEventSpec>* bus = nullptr;
    std::vector<ScriptError> errors;

    void add(const Command& c, std::string msg) {
        errors.push_back({c.file.empty() ? script.file : c.file, c.line, std::move(msg)});
    }

    void selector(const Command& c, const Selector& s) {
        if (s.kind == SelectorKind::Comp && !registry.findClass(s.base))
            add(c, "unknown selector \"" + s.text + "\": no class " + s.base);
        if (s.kind != SelectorKind::Ref) return;
        if (!registry.findClass(s.base)) {
            add(c, "unknown selector \"" + s.text + "\": no class " + s.base);
            return;
        }
        const Field* f = registry.findField(s.base + "." + s.field);
        if (!f) {
            add(c, "unknown selector \"" + s.text + "\": " + s.base + " has no field " + s.field);
        } else if (f->kind == FieldKind::ObjectList) {
            if (s.listIndex < 0)
                add(c, "unknown selector \"" + s.text + "\": " + s.base + "." + s.field +
                           " is a list, name an entry with #K");
        } else if (f->kind == FieldKind::Object) {
            if (s.listIndex >= 0)
                add(c, "unknown selector \"" + s.text + "\": " + s.base + "." + s.field +
                           " is not a list");
        } else {
            add(c, "unknown selector \"" + s.text + "\": " + s.base + "." + s.field +
                       " is not a scene reference");
        }
    }

    void scene(const Command& c, const std::optional<int>& index, const std::string& name) {
        if (index) {
            if (!scenes.valid(*index))
                add(c, "no scene " + std::to_string(*index) + " (the game has " +
                           std::to_string(scenes.count()) + ")");
        } else if (!scenes.indexOf(name)) {
            add(c, "no scene named \"" + name + "\"");
        }
    }

    void valueField(const Command& c, const std::string& name, const std::vector<Word>& value) {
        auto dot = name.find('.');
        std::string cls = name.substr(0, dot);
        if (!registry.findClass(cls)) {
            add(c, "unknown selector \"" + name + "\": no class " + cls);
            return;
        }
        const Field* f = registry.findField(name);
        if (!f) {
            add(c, "unknown selector \"" + name + "\": " + cls + " has no field " +
                       name.substr(dot + 1));
            return;
        }
        std::string bad;
        switch (f->kind) {
            case FieldKind::Bool:
                if (value.size() != 1 || (value[0].text != "true" && value[0].text != "false" &&
                                          value[0].text != "yes" && value[0].text != "no"))
                    bad = "true or false";
                break;
            case FieldKind::Int: {
                auto v = value.size() == 1 ? parseInteger(value[0].text) : std::nullopt;
                if (!v || *v < std::numeric_limits<int>::min() ||
                    *v > std::numeric_limits<int>::max())
                    bad = "a whole number";
                break;
            }
            case FieldKind::Float:
                if (value.size() != 1 || !parseFloat(value[0].text)) bad = "a number";
                break;
            case FieldKind::String:
                if (value.size() != 1) bad = "one (quoted) word";
                break;
            case FieldKind::Vec3:
                if (value.size() != 3 || !parseFloat(value[0].text) || !parseFloat(value[1].text) ||
                    !parseFloat(value[2].text))
                    bad = "three numbers X Y Z";
                break;
            case FieldKind::Object:
            case FieldKind::ObjectList:
                add(c, name + " is a scene reference, not a value field (use ref:" + name + ")");
                return;
        }
        if (!bad.empty()) add(c, name + " takes " + bad + ", not \"" + joinWords(value) + "\"");
    }

    void call(const Command& c) {
        auto dot = c.name.find('.');
        std::string cls = c.name.substr(0, dot);
        if (!registry.findClass(cls)) {
            add(c, "unknown operation " + c.name + ": no class " + cls);
            return;
        }
        const Operation* op = registry.findOperation(c.name);
        if (!op) {
            add(c, "unknown operation " + c.name);
            return;
        }
        std::size_t want = op->arg == ArgKind::None ? 0 : op->arg == ArgKind::Pointer ? 2 : 1;
        if (c.args.size() != want) {
            add(c,
                c.name + " takes " +
                    (want == 0 ? std::string("no argument")
                               : std::string(argKindName(op->arg)) + (want == 2 ? " (X Y)" : "")) +
                    ", got " + std::to_string(c.args.size()) +
                    (c.args.size() == 1 ? " argument" : " arguments"));
            return;
        }
        switch (op->arg) {
            case ArgKind::Int: {
                auto v = parseInteger(c.args[0].text);
                if (!v || *v < std::numeric_limits<int>::min() ||
                    *v > std::numeric_limits<int>::max())
                    add(c, c.name + " takes a whole number, not \"" + c.args[0].text + "\"");
                break;
            }
            case ArgKind::Float:
                if (!parseFloat(c.args[0].text))
                    add(c, c.name + " takes a number, not \"" + c.args[0].text + "\"");
                break;
            case ArgKind::Bool: {
                const std::string& t = c.args[0].text;
                if (t != "true" && t != "false" && t != "yes" && t != "no")
                    add(c, c.name + " takes true or false, not \"" + t + "\"");
                break;
            }
            case ArgKind::Pointer:
                if (!parseFloat(c.args[0].text) || !parseFloat(c.args[1].text))
                    add(c, c.name + " takes a pointer position X Y");
                break;
            case ArgKind::Object: {
                std::string e;
                auto s = parseSelector(c.args[0].text, e);
                if (!s)
                    add(c, e);
                else
                    selector(c, *s);
                break;
            }
            default:
                break;
        }
    }

    void raise(const Command& c) {
        if (!bus) return add(c, "this game offers no events to raise");
        for (const BusEventSpec& e : *bus) {
            if (e.name != c.name) continue;
            std::string why = checkPayload(e, c.args);
            if (!why.empty()) return add(c, why);
            for (std::size_t i = 0; i < e.payload.size(); ++i) {
                if (e.payload[i].kind != PayloadKind::Object || c.args[i].text == "null") continue;
                std::string err;
                if (auto sel = parseSelector(c.args[i].text, err))
                    selector(c, *sel);
                else
                    add(c, err);
            }
            return;
        }
        add(c, "no event named \"" + c.name + "\" on the bus");
    }

    void component(const Command& c) {
        selector(c, c.selector);
        if (!registry.findClass(c.name)) add(c, "no class " + c.name);
    }

    // The selectors of the checks that look at one object.
    void sceneCheck(const Command& c) {
        switch (c.check.kind) {
            case CheckKind::Rect:
            case CheckKind::WidgetRotation:
            case CheckKind::Rotation:
            case CheckKind::LocalRotation:
            case CheckKind::Scale:
            case CheckKind::Light:
            case CheckKind::TextureOffset:
            case CheckKind::AnimatorParameter:
            case CheckKind::AnimatorState:
            case CheckKind::Particles:
            case CheckKind::Trigger:
            case CheckKind::CenterOfMass:
            case CheckKind::Frozen:
                selector(c, c.check.selector);
                break;
            default:
                break;
        }
    }

    void run() {
        for (const Command& c : script.commands) {
            switch (c.kind) {
                case CommandKind::Raise:
                    raise(c);
                    break;
                case CommandKind::Show:
                case CommandKind::Hide:
                    selector(c, c.selector);
                    break;
                case CommandKind::Enable:
                case CommandKind::Disable:
                    component(c);
                    break;
                case CommandKind::Scene:
                    scene(c, c.sceneIndex, c.name);
                    break;
                case CommandKind::Click:
                case CommandKind::Press:
                case CommandKind::Release:
                case CommandKind::Drag:
                    selector(c, c.selector);
                    break;
                case CommandKind::Teleport:
                case CommandKind::Enter:
                case CommandKind::Stay:
                case CommandKind::Exit:
                case CommandKind::Touch:
                    selector(c, c.selector);
                    selector(c, c.target);
                    break;
                case CommandKind::Call:
                    call(c);
                    break;
                case CommandKind::SetField:
                    valueField(c, c.name, c.args);
                    break;
                case CommandKind::Expect:
                case CommandKind::Until:
                    switch (c.check.kind) {
                        case CheckKind::Active:
                        case CheckKind::Text:
                        case CheckKind::Fill:
                        case CheckKind::Slider:
                        case CheckKind::Position:
                        case CheckKind::Playing:
                            selector(c, c.check.selector);
                            break;
                        case CheckKind::Scene:
                            scene(c, c.check.sceneIndex, c.check.name);
                            break;
                        case CheckKind::Field:
                            valueField(c, c.check.name, c.check.words);
                            break;
                        default:
                            sceneCheck(c);
                            break;
                    }
                    break;
                default:
                    break;
            }
        }
    }
};

}  // namespace

std::vector<ScriptError> validateScript(const Script& script, const Registry& registry,
                                        const SceneTable& scenes) {
    Validator v{script, registry, scenes, nullptr, {}};
    v.run();
    return std::move(v.errors);
}

std::vector<ScriptError> validateScript(const Script& script, const Registry& registry,
                                        const SceneTable& scenes,
                                        const std::vector<BusEventSpec>& bus) {
    Validator v{script, registry, scenes, &bus, {}};
    v.run();
    return std::move(v.errors);
}

std::string checkPayload(const BusEventSpec& event, const std::vector<Word>& words) {
    auto count = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " value" : " values"); };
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
                if (words[i].quoted) return at + " must be a selector or null, not a quoted word";
                break;
            case PayloadKind::Enum: {
                bool known = false;
                std::string names;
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
