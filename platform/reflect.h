// Operations and fields by name: "Class.Operation" -> invoker, "Class.field" -> accessor.
// Widgets, delayed calls, scene builders and the scenario runner all go through this registry.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace gw {

class Component;
class GameObject;
class DebugLog;

// Where a pointer event happened, in screen pixels (origin bottom left, y up).
struct PointerEvent {
    Vec2 position;
    friend bool operator==(const PointerEvent&, const PointerEvent&) = default;
};

enum class ArgKind { None, Int, Float, String, Object, Pointer };
using Arg = std::variant<std::monostate, int, float, std::string, Ref<GameObject>, PointerEvent>;
const char* argKindName(ArgKind k);
ArgKind argKindOf(const Arg& a);

enum class FieldKind { Bool, Int, Float, String, Vec3, Object, ObjectList };
using FieldValue = std::variant<bool, int, float, std::string, Vec3, Ref<GameObject>>;

struct Operation {
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Arg&)> invoke;
};

struct Field {
    FieldKind kind = FieldKind::Int;
    bool classWide = false;
    // `self` is ignored for class-wide fields and may be null.
    std::function<FieldValue(Component* self)> get;
    std::function<void(Component* self, const FieldValue&)> set;
    // Lists only.
    std::function<std::size_t(Component* self)> size;
    std::function<GameObject*(Component* self, std::size_t index)> at;
};

struct ClassInfo {
    std::string name;
    std::map<std::string, Operation, std::less<>> operations;
    std::map<std::string, Field, std::less<>> fields;
};

namespace detail {
template <class T>
GameObject* objectOf(const Ref<T>& r);
template <class P>
struct ArgTraits;
template <>
struct ArgTraits<void> {
    static constexpr ArgKind kind = ArgKind::None;
};
template <>
struct ArgTraits<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int get(const Arg& a) { return std::get<int>(a); }
};
template <>
struct ArgTraits<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float get(const Arg& a) { return std::get<float>(a); }
};
template <>
struct ArgTraits<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static const std::string& get(const Arg& a) { return std::get<std::string>(a); }
};
template <>
struct ArgTraits<GameObject*> {
    static constexpr ArgKind kind = ArgKind::Object;
    static GameObject* get(const Arg& a) { return std::get<Ref<GameObject>>(a).get(); }
};
template <>
struct ArgTraits<Ref<GameObject>> {
    static constexpr ArgKind kind = ArgKind::Object;
    static Ref<GameObject> get(const Arg& a) { return std::get<Ref<GameObject>>(a); }
};
template <>
struct ArgTraits<PointerEvent> {
    static constexpr ArgKind kind = ArgKind::Pointer;
    static const PointerEvent& get(const Arg& a) { return std::get<PointerEvent>(a); }
};
template <class T>
using Bare = std::remove_cvref_t<T>;
}  // namespace detail

// What a component class's `static void Describe(ClassBuilder<T>&)` fills in.
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    void op(const std::string& name, void (T::*fn)()) {
        info_.operations[name] = {ArgKind::None,
                                  [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }};
    }
    template <class P>
    void op(const std::string& name, void (T::*fn)(P)) {
        using Tr = detail::ArgTraits<detail::Bare<P>>;
        info_.operations[name] = {
            Tr::kind, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(Tr::get(a)); }};
    }

    template <class V>
    void field(const std::string& name, V T::*member) {
        info_.fields[name] = makeField<V>(
            [member](Component* c) -> V& { return static_cast<T*>(c)->*member; }, false);
    }
    // A class-wide (static) value.
    template <class V>
    void field(const std::string& name, V* variable) {
        info_.fields[name] = makeField<V>([variable](Component*) -> V& { return *variable; }, true);
    }

private:
    template <class V, class Access>
    static Field makeField(Access access, bool classWide) {
        Field f;
        f.classWide = classWide;
        if constexpr (std::is_same_v<V, bool>) {
            f.kind = FieldKind::Bool;
        } else if constexpr (std::is_same_v<V, int>) {
            f.kind = FieldKind::Int;
        } else if constexpr (std::is_same_v<V, float>) {
            f.kind = FieldKind::Float;
        } else if constexpr (std::is_same_v<V, std::string>) {
            f.kind = FieldKind::String;
        } else if constexpr (std::is_same_v<V, Vec3>) {
            f.kind = FieldKind::Vec3;
        } else if constexpr (isRef<V>::value) {
            f.kind = FieldKind::Object;
            f.get = [access](Component* c) -> FieldValue {
                return Ref<GameObject>(detail::objectOf(access(c)));
            };
            return f;
        } else if constexpr (isRefList<V>::value) {
            f.kind = FieldKind::ObjectList;
            f.size = [access](Component* c) { return access(c).size(); };
            f.at = [access](Component* c, std::size_t i) -> GameObject* {
                auto& list = access(c);
                return i < list.size() ? detail::objectOf(list[i]) : nullptr;
            };
            return f;
        } else {
            static_assert(sizeof(V) == 0, "field type not supported by the registry");
        }
        if constexpr (!isRef<V>::value && !isRefList<V>::value) {
            f.get = [access](Component* c) -> FieldValue { return access(c); };
            f.set = [access](Component* c, const FieldValue& v) {
                if (auto* p = std::get_if<V>(&v)) access(c) = *p;
            };
        }
        return f;
    }
    template <class V>
    struct isRef : std::false_type {};
    template <class U>
    struct isRef<Ref<U>> : std::true_type {};
    template <class V>
    struct isRefList : std::false_type {};
    template <class U>
    struct isRefList<std::vector<Ref<U>>> : std::true_type {};

    ClassInfo& info_;
};

// The table of every described class. Classes are described the first time a component of the
// class is added, or ahead of time with add<T>() (the scenario runner validates names up front).
class Registry {
public:
    template <class T>
    const ClassInfo& add() {
        auto it = classes_.find(T::kClassName);
        if (it != classes_.end()) return it->second;
        ClassInfo& info = classes_[T::kClassName];
        info.name = T::kClassName;
        if constexpr (requires(ClassBuilder<T> & b) { T::Describe(b); }) {
            ClassBuilder<T> builder(info);
            T::Describe(builder);
        }
        return info;
    }

    const ClassInfo* findClass(std::string_view name) const;
    // "Class.Operation"
    const Operation* findOperation(std::string_view qualified) const;
    // "Class.field"
    const Field* findField(std::string_view qualified) const;
    const std::map<std::string, ClassInfo, std::less<>>& classes() const { return classes_; }

    // Calls `operation` ("Operation" of the component's own class, or "Class.Operation") on
    // `target`. An unknown name or an argument of the wrong kind logs one line and calls nothing.
    bool call(Component& target, std::string_view operation, const Arg& arg,
              const DebugLog& log) const;

private:
    std::map<std::string, ClassInfo, std::less<>> classes_;
};

}  // namespace gw
