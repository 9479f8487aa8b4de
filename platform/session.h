// What a game keeps per game rather than per object: the values its classes call class-wide
// (event lists, `instance` handles, flags, counters). Each class declares its part as a plain
// struct; the engine holds one of each, made at first use and gone with the engine, so two
// engines never share a value and a new engine always starts from the parts' defaults.
#pragma once

#include <type_traits>
#include <utility>
#include <vector>

namespace gw {

class Session {
public:
    Session() = default;
    ~Session() { clear(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session's Part, made (value-initialised) the first time it is asked for.
    template <class Part>
    Part& part() {
        const void* key = &kKey<Part>;
        for (const Entry& e : parts_)
            if (e.key == key) return *static_cast<Part*>(e.part);
        Part* made = new Part();
        parts_.push_back({key, made, [](void* p) noexcept { delete static_cast<Part*>(p); }});
        return *made;
    }

    // Destroys every part, the last made first.
    void clear() noexcept {
        while (!parts_.empty()) {
            Entry e = parts_.back();
            parts_.pop_back();
            e.destroy(e.part);
        }
    }

private:
    template <class Part>
    static constexpr char kKey = 0;
    struct Entry {
        const void* key;
        void* part;
        void (*destroy)(void*) noexcept;
    };
    std::vector<Entry> parts_;
};

// The session of the engine playing on this thread (Engine::current()).
Session& currentSession();

namespace detail {
template <class M>
struct FieldOf;
template <class P, class V>
struct FieldOf<V P::*> {
    using Part = P;
    using Value = V;
};
}  // namespace detail

// The class-wide name of one field of a session part, kept where the class declares it:
// `static constexpr gw::PerGame<&ClassWide::dumperTasks> dumperTasks{};`. It holds nothing
// itself; every use reads or writes the field in the current engine's session.
template <auto Field>
class PerGame {
public:
    using Part = typename detail::FieldOf<decltype(Field)>::Part;
    using Value = typename detail::FieldOf<decltype(Field)>::Value;

    Value& value() const { return currentSession().part<Part>().*Field; }
    operator Value&() const { return value(); }
    // Reaches through to a handle's target or a struct's members.
    decltype(auto) operator->() const {
        if constexpr (requires(Value & v) { v.operator->(); }) {
            return value().operator->();
        } else {
            return &value();
        }
    }
    // A handle or a callable that is set.
    explicit operator bool()
        const requires std::is_class_v<Value> && std::is_constructible_v<bool, const Value&> {
        return static_cast<bool>(value());
    }

    const PerGame& operator=(const Value& v) const {
        value() = v;
        return *this;
    }
    template <class U>
    const PerGame& operator=(U&& v) const {
        value() = std::forward<U>(v);
        return *this;
    }
    template <class U>
    const PerGame& operator+=(const U& v) const {
        value() += v;
        return *this;
    }
    template <class U>
    const PerGame& operator-=(const U& v) const {
        value() -= v;
        return *this;
    }
    Value& operator++() const { return ++value(); }
    Value operator++(int) const { return value()++; }
    Value& operator--() const { return --value(); }
    Value operator--(int) const { return value()--; }

    // A handle's target (Ref<T>::get()).
    auto get() const requires requires(Value& v) { v.get(); }
    { return value().get(); }
    decltype(auto) operator*() const requires requires(Value& v) { *v; }
    { return *value(); }
    void reset() const requires requires(Value& v) { v.reset(); }
    { value().reset(); }
    // A callable's call (a hook kept class-wide).
    template <class... A>
    decltype(auto) operator()(A&&... a) const requires std::is_invocable_v<Value&, A...> {
        return value()(std::forward<A>(a)...);
    }
};

}  // namespace gw
