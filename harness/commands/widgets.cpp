// Widgets and operations: clicks, presses and drags on the widgets, the components' public
// operations.
#include <limits>

#include "harness/commands/command_table.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/run_context.h"
#include "harness/commands/validator.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/objects.h"
#include "platform/ui.h"

namespace gw::scenario {

namespace {

using Action = WidgetArgs::Action;

// One parser for four commands: the table picks the action as a template argument, so it is fixed
// at compile time and the line's first word need not be compared again.
template <Action kAction>
bool parseWidget(LineParser& p, CommandArgs& out) {
    WidgetArgs a;
    a.action = kAction;
    if (!p.selector(1, a.widget) || !p.position(2, a.at)) return false;
    // A missing position leaves a.at empty, which the other actions accept. The table lets "drag
    // SEL" through with one argument so that this clearer message is given.
    if (kAction == Action::Drag && !a.at) return p.failWith("drag needs a POS");
    out = std::move(a);
    return true;
}

void validateWidget(Validator& v, const Command& c) {
    v.selector(c, std::get<WidgetArgs>(c.args).widget);
}

// An absolute position is returned as it stands. A relative one is an offset from the centre of
// the widget's screen rectangle, or from the centre of the screen when the object has no
// RectTransform: an offset of 10, -5 on a widget centred at 200, 100 gives 210, 95.
Vec2 pointAt(const RunContext& r, GameObject& o, const std::optional<Position>& pos) {
    Position p = pos.value_or(Position{});
    if (!p.relative) return {p.x, p.y};
    const Device& device = r.engine().device();
    Vec2 centre{device.screenWidth() / 2.0f, device.screenHeight() / 2.0f};
    if (auto* rt = o.getComponent<RectTransform>()) centre = rt->screenRect().center();
    return {centre.x + p.x, centre.y + p.y};
}

// All conditions are checked before the pointer moves or a handler fires, so a refused command
// leaves the widget untouched. The first one that fails gives the message.
void runWidget(RunContext& r, const Command& c) {
    const auto& a = std::get<WidgetArgs>(c.args);
    RunContext::Resolved found = r.resolve(a.widget);
    if (!found.object) return r.fail(c, found.why);
    GameObject& o = *found.object;
    if (!o.activeInHierarchy()) return r.fail(c, o.path() + " is not active");
    auto* button = o.getComponent<Button>();
    auto* trigger = o.getComponent<EventTrigger>();
    // A disabled component is treated as absent from here on, so the null tests below cover both
    // cases.
    if (button && !button->isActiveAndEnabled()) button = nullptr;
    if (trigger && !trigger->isActiveAndEnabled()) trigger = nullptr;
    const bool drag = a.action == Action::Drag;
    // A drag goes to the EventTrigger alone; the other actions are content with either component.
    if (drag ? !trigger : (!button && !trigger))
        return r.fail(
            c, o.path() + " has no enabled " + (drag ? "EventTrigger" : "Button or EventTrigger"));
    // A button that is not interactable fails the command even if the object also has an enabled
    // EventTrigger. A drag does not use the button, so it is exempt.
    if (button && !button->interactable && !drag)
        return r.fail(c, o.path() + ": the button is not interactable");
    Vec2 p = pointAt(r, o, a.at);
    // The pointer is moved before the handlers fire, so a handler that reads the input finds it at
    // the point it is given.
    r.engine().input().movePointer(p);
    switch (a.action) {
        case Action::Click:
            // A click is the full sequence within one command: press, release, then click on the
            // button, and after that down and up on the trigger. An object with both components
            // gets both.
            if (button) {
                button->press();
                button->release();
                button->click();
            }
            if (trigger) {
                trigger->firePointerDown(p);
                trigger->firePointerUp(p);
            }
            break;
        // Press and Release are the two halves on their own, so a script can let frames pass
        // between them. Neither calls click on the button.
        case Action::Press:
            if (button) button->press();
            if (trigger) trigger->firePointerDown(p);
            break;
        case Action::Release:
            if (button) button->release();
            if (trigger) trigger->firePointerUp(p);
            break;
        case Action::Drag:
            // No null test is needed: a drag without an enabled trigger has already failed above.
            trigger->fireDrag(p);
            break;
    }
}

bool parseCall(LineParser& p, CommandArgs& out) {
    CallArgs a;
    if (!p.qualified(1, a.operation, "Class.Operation")) return false;
    // The words after the operation are kept unread, because their types depend on the operation,
    // which is looked up in validateCall.
    a.args.assign(p.w.begin() + 2, p.w.end());
    out = std::move(a);
    return true;
}

void validateCall(Validator& v, const Command& c) {
    const auto& a = std::get<CallArgs>(c.args);
    const std::string& name = a.operation;
    std::string cls = name.substr(0, name.find('.'));
    if (!v.registry().findClass(cls))
        return v.add(c, "unknown operation " + name + ": no class " + cls);
    const Operation* op = v.registry().findOperation(name);
    if (!op) return v.add(c, "unknown operation " + name);
    // A pointer takes two words, X and Y; an operation without an argument takes none; the rest
    // take one.
    std::size_t want = op->arg == ArgKind::None ? 0 : op->arg == ArgKind::Pointer ? 2 : 1;
    // Returning on a wrong count is what makes the reads of args[0] and args[1] below stay in
    // range.
    if (a.args.size() != want)
        return v.add(
            c, name + " takes " +
                   (want == 0 ? std::string("no argument")
                              : std::string(argKindName(op->arg)) + (want == 2 ? " (X Y)" : "")) +
                   ", got " + std::to_string(a.args.size()) +
                   (a.args.size() == 1 ? " argument" : " arguments"));
    switch (op->arg) {
        case ArgKind::Int: {
            auto n = parseInteger(a.args[0].text);
            if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
                v.add(c, name + " takes a whole number, not \"" + a.args[0].text + "\"");
            break;
        }
        case ArgKind::Float:
            if (!parseFloat(a.args[0].text))
                v.add(c, name + " takes a number, not \"" + a.args[0].text + "\"");
            break;
        case ArgKind::Bool: {
            const std::string& t = a.args[0].text;
            if (t != "true" && t != "false" && t != "yes" && t != "no")
                v.add(c, name + " takes true or false, not \"" + t + "\"");
            break;
        }
        case ArgKind::Pointer:
            if (!parseFloat(a.args[0].text) || !parseFloat(a.args[1].text))
                v.add(c, name + " takes a pointer position X Y");
            break;
        // Two checks in turn: the text must parse as a selector, with the parser's own message if
        // not, and then the names in it must be registered.
        case ArgKind::Object: {
            std::string e;
            auto s = parseSelector(a.args[0].text, e);
            if (!s)
                v.add(c, e);
            else
                v.selector(c, *s);
            break;
        }
        // None has nothing to check, and a String accepts whatever word was written.
        default:
            break;
    }
}

// Looks the operation up again and calls it on the first live component of its class. validateCall
// can vouch for the names, but whether such a component is alive is known only at this moment of
// the run.
void runCall(RunContext& r, const Command& c) {
    const auto& a = std::get<CallArgs>(c.args);
    Engine& e = r.engine();
    std::string cls = a.operation.substr(0, a.operation.find('.'));
    const Operation* op = e.registry().findOperation(a.operation);
    Component* target = r.firstLive(cls);
    if (!op) return r.fail(c, "no operation " + a.operation);
    if (!target) return r.fail(c, "no live " + cls);
    Arg arg;
    switch (op->arg) {
        case ArgKind::None:
            break;
        case ArgKind::Int:
            // validateCall refuses words that do not parse or fit an int, so the fallback to 0 is
            // not the expected path; at() would throw on a missing word.
            arg = static_cast<int>(parseInteger(a.args.at(0).text).value_or(0));
            break;
        case ArgKind::Float:
            arg = parseFloat(a.args.at(0).text).value_or(0);
            break;
        case ArgKind::Bool:
            // Only "true" and "yes" give true; "false" and "no" both come out as false.
            arg = a.args.at(0).text == "true" || a.args.at(0).text == "yes";
            break;
        case ArgKind::String:
            arg = a.args.at(0).text;
            break;
        case ArgKind::Object: {
            std::string err;
            auto sel = parseSelector(a.args.at(0).text, err);
            // A selector that does not parse is turned into an unresolved result carrying the
            // parse message, so the one test below handles both failures.
            RunContext::Resolved found = sel ? r.resolve(*sel) : RunContext::Resolved{nullptr, err};
            if (!found.object) return r.fail(c, found.why);
            arg = Ref<GameObject>(found.object);
            break;
        }
        case ArgKind::Pointer:
            arg = PointerEvent{{parseFloat(a.args.at(0).text).value_or(0),
                                parseFloat(a.args.at(1).text).value_or(0)}};
            break;
    }
    e.registry().call(*target, a.operation, arg, e.log());
}

// The upper limit of 4 is the selector plus up to three words of position; `click` stops at 1 and
// so takes no position. For `call`, 8 is only an outer bound, and validateCall checks the exact
// count.
constexpr CommandSpec kCommands[] = {
    {.word = "click",
     .usage = "click SEL",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseWidget<Action::Click>,
     .validate = validateWidget,
     .run = runWidget},
    {.word = "press",
     .usage = "press SEL [POS]",
     .minArgs = 1,
     .maxArgs = 4,
     .parse = parseWidget<Action::Press>,
     .validate = validateWidget,
     .run = runWidget},
    {.word = "release",
     .usage = "release SEL [POS]",
     .minArgs = 1,
     .maxArgs = 4,
     .parse = parseWidget<Action::Release>,
     .validate = validateWidget,
     .run = runWidget},
    {.word = "drag",
     .usage = "drag SEL POS",
     .minArgs = 1,
     .maxArgs = 4,
     .parse = parseWidget<Action::Drag>,
     .validate = validateWidget,
     .run = runWidget},
    {.word = "call",
     .usage = "call Class.Operation [ARG...]",
     .minArgs = 1,
     .maxArgs = 8,
     .parse = parseCall,
     .validate = validateCall,
     .run = runCall},
};

}  // namespace

std::span<const CommandSpec> widgetCommands() {
    return kCommands;
}

}  // namespace gw::scenario
