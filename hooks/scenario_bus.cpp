// One table entry per event of EventManager, built from the event's own payload types.
#include "hooks/scenario_bus.h"

#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/EventManager.h"

namespace {

namespace sc = gw::scenario;

// Builds one table of the game's events from their C++ payload types, so that scripts can list
// events and raise them by name. Going out, slotOf describes each payload type as a slot; coming
// back, valueAs turns a script's value into that type for the raise. Both public functions walk
// the same table, so an event left out of it can be neither listed nor raised here.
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
        // A payload type of any other kind stops the build here, rather than giving scripts a slot
        // they cannot fill.
        static_assert(std::is_enum_v<T>);
        slot.kind = sc::PayloadKind::Enum;
        // The game's enumerations are small and start at 1; unnamed values read "?".
        for (int v = 0; v < 32; ++v)
            if (std::string_view name = enumName(static_cast<T>(v)); name != "?")
                slot.members.emplace_back(std::string(name), v);
    }
    return slot;
}

// PayloadValue has no enum alternative, so an enum travels as an int and is cast back: 2 becomes
// the member whose value is 2. A value of the wrong kind does not throw; it gives 0, false, an
// empty string or a null pointer.
template <class T>
T valueAs(const sc::PayloadValue& v) {
    if constexpr (std::is_enum_v<T>) {
        const int* i = std::get_if<int>(&v);
        return static_cast<T>(i ? *i : 0);
    } else {
        const T* t = std::get_if<T>(&v);
        return t ? *t : T{};
    }
}

// Both halves are made from the same event, so the slots in `spec` have the order and kinds that
// `raise` expects.
struct Entry {
    sc::BusEventSpec spec;
    std::function<void(const std::vector<sc::PayloadValue>&)> raise;
};

// The index pack pairs each argument type with the value at its position: for an event of (int,
// bool), values[0] is read as int and values[1] as bool.
template <class... Args, std::size_t... I>
void raiseWith(GameEvent<Args...>& event, const std::vector<sc::PayloadValue>& values,
               std::index_sequence<I...>) {
    // A payload of the wrong length is dropped silently. Past this check every index is inside the
    // vector.
    if (values.size() != sizeof...(Args)) return;
    event.Raise(valueAs<Args>(values[I])...);
}

// The payload types are deduced from the event, so a table line names only the event. The closure
// holds a reference, so the event must outlive the table.
template <class... Args>
Entry entry(GameEvent<Args...>& event) {
    return {{event.name(), {slotOf<Args>()...}},
            [&event](const std::vector<sc::PayloadValue>& values) {
                raiseWith(event, values, std::index_sequence_for<Args...>{});
            }};
}

const std::vector<Entry>& table() {
    using E = EventManager;
    static const std::vector<Entry> entries = {
        entry(E::fillUpDumperSandEvent),
        entry(E::VehicleChangeEvent),
        entry(E::SwitchToolControlsEvent),
        entry(E::ToolSelectEvent),
        entry(E::StartEngineEvent),
        entry(E::SwitchVehicleControlsEvent),
        entry(E::SwitchSteerControlEvent),
        entry(E::MiniMapTargetEvent),
        entry(E::GamePauseEvent),
        entry(E::GameCompleteEvent),
        entry(E::GameFailEvent),
        entry(E::GameTimeUpEvent),
        entry(E::RateUSEvent),
        entry(E::RateUS_LikeItEvent),
        entry(E::RateUS_NotnowEvent),
        entry(E::ObjectiveDialogeEvent),
        entry(E::HowToplayDialogeEvent),
        entry(E::ClickSoundEvent),
        entry(E::RainAndThunderSoundEvent),
        entry(E::ParkingBarActiveEvent),
        entry(E::ParkingBarProgressEvent),
        entry(E::DumperUpperColliderEvent),
        entry(E::DumperSandScaleEvent),
        entry(E::DumperStonesEvent),
        entry(E::DumperpipesEvent),
        entry(E::ShowHelpScreenEvent),
        entry(E::ShowSliderBar),
        entry(E::SliderFill),
        entry(E::CheckPointSoundEvent),
        entry(E::AutoParkEvent),
        entry(E::VehicleTransmitionTypeEvent),
        entry(E::ManualGearChangeEvent),
        entry(E::SpeedoMeterEvent),
        entry(E::SetModeStateEvent),
        entry(E::CameraSettingEvent),
        entry(E::CheckPointsCompleteStatusEvent),
        entry(E::SetDumperPositionEvent),
    };
    return entries;
}

}  // namespace

std::vector<sc::BusEventSpec> scenarioBusEvents() {
    std::vector<sc::BusEventSpec> out;
    for (const Entry& e : table()) out.push_back(e.spec);
    return out;
}

// A name that is not in the table raises nothing and reports nothing.
void raiseScenarioEvent(const std::string& name, const std::vector<sc::PayloadValue>& payload) {
    for (const Entry& e : table())
        if (e.spec.name == name) return e.raise(payload);
}
