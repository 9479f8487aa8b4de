// Enumerations shared across the game's subsystems.
#pragma once

// Numbers the modes and control choices from 1, so zero matches no enumerator, and declares the
// names that event payloads print for them.
enum class eModeState { Beginner = 1, Advanced = 2, Challenge = 3 };
enum class eSteerControlType { SteeringWheel = 1, SteeringButton = 2, SteeringTilt = 3 };
enum class eVehicleTransmitionType { Automatic = 1, Manual = 2 };
enum class eSpeedoMeterUnitType { KMH = 1, MPH = 2 };

const char* enumName(eModeState v);
const char* enumName(eSteerControlType v);
const char* enumName(eVehicleTransmitionType v);
const char* enumName(eSpeedoMeterUnitType v);
