// Checks of what the screen shows: widgets' text, fill, slider, rectangle and turn, the labels
// drawn, the toast on screen.
#include <algorithm>
#include <cmath>

#include "harness/commands/check_table.h"
#include "harness/commands/checks.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/validator.h"
#include "platform/engine.h"
#include "platform/toast.h"
#include "platform/ui.h"

namespace gw::scenario {

namespace {

// Compares what the interface shows with what a script expects: widgets found by a selector,
// labels drawn by the engine's gui, and the current toast. Widget checks store a selector with a
// text or a list of numbers, find the object anew when evaluated, and then look for the component
// they need. A missing object or component is reported as a failed check. Labels and the toast
// belong to no selected object, so their rows have no validate step. As with other checks, nullopt
// means success.
bool parseText(CheckParser& p, CheckArgs& out) {
    TextCheck a;
    if (!p.selector(0, a.object)) return false;
    a.text = p.word(1).text;
    out = std::move(a);
    return true;
}

std::optional<std::string> evaluateText(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<TextCheck>(args);
    GameObject* o = nullptr;
    // objectFor either sets o or returns the reason it could not, so o may be used without a test
    // after this line.
    if (auto why = objectFor(r, a.object, o)) return why;
    auto* t = o->getComponent<Text>();
    if (!t) return "found " + o->path() + " has no Text";
    // The text must be equal in full, including case and spaces.
    if (t->text == a.text) return std::nullopt;
    return "found " + quote(t->text);
}

// objectNumbers does the parsing for the checks made of a selector and numbers. The count passed
// here must cover the indexes that the evaluate function reads, as that one does not test the
// size.
bool parseFill(CheckParser& p, CheckArgs& out) {
    return objectNumbers(p, out, 1, {"V"});
}

std::optional<std::string> evaluateFill(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ObjectNumbersCheck>(args);
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    auto* img = o->getComponent<Image>();
    if (!img) return "found " + o->path() + " has no Image";
    // This row has no room for a tolerance word, so the common one is used.
    if (near(img->fillAmount(), a.numbers[0], kTolerance)) return std::nullopt;
    return "found " + messageNumber(img->fillAmount());
}

bool parseSlider(CheckParser& p, CheckArgs& out) {
    return objectNumbers(p, out, 2, {"MAX", "VALUE"});
}

// The numbers come in the order of the usage text, the maximum first and then the value, and both
// must match.
std::optional<std::string> evaluateSlider(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ObjectNumbersCheck>(args);
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    auto* s = o->getComponent<Slider>();
    if (!s) return "found " + o->path() + " has no Slider";
    if (near(s->maxValue, a.numbers[0], kTolerance) && near(s->value(), a.numbers[1], kTolerance))
        return std::nullopt;
    return "found " + messageNumber(s->maxValue) + " " + messageNumber(s->value());
}

bool parseRect(CheckParser& p, CheckArgs& out) {
    return objectNumbers(p, out, 4, {"X", "Y", "W", "H"});
}

std::optional<std::string> evaluateRect(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ObjectNumbersCheck>(args);
    // Unlike fill and slider, this row leaves room for one more word, a tolerance that then
    // applies to all four numbers.
    const double tol = a.tolerance.value_or(static_cast<float>(kTolerance));
    const std::vector<float>& v = a.numbers;
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    RectTransform* rt = nullptr;
    // componentOf works like objectFor: it sets rt, or returns a reason that becomes the answer.
    if (auto why = componentOf(*o, rt, "RectTransform")) return why;
    Rect rect = rt->screenRect();
    // Compares the rectangle as it lies on the screen, part by part, so one part out of range
    // fails the check.
    if (near(rect.x, v[0], tol) && near(rect.y, v[1], tol) && near(rect.width, v[2], tol) &&
        near(rect.height, v[3], tol))
        return std::nullopt;
    return "found " + messageNumber(rect.x) + " " + messageNumber(rect.y) + " " +
           messageNumber(rect.width) + " " + messageNumber(rect.height);
}

bool parseWidgetRotation(CheckParser& p, CheckArgs& out) {
    return objectNumbers(p, out, 1, {"DEGREES"});
}

std::optional<std::string> evaluateWidgetRotation(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ObjectNumbersCheck>(args);
    const double tol = a.tolerance.value_or(static_cast<float>(kTolerance));
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    RectTransform* rt = nullptr;
    if (auto why = componentOf(*o, rt, "RectTransform")) return why;
    // Turns compare on the circle: -90 and 270 are the same.
    double d = std::fmod(std::fabs(double(rt->localRotationZ) - a.numbers[0]), 360.0);
    // The difference d is from 0 up to 360, and the shorter way round counts. For 359 against 1, d
    // is 358 and 360 - 358 = 2. For -90 against 270, the difference of 360 has already become 0.
    if (std::min(d, 360.0 - d) <= tol) return std::nullopt;
    // Adding 0.0f turns a negative zero into plain zero, so the message does not show -0.
    return "found " + messageNumber(rt->localRotationZ + 0.0f);
}

// Kept as a constant because both parseLabel and the table row use it.
constexpr std::string_view kLabelUsage = "label \"TEXT\" [X Y W H [SIZE]]";

bool parseLabel(CheckParser& p, CheckArgs& out) {
    const std::size_t n = p.count();
    // The row's limits of 1 and 6 would let 2 to 4 words through, which make an incomplete
    // rectangle. They are turned away here with the usage text.
    if (n != 1 && n != 5 && n != 6) return p.need(1, 1, kLabelUsage);
    LabelCheck a;
    a.text = p.word(0).text;
    // Reads as many numbers as there are words after the text: none, four, or five with the size.
    if (!p.floats(1, n - 1, a.numbers, {"X", "Y", "W", "H", "SIZE"})) return false;
    out = std::move(a);
    return true;
}

// One matching label is enough, so several labels may share a text. The labels passed over on the
// way are gathered for the message.
std::optional<std::string> evaluateLabel(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<LabelCheck>(args);
    const std::vector<float>& v = a.numbers;
    std::string found;
    int n = 0;
    for (const GuiLabel& l : r.engine().gui().labels()) {
        bool match = l.text == a.text;
        // The list has 0, 4 or 5 numbers. With none the text alone decides; the size is compared
        // only when there are five.
        if (match && v.size() >= 4)
            match = near(l.rect.x, v[0], kTolerance) && near(l.rect.y, v[1], kTolerance) &&
                    near(l.rect.width, v[2], kTolerance) && near(l.rect.height, v[3], kTolerance);
        if (match && v.size() == 5) match = near(l.style.fontSize, v[4], kTolerance);
        if (match) return std::nullopt;
        // Only the first three labels are written out, but n goes on counting. With five labels
        // the message is "found 5: ", three of them, and "; ...".
        if (n++ < 3)
            found += (found.empty() ? "" : "; ") + quote(l.text) + " at " +
                     messageNumber(l.rect.x) + " " + messageNumber(l.rect.y) + " " +
                     messageNumber(l.rect.width) + " " + messageNumber(l.rect.height) + " size " +
                     std::to_string(l.style.fontSize);
    }
    // Here n counts all the labels looked at, not just those with the right text, so 0 means that
    // nothing was drawn.
    if (n == 0) return std::string("found no label drawn in the last frame");
    return "found " + std::to_string(n) + ": " + found + (n > 3 ? "; ..." : "");
}

// The names a script may use. They must be spelled as in toastPositionName, because the check
// compares the two as text.
const char* const kToastPositions[] = {"TopLeft",    "TopCenter",    "TopRight",
                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                       "BottomLeft", "BottomCenter", "BottomRight"};

const char* toastPositionName(ToastPosition p) {
    switch (p) {
        case ToastPosition::TopLeft:
            return "TopLeft";
        case ToastPosition::TopCenter:
            return "TopCenter";
        case ToastPosition::TopRight:
            return "TopRight";
        case ToastPosition::MiddleLeft:
            return "MiddleLeft";
        case ToastPosition::MiddleCenter:
            return "MiddleCenter";
        case ToastPosition::MiddleRight:
            return "MiddleRight";
        case ToastPosition::BottomLeft:
            return "BottomLeft";
        case ToastPosition::BottomCenter:
            return "BottomCenter";
        case ToastPosition::BottomRight:
            return "BottomRight";
    }
    // Reached only by a value that is none of the named positions. No script can ask for "?", so
    // it never matches a wanted position.
    return "?";
}

constexpr std::string_view kToastOnScreenUsage = "toast-on-screen \"TEXT\" [SECONDS POSITION]";

bool parseToastOnScreen(CheckParser& p, CheckArgs& out) {
    const std::size_t n = p.count();
    // Two words would give a time without a position, although the row's limits allow them, so
    // they are refused here.
    if (n != 1 && n != 3) return p.need(1, 1, kToastOnScreenUsage);
    ToastOnScreenCheck a;
    a.text = p.word(0).text;
    if (n == 3) {
        std::vector<float> seconds;
        if (!p.floats(1, 1, seconds, {"SECONDS"})) return false;
        // Setting seconds also tells evaluateToastOnScreen that a position was given, since the
        // two are stored together or not at all.
        a.seconds = seconds[0];
        a.position = p.word(2).text;
        // The name must match in case too. A misspelt one fails here, where the message can list
        // the valid names.
        if (std::none_of(std::begin(kToastPositions), std::end(kToastPositions),
                         [&](const char* name) { return a.position == name; }))
            return p.failWith(
                "POSITION must be TopLeft, TopCenter, TopRight, MiddleLeft, "
                "MiddleCenter, MiddleRight, BottomLeft, BottomCenter or "
                "BottomRight, not \"" +
                a.position + "\"");
    }
    out = std::move(a);
    return true;
}

std::optional<std::string> evaluateToastOnScreen(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ToastOnScreenCheck>(args);
    // A null pointer means that no toast is showing at the moment of the check. Toasts shown
    // earlier do not count.
    const ToastMessage* m = r.toasts().current();
    if (!m) return std::string("found no toast on screen");
    std::string where = toastPositionName(m->position);
    bool match = m->text == a.text;
    // Without a time in the script the text alone decides. With one, the time may differ by
    // kTolerance, but the position must be the same.
    if (match && a.seconds) match = near(m->seconds, *a.seconds, kTolerance) && where == a.position;
    if (match) return std::nullopt;
    return "found " + quote(m->text) + " for " + messageNumber(m->seconds) + " s at " + where;
}

// The type given to validateObject must be the one that the row's parse function stores: TextCheck
// for text, ObjectNumbersCheck for rows parsed by objectNumbers.
constexpr CheckSpec kChecks[] = {
    {.word = "text",
     .usage = "text SEL \"TEXT\"",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseText,
     .validate = validateObject<TextCheck>,
     .evaluate = evaluateText},
    {.word = "fill",
     .usage = "fill SEL V",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseFill,
     .validate = validateObject<ObjectNumbersCheck>,
     .evaluate = evaluateFill},
    {.word = "slider",
     .usage = "slider SEL MAX VALUE",
     .minArgs = 3,
     .maxArgs = 3,
     .parse = parseSlider,
     .validate = validateObject<ObjectNumbersCheck>,
     .evaluate = evaluateSlider},
    {.word = "rect",
     .usage = "rect SEL X Y W H [TOLERANCE]",
     .minArgs = 5,
     .maxArgs = 6,
     .parse = parseRect,
     .validate = validateObject<ObjectNumbersCheck>,
     .evaluate = evaluateRect},
    {.word = "widget-rotation",
     .usage = "widget-rotation SEL DEGREES [TOLERANCE]",
     .minArgs = 2,
     .maxArgs = 3,
     .parse = parseWidgetRotation,
     .validate = validateObject<ObjectNumbersCheck>,
     .evaluate = evaluateWidgetRotation},
    {.word = "label",
     .usage = kLabelUsage,
     .minArgs = 1,
     .maxArgs = 6,
     .parse = parseLabel,
     .evaluate = evaluateLabel},
    {.word = "toast-on-screen",
     .usage = kToastOnScreenUsage,
     .minArgs = 1,
     .maxArgs = 3,
     .parse = parseToastOnScreen,
     .evaluate = evaluateToastOnScreen},
};

}  // namespace

std::span<const CheckSpec> widgetChecks() {
    return kChecks;
}

}  // namespace gw::scenario
