// Operations and fields by name: "Class.Operation" -> invoker, "Class.field" -> accessor.
// Widgets, delayed calls, scene builders and the scenario runner all go through this registry.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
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

// The kinds follow the alternatives of Arg, in order.
enum class ArgKind { None, Int, Float, String, Object, Pointer, Bool };
using Arg =
    std::variant<std::monostate, int, float, std::string, Ref<GameObject>, PointerEvent, bool>;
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
    // Writes a value of the field's kind; an object field takes an object (empty clears it),
    // and one that refers to a component takes that component of the object. False, and the
    // field unchanged, for a value of another kind or an object without that component.
    std::function<bool(Component* self, const FieldValue&)> set;
    // Lists only.
    std::function<std::size_t(Component* self)> size;
    std::function<GameObject*(Component* self, std::size_t index)> at;
    // Replaces the whole list, under the same rule for each entry as `set` (all or nothing).
    std::function<bool(Component* self, const std::vector<Ref<GameObject>>&)> setList;
};

struct ClassInfo {
    std::string name;
    std::map<std::string, Operation, std::less<>> operations;
    std::map<std::string, Field, std::less<>> fields;
};

namespace detail {
template <class T>
GameObject* objectOf(const Ref<T>& r);
// What a reference field of type Ref<T> holds for `object`: the object itself, or its T
// component; false when it has none.
template <class T>
bool refFor(GameObject* object, Ref<T>& out);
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
template <>
struct ArgTraits<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool get(const Arg& a) { return std::get<bool>(a); }
};
template <class T>
using Bare = std::remove_cvref_t<T>;

// The parameters of something callable: a free function, a function pointer or a lambda.
template <class F>
struct Params : Params<decltype(&F::operator())> {};
template <class R, class... A>
struct Params<R (*)(A...)> {
    using type = std::tuple<A...>;
};
template <class R, class... A>
struct Params<R(A...)> {
    using type = std::tuple<A...>;
};
template <class C, class R, class... A>
struct Params<R (C::*)(A...) const> {
    using type = std::tuple<A...>;
};
template <class C, class R, class... A>
struct Params<R (C::*)(A...)> {
    using type = std::tuple<A...>;
};
}  // namespace detail

// What a component class's `static void Describe(ClassBuilder<T>&)` fills in.
template <class T>
class ClassBuilder {
public:
    using Class = T;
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
    // A lambda or free function taking the component first, and the argument if there is one:
    // an operation that needs no method of its own on the class.
    template <class F>
    requires(!std::is_member_function_pointer_v<F>) void op(const std::string& name, F fn) {
        using P = typename detail::Params<std::remove_pointer_t<F>>::type;
        static_assert(std::tuple_size_v<P> == 1 || std::tuple_size_v<P> == 2,
                      "an operation takes the component and at most one argument");
        static_assert(std::is_same_v<detail::Bare<std::tuple_element_t<0, P>>, T>,
                      "an operation's first parameter is the component");
        if constexpr (std::tuple_size_v<P> == 1) {
            info_.operations[name] = {ArgKind::None,
                                      [fn](Component& c, const Arg&) { fn(static_cast<T&>(c)); }};
        } else {
            using Tr = detail::ArgTraits<detail::Bare<std::tuple_element_t<1, P>>>;
            info_.operations[name] = {
                Tr::kind, [fn](Component& c, const Arg& a) { fn(static_cast<T&>(c), Tr::get(a)); }};
        }
    }

    template <class V>
    void field(const std::string& name, V T::*member) {
        info_.fields[name] = makeField<V>(
            [member](Component* c) -> V& { return static_cast<T*>(c)->*member; }, false);
    }
    // A class-wide value: kept per game, reached through its class-wide name
    // (gw::PerGame), so each read or write is the current game's.
    template <class P>
    requires requires(const P& p) { p.value(); }
    void field(const std::string& name, const P* perGame) {
        using V = std::remove_reference_t<decltype(perGame->value())>;
        info_.fields[name] =
            makeField<V>([perGame](Component*) -> V& { return perGame->value(); }, true);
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
            f.set = [access](Component* c, const FieldValue& v) {
                auto* object = std::get_if<Ref<GameObject>>(&v);
                V ref;
                if (!object || !detail::refFor(object->get(), ref)) return false;
                access(c) = ref;
                return true;
            };
            return f;
        } else if constexpr (isRefList<V>::value) {
            f.kind = FieldKind::ObjectList;
            f.size = [access](Component* c) { return access(c).size(); };
            f.at = [access](Component* c, std::size_t i) -> GameObject* {
                auto& list = access(c);
                return i < list.size() ? detail::objectOf(list[i]) : nullptr;
            };
            f.setList = [access](Component* c, const std::vector<Ref<GameObject>>& objects) {
                V list(objects.size());
                for (std::size_t i = 0; i < objects.size(); ++i)
                    if (!detail::refFor(objects[i].get(), list[i])) return false;
                access(c) = std::move(list);
                return true;
            };
            return f;
        } else {
            static_assert(sizeof(V) == 0, "field type not supported by the registry");
        }
        if constexpr (!isRef<V>::value && !isRefList<V>::value) {
            f.get = [access](Component* c) -> FieldValue { return access(c); };
            f.set = [access](Component* c, const FieldValue& v) {
                auto* p = std::get_if<V>(&v);
                if (!p) return false;
                access(c) = *p;
                return true;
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

// Declares a field under the member's own name, written once: GW_FIELD(c, maxSpeed) is
// GW_FIELD(c, maxSpeed) for the builder's class T (a static member gives a
// class-wide field).
#define GW_FIELD(builder, member) \
    (builder).field(#member, &std::remove_reference_t<decltype(builder)>::Class::member)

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
