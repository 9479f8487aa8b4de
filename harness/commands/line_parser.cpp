// Reading the words of a line, and the checks of `expect` and `until`.
#include "harness/commands/line_parser.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "harness/commands/command_table.h"
#include "platform/numbers.h"

namespace gw::scenario {

namespace {

std::string shortNumber(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return gw::formatShortest(v);
}

const char* const kAdFormats[] = {"interstitial", "rewarded", "appopen", "banner", "mrec"};
const char* const kToastPositions[] = {"TopLeft",    "TopCenter",    "TopRight",
                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                       "BottomLeft", "BottomCenter", "BottomRight"};
const char* const kFrozenWords[] = {"position-x", "position-y", "position-z",
                                    "rotation-x", "rotation-y", "rotation-z"};

}  // namespace

bool LineParser::failWith(std::string msg) {
    if (error.empty()) error = std::move(msg);
    return false;
}

bool LineParser::arity(std::size_t min, std::size_t max, std::string_view usage) {
    std::size_t n = count();
    if (n < min || n > max) return failWith(countError(usage, n));
    return true;
}

bool LineParser::integer(std::size_t i, long long min, long long max, long long& out,
                         const char* what) {
    auto v = parseInteger(w[i].text);
    if (!v || *v < min || *v > max)
        return failWith(std::string(what) + " must be a whole number from " + std::to_string(min) +
                        " to " + std::to_string(max) + ", not \"" + w[i].text + "\"");
    out = *v;
    return true;
}

bool LineParser::number(std::size_t i, double& out, const char* what, double min, double max) {
    auto v = parseNumber(w[i].text);
    if (!v || *v < min || *v > max) {
        std::string range;
        if (min > -1e30 && max < 1e30)
            range = " from " + shortNumber(min) + " to " + shortNumber(max);
        else if (min > -1e30)
            range = " of at least " + shortNumber(min);
        return failWith(std::string(what) + " must be a number" + range + ", not \"" + w[i].text +
                        "\"");
    }
    out = *v;
    return true;
}

bool LineParser::numberF(std::size_t i, float& out, const char* what) {
    auto v = parseFloat(w[i].text);
    if (!v) return failWith(std::string(what) + " must be a number, not \"" + w[i].text + "\"");
    out = *v;
    return true;
}

bool LineParser::yesNo(std::size_t i, bool& out) {
    auto v = parseYesNo(w[i].text);
    if (!v) return failWith("expected yes or no, not \"" + w[i].text + "\"");
    out = *v;
    return true;
}

bool LineParser::selector(std::size_t i, Selector& out) {
    std::string e;
    auto s = parseSelector(w[i].text, e);
    if (!s) return failWith(e);
    out = *s;
    return true;
}

bool LineParser::qualified(std::size_t i, std::string& out, const char* what) {
    const std::string& t = w[i].text;
    auto dot = t.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == t.size() ||
        t.find('.', dot + 1) != std::string::npos)
        return failWith(std::string("expected ") + what + ", not \"" + t + "\"");
    out = t;
    return true;
}

bool LineParser::sceneRef(std::size_t i, SceneRef& out) {
    if (auto v = parseInteger(w[i].text)) {
        if (*v < 0 || *v > 1000000) return failWith("bad scene number \"" + w[i].text + "\"");
        out.index = static_cast<int>(*v);
    } else {
        out.name = w[i].text;
    }
    return true;
}

bool LineParser::position(std::size_t i, std::optional<Position>& out) {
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

bool adFormat(LineParser& p, const std::string& format) {
    for (const char* f : kAdFormats)
        if (format == f) return true;
    return p.failWith("ad format must be interstitial, rewarded, appopen, banner or mrec, not \"" +
                      format + "\"");
}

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
        SceneRef scene;
        if (!need(1, 1, "scene N|NAME") || !sceneRef(a, scene)) return false;
        c.sceneIndex = scene.index;
        c.name = scene.name;
        return true;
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

bool LineParser::tolerance(std::size_t i, Check& c) {
    float t = 0;
    if (!numberF(i, t, "TOLERANCE")) return false;
    if (t < 0) return failWith("TOLERANCE must not be negative");
    c.tolerance = t;
    return true;
}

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

}  // namespace gw::scenario
