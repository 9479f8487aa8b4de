// The bus's registered fields and the payload text of the transcript.
#include "core/EventManager.h"

#include "platform/numbers.h"

// Supplies the text that the bus's observer sees for each raise. GameEvent formats every argument
// through the busformat overloads and joins them with spaces; enum values go through the enumName
// overload for their type. The vehicle index is registered here as well.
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
    // Reached only by a value outside the named ones, such as an integer cast to the enum.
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
// Quotes keep a text with spaces, or an empty one, recognisable as a single argument. Inner quotes
// and backslashes get a backslash, so a"b becomes "a\"b".
std::string format(const std::string& v) {
    std::string out = "\"";
    for (char ch : v) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}
// A missing object prints null without quotes, which sets it apart from the string "null".
std::string format(gw::GameObject* v) {
    return v ? v->path() : std::string("null");
}
}  // namespace busformat
