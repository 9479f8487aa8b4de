// The registry of classes, operations and fields that widgets, delayed calls, scene builders
// and scripts reach by name.
#include "platform/debug_log.h"
#include "platform/engine.h"
#include "platform/objects.h"

namespace gw {

// Resolves names of the form "Class.member" to registered operations and fields, and runs an
// operation on a component. The lookups split the name at its dot, find the class, then search
// that class's own table, giving null when either step fails. A call builds on the same lookup,
// but checks the target's class and the argument's kind before it invokes anything, and logs each
// refusal.
const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::String:
            return "string";
        case ArgKind::Object:
            return "object";
        case ArgKind::Pointer:
            return "pointer event";
        case ArgKind::Bool:
            return "bool";
    }
    return "?";
}

// The variant's index is cast straight to the enum, so ArgKind must list its kinds in the same
// order as Arg's alternatives.
ArgKind argKindOf(const Arg& a) {
    return static_cast<ArgKind>(a.index());
}

const ClassInfo* Registry::findClass(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

// Splits at the first dot: "Door.Open" gives "Door" and "Open", "Open" gives an empty class and
// "Open". Both views point into the caller's text.
static std::pair<std::string_view, std::string_view> splitQualified(std::string_view q) {
    auto dot = q.find('.');
    if (dot == std::string_view::npos) return {{}, q};
    return {q.substr(0, dot), q.substr(dot + 1)};
}

const Operation* Registry::findOperation(std::string_view qualified) const {
    auto [cls, op] = splitQualified(qualified);
    const ClassInfo* info = findClass(cls);
    if (!info) return nullptr;
    auto it = info->operations.find(op);
    return it == info->operations.end() ? nullptr : &it->second;
}

const Field* Registry::findField(std::string_view qualified) const {
    auto [cls, f] = splitQualified(qualified);
    const ClassInfo* info = findClass(cls);
    if (!info) return nullptr;
    auto it = info->fields.find(f);
    return it == info->fields.end() ? nullptr : &it->second;
}

bool Registry::call(Component& target, std::string_view operation, const Arg& arg,
                    const DebugLog& log) const {
    auto [cls, op] = splitQualified(operation);
    if (cls.empty()) cls = target.className();
    std::string qualified = std::string(cls) + "." + std::string(op);
    // Names must match exactly, so an operation qualified with a base class's name is refused.
    if (cls != target.className()) {
        log.log("Operation " + qualified + " called on a " + target.className());
        return false;
    }
    const Operation* o = findOperation(qualified);
    if (!o) {
        log.log("Unknown operation " + qualified);
        return false;
    }
    ArgKind given = argKindOf(arg);
    // An operation that takes no argument accepts any kind; otherwise nothing is converted, so an
    // int is refused where a float is expected.
    if (o->arg != ArgKind::None && o->arg != given) {
        log.log("Operation " + qualified + " takes " + argKindName(o->arg) + ", not " +
                argKindName(given));
        return false;
    }
    // The operation runs in its component's game, whoever calls it.
    Engine::Playing playing(target.engine());
    o->invoke(target, arg);
    return true;
}

}  // namespace gw
