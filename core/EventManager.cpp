// Definitions of the bus's class-wide events and the payload text of the transcript.
#include "core/EventManager.h"

#include "platform/class_wide.h"
#include "platform/numbers.h"

// Gives the bus its storage: the observer hook, one static object per event and the last vehicle
// index, each handed to GW_CLASS_WIDE. An event is built with its own identifier as its name, and
// a raise passes that name to the observer together with the payload text. The format overloads at
// the end produce that text one argument at a time, with enumName supplying the words for enum
// arguments.
std::function<void(std::string_view, std::string_view)> BusObserver::onRaise;
GW_CLASS_WIDE(BusObserver::onRaise);

// Defines an event of the bus and registers it as a class-wide value.
#define GW_EVENT(type, name)        \
    type EventManager::name(#name); \
    GW_CLASS_WIDE(EventManager::name)
// The stringised identifier is a literal, so the pointer the event keeps stays valid for the whole
// run. Renaming an event therefore also changes the name the observer sees.
GW_EVENT(GameEvent<>, fillUpDumperSandEvent);
GW_EVENT(GameEvent<int>, VehicleChangeEvent);
GW_EVENT(GameEvent<bool>, SwitchToolControlsEvent);
GW_EVENT(GameEvent<int>, ToolSelectEvent);
GW_EVENT(GameEvent<bool>, StartEngineEvent);
GW_EVENT(GameEvent<gw::GameObject*>, SwitchVehicleControlsEvent);
GW_EVENT(GameEvent<eSteerControlType>, SwitchSteerControlEvent);
GW_EVENT(GameEvent<gw::GameObject*>, MiniMapTargetEvent);
GW_EVENT(GameEvent<bool>, GamePauseEvent);
GW_EVENT(GameEvent<>, GameCompleteEvent);
GW_EVENT(GameEvent<>, GameFailEvent);
GW_EVENT(GameEvent<>, GameTimeUpEvent);
GW_EVENT(GameEvent<>, RateUSEvent);
GW_EVENT(GameEvent<>, RateUS_LikeItEvent);
GW_EVENT(GameEvent<>, RateUS_NotnowEvent);
using ObjectiveEvent = GameEvent<bool, std::string>;
// The alias hides the comma between the two template arguments; written directly in the macro
// call, it would be split into an extra macro argument. SliderEvent and AutoParkType exist for the
// same reason.
GW_EVENT(ObjectiveEvent, ObjectiveDialogeEvent);
GW_EVENT(GameEvent<bool>, HowToplayDialogeEvent);
GW_EVENT(GameEvent<>, ClickSoundEvent);
GW_EVENT(GameEvent<bool>, RainAndThunderSoundEvent);
GW_EVENT(GameEvent<bool>, ParkingBarActiveEvent);
GW_EVENT(GameEvent<float>, ParkingBarProgressEvent);
GW_EVENT(GameEvent<bool>, DumperUpperColliderEvent);
GW_EVENT(GameEvent<>, DumperSandScaleEvent);
GW_EVENT(GameEvent<bool>, DumperStonesEvent);
GW_EVENT(GameEvent<bool>, DumperpipesEvent);
GW_EVENT(GameEvent<bool>, ShowHelpScreenEvent);
GW_EVENT(GameEvent<bool>, ShowSliderBar);
using SliderEvent = GameEvent<int, int>;
GW_EVENT(SliderEvent, SliderFill);
GW_EVENT(GameEvent<>, CheckPointSoundEvent);
using AutoParkType = GameEvent<gw::GameObject*, gw::GameObject*>;
GW_EVENT(AutoParkType, AutoParkEvent);
GW_EVENT(GameEvent<eVehicleTransmitionType>, VehicleTransmitionTypeEvent);
GW_EVENT(GameEvent<bool>, ManualGearChangeEvent);
GW_EVENT(GameEvent<eSpeedoMeterUnitType>, SpeedoMeterEvent);
GW_EVENT(GameEvent<eModeState>, SetModeStateEvent);
GW_EVENT(GameEvent<int>, CameraSettingEvent);
GW_EVENT(GameEvent<bool>, CheckPointsCompleteStatusEvent);
GW_EVENT(GameEvent<>, SetDumperPositionEvent);
#undef GW_EVENT

// Shared by the whole program rather than held per component, and 0 until something assigns it.
int EventManager::saveVehicleIndex = 0;
GW_CLASS_WIDE(EventManager::saveVehicleIndex);

// Only the index is described as a field; the events are left out.
void EventManager::Describe(gw::ClassBuilder<EventManager>& c) {
    GW_FIELD(c, saveVehicleIndex);
}

// No default case, so a compiler that checks enum switches can point out an enumerator added
// without a name. A value outside the enum, such as 0 cast to it, falls through to "?".
const char* enumName(eModeState v) {
    switch (v) {
        case eModeState::Beginner:
            return "Beginner";
        case eModeState::Advanced:
            return "Advanced";
        case eModeState::Challenge:
            return "Challenge";
    }
    return "?";
}
const char* enumName(eSteerControlType v) {
    switch (v) {
        case eSteerControlType::SteeringWheel:
            return "SteeringWheel";
        case eSteerControlType::SteeringButton:
            return "SteeringButton";
        case eSteerControlType::SteeringTilt:
            return "SteeringTilt";
    }
    return "?";
}
const char* enumName(eVehicleTransmitionType v) {
    switch (v) {
        case eVehicleTransmitionType::Automatic:
            return "Automatic";
        case eVehicleTransmitionType::Manual:
            return "Manual";
    }
    return "?";
}
const char* enumName(eSpeedoMeterUnitType v) {
    switch (v) {
        case eSpeedoMeterUnitType::KMH:
            return "KMH";
        case eSpeedoMeterUnitType::MPH:
            return "MPH";
    }
    return "?";
}

namespace busformat {
// Bools have their own overload so that they read as words and not as 1 or 0.
std::string format(bool v) {
    return v ? "true" : "false";
}
std::string format(int v) {
    return std::to_string(v);
}
std::string format(float v) {
    return gw::formatShortest(v);
}
// Quotes the text and puts a backslash before each quote or backslash, so a string with spaces
// still reads as one argument: say "hi" becomes "say \"hi\"". An empty string gives a pair of
// quotes, not nothing. Line breaks pass through unchanged.
std::string format(const std::string& v) {
    std::string out = "\"";
    for (char ch : v) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}
// Without this overload a pointer would convert to bool and print as true. A non-null pointer must
// refer to a live object, since its path is read at the moment of the raise, before the listeners
// run.
std::string format(gw::GameObject* v) {
    return v ? v->path() : std::string("null");
}
}  // namespace busformat
