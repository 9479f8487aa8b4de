// Definitions of the bus's class-wide events and the payload text of the transcript.
#include "core/EventManager.h"

#include "platform/class_wide.h"
#include "platform/numbers.h"

std::function<void(std::string_view, std::string_view)> BusObserver::onRaise;
GW_CLASS_WIDE(BusObserver::onRaise);

#define GW_DEFINE_EVENT(name, ...) GameEvent<__VA_ARGS__> EventManager::name(#name);
GW_BUS_EVENTS(GW_DEFINE_EVENT)
#undef GW_DEFINE_EVENT

namespace {
// Each event is a class-wide value; registered after all of them are made (same file, so in
// order).
[[maybe_unused]] const bool eventsRegistered = [] {
#define GW_REGISTER_EVENT(name, ...) gw::classwide::add("EventManager::" #name, EventManager::name);
    GW_BUS_EVENTS(GW_REGISTER_EVENT)
#undef GW_REGISTER_EVENT
    return true;
}();
}  // namespace

int EventManager::saveVehicleIndex = 0;
GW_CLASS_WIDE(EventManager::saveVehicleIndex);

void EventManager::Describe(gw::ClassBuilder<EventManager>& c) {
    GW_FIELD(c, saveVehicleIndex);
}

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
std::string format(bool v) {
    return v ? "true" : "false";
}
std::string format(int v) {
    return std::to_string(v);
}
std::string format(float v) {
    return gw::formatShortest(v);
}
std::string format(const std::string& v) {
    std::string out = "\"";
    for (char ch : v) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}
std::string format(gw::GameObject* v) {
    return v ? v->path() : std::string("null");
}
}  // namespace busformat
