// One table entry per event of the bus's list, built from the event's own payload types.
#include "hooks/scenario_bus.h"

#include <string_view>
#include <type_traits>
#include <utility>

#include "core/EventManager.h"
#include "platform/engine.h"

namespace {

namespace sc = gw::scenario;

// Builds a table that pairs the description of a bus event with a function that raises it. Both
// halves come from the event's own argument types: slotOf turns them into payload slots, and
// valueAs turns script values back into them. scenarioBusEvents hands out the descriptions, and
// raiseScenarioEvent looks an entry up by name and calls its function.
template <class T>
sc::PayloadSlot slotOf() {
    sc::PayloadSlot slot;
    if constexpr (std::is_same_v<T, bool>) {
        slot.kind = sc::PayloadKind::Bool;
    } else if constexpr (std::is_same_v<T, int>) {
        slot.kind = sc::PayloadKind::Int;
    } else if constexpr (std::is_same_v<T, float>) {
        slot.kind = sc::PayloadKind::Float;
    } else if constexpr (std::is_same_v<T, std::string>) {
        slot.kind = sc::PayloadKind::String;
    } else if constexpr (std::is_same_v<T, gw::GameObject*>) {
        slot.kind = sc::PayloadKind::Object;
    } else {
        static_assert(std::is_enum_v<T>);
        // Only values 0 to 31 are tried, so a member with value 32 would be missing from the slot.
        slot.kind = sc::PayloadKind::Enum;
        // The game's enumerations are small and start at 1; unnamed values read "?".
        for (int v = 0; v < 32; ++v)
            if (std::string_view name = enumName(static_cast<T>(v)); name != "?")
                slot.members.emplace_back(std::string(name), v);
    }
    return slot;
}

template <class T>
T valueAs(const sc::PayloadValue& v) {
    if constexpr (std::is_enum_v<T>) {
        const int* i = std::get_if<int>(&v);
        return static_cast<T>(i ? *i : 0);
    } else {
        // Nothing is converted: an int 3 given for a float slot yields 0, as a value of another
        // kind becomes T{}.
        const T* t = std::get_if<T>(&v);
        return t ? *t : T{};
    }
}

struct Entry {
    sc::BusEventSpec spec;
    void (*raise)(gw::Engine& engine, const std::vector<sc::PayloadValue>& values);
};

template <class... Args, std::size_t... I>
void raiseWith(GameEvent<Args...>& event, const std::vector<sc::PayloadValue>& values,
               std::index_sequence<I...>) {
    // A wrong count raises nothing, which also keeps values[I] below within bounds.
    if (values.size() != sizeof...(Args)) return;
    event.Raise(valueAs<Args>(values[I])...);
}
template <class... Args>
void raiseWith(GameEvent<Args...>& event, const std::vector<sc::PayloadValue>& values) {
    raiseWith(event, values, std::index_sequence_for<Args...>{});
}

// The member pointer has no name because it serves only to deduce Args.
template <class... Args>
sc::BusEventSpec specOf(const char* name, GameEvent<Args...> GameBus::*) {
    return {name, {slotOf<Args>()...}};
}

// The event of `engine`'s bus, raised with the engine playing, so its listeners find their own
// game's values.
template <auto Event>
void raiseOn(gw::Engine& engine, const std::vector<sc::PayloadValue>& values) {
    gw::Engine::Playing playing(engine);
    raiseWith(engine.session().part<GameBus>().*Event, values);
}

const std::vector<Entry>& table() {
#define GW_EVENT_ENTRY(name, ...) {specOf(#name, &GameBus::name), &raiseOn<&GameBus::name>},
    // Built on the first call and then shared; each entry's name is the spelling of its GameBus
    // member.
    static const std::vector<Entry> entries = {GW_BUS_EVENTS(GW_EVENT_ENTRY)};
#undef GW_EVENT_ENTRY
    return entries;
}

}  // namespace

std::vector<sc::BusEventSpec> scenarioBusEvents() {
    std::vector<sc::BusEventSpec> out;
    for (const Entry& e : table()) out.push_back(e.spec);
    return out;
}

void raiseScenarioEvent(gw::Engine& engine, const std::string& name,
                        const std::vector<sc::PayloadValue>& payload) {
    // The first entry with the name is raised; an unknown name does nothing and reports nothing.
    for (const Entry& e : table())
        if (e.spec.name == name) return e.raise(engine, payload);
}
