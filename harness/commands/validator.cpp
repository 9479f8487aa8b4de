// The up-front check of the names a script gives.
#include "harness/commands/validator.h"

#include <limits>

#include "harness/commands/check_table.h"
#include "harness/commands/command_table.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace gw::scenario {

// Gathers the mistakes in the names and values a script gives, looking them up in the registry and
// the scene table. Its run method walks the commands in script order and calls the validate
// function of each entry that has one; those call back into selector, scene, valueField or check,
// which report through add. A mistake does not stop the walk, so one pass can report several. The
// list is moved out at the end, so run is for one call per Validator.
void Validator::add(const Command& c, std::string msg) {
    errors_.push_back({c.file.empty() ? script_.file : c.file, c.line, std::move(msg)});
}

std::vector<ScriptError> Validator::run() {
    for (const Command& c : script_.commands)
        if (c.spec && c.spec->validate) c.spec->validate(*this, c);
    return std::move(errors_);
}

// A Comp selector needs only its class to exist; a Ref selector needs the class, the field, and an
// index that suits the field. Other kinds pass without a lookup.
void Validator::selector(const Command& c, const Selector& s) {
    if (s.kind == SelectorKind::Comp && !registry_.findClass(s.base))
        add(c, "unknown selector \"" + s.text + "\": no class " + s.base);
    if (s.kind != SelectorKind::Ref) return;
    if (!registry_.findClass(s.base)) {
        add(c, "unknown selector \"" + s.text + "\": no class " + s.base);
        return;
    }
    const Field* f = registry_.findField(s.base + "." + s.field);
    if (!f) {
        add(c, "unknown selector \"" + s.text + "\": " + s.base + " has no field " + s.field);
    } else if (f->kind == FieldKind::ObjectList) {
        // A negative listIndex means no entry was named. A list needs one, and a single reference
        // must not have one.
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

// An index, when given, decides alone and the name is not looked at.
void Validator::scene(const Command& c, const std::optional<int>& index, const std::string& name) {
    if (index) {
        if (!scenes_.valid(*index))
            add(c, "no scene " + std::to_string(*index) + " (the game has " +
                       std::to_string(scenes_.count()) + ")");
    } else if (!scenes_.indexOf(name)) {
        add(c, "no scene named \"" + name + "\"");
    }
}

void Validator::valueField(const Command& c, const std::string& name,
                           const std::vector<Word>& value) {
    // "Player.speed" splits into class Player and field speed. Without a dot, find gives npos: the
    // whole text is then taken as the class, and npos + 1 wraps to 0, so the field message also
    // shows the whole text.
    auto dot = name.find('.');
    std::string cls = name.substr(0, dot);
    if (!registry_.findClass(cls)) {
        add(c, "unknown selector \"" + name + "\": no class " + cls);
        return;
    }
    const Field* f = registry_.findField(name);
    if (!f) {
        add(c,
            "unknown selector \"" + name + "\": " + cls + " has no field " + name.substr(dot + 1));
        return;
    }
    // Holds what the field would have taken; left empty, the value fits. The one message for all
    // value kinds is built after the switch.
    std::string bad;
    switch (f->kind) {
        case FieldKind::Bool:
            if (value.size() != 1 || (value[0].text != "true" && value[0].text != "false" &&
                                      value[0].text != "yes" && value[0].text != "no"))
                bad = "true or false";
            break;
        case FieldKind::Int: {
            auto v = value.size() == 1 ? parseInteger(value[0].text) : std::nullopt;
            // The parsed integer can be wider than int, so the range is checked too: 3000000000 is
            // a whole number but is refused.
            if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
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
            // The size is tested first, so the three indexed reads stay inside the vector.
            if (value.size() != 3 || !parseFloat(value[0].text) || !parseFloat(value[1].text) ||
                !parseFloat(value[2].text))
                bad = "three numbers X Y Z";
            break;
        case FieldKind::Object:
        case FieldKind::ObjectList:
            // References leave early with their own message, since the fault lies in the field
            // named and not in the value.
            add(c, name + " is a scene reference, not a value field (use ref:" + name + ")");
            return;
    }
    if (!bad.empty()) add(c, name + " takes " + bad + ", not \"" + joinWords(value) + "\"");
}

void Validator::check(const Command& c, const Check& k) {
    if (k.spec && k.spec->validate) k.spec->validate(*this, c, k.args);
}

}  // namespace gw::scenario
