// The event bus: one class-wide event per message of the game, and the last chosen vehicle.
#pragma once

#include <string>

#include "core/GameEvent.h"

// Lets parts of the game talk without knowing each other: one side raises a static event, and the
// components subscribed to it are called at once, in order of subscription. The events belong to
// the class, so no instance is needed to raise or subscribe. Each template argument list fixes
// both the handler's signature and the values a raise must supply.
class EventManager : public gw::Component {
    GW_COMPONENT(EventManager)
public:
    static GameEvent<> fillUpDumperSandEvent;
    static GameEvent<int> VehicleChangeEvent;
    static GameEvent<bool> SwitchToolControlsEvent;
    static GameEvent<int> ToolSelectEvent;
    static GameEvent<bool> StartEngineEvent;
    // The bus passes the raw pointer on and takes no ownership. A null is printed as "null" for
    // the observer and still reaches the handlers, which must allow for it if raisers send it.
    static GameEvent<gw::GameObject*> SwitchVehicleControlsEvent;
    static GameEvent<eSteerControlType> SwitchSteerControlEvent;
    static GameEvent<gw::GameObject*> MiniMapTargetEvent;
    static GameEvent<bool> GamePauseEvent;
    static GameEvent<> GameCompleteEvent;
    static GameEvent<> GameFailEvent;
    static GameEvent<> GameTimeUpEvent;
    static GameEvent<> RateUSEvent;
    static GameEvent<> RateUS_LikeItEvent;
    static GameEvent<> RateUS_NotnowEvent;
    static GameEvent<bool, std::string> ObjectiveDialogeEvent;
    static GameEvent<bool> HowToplayDialogeEvent;
    static GameEvent<> ClickSoundEvent;
    static GameEvent<bool> RainAndThunderSoundEvent;
    static GameEvent<bool> ParkingBarActiveEvent;
    static GameEvent<float> ParkingBarProgressEvent;
    static GameEvent<bool> DumperUpperColliderEvent;
    static GameEvent<> DumperSandScaleEvent;
    static GameEvent<bool> DumperStonesEvent;
    static GameEvent<bool> DumperpipesEvent;
    static GameEvent<bool> ShowHelpScreenEvent;
    static GameEvent<bool> ShowSliderBar;
    // Both numbers travel in one raise, so handlers take two ints; 3 and 10 appear to the observer
    // as "3 10".
    static GameEvent<int, int> SliderFill;
    static GameEvent<> CheckPointSoundEvent;
    static GameEvent<gw::GameObject*, gw::GameObject*> AutoParkEvent;

    // Declared for completeness; nothing raises or listens to them.
    static GameEvent<eVehicleTransmitionType> VehicleTransmitionTypeEvent;
    static GameEvent<bool> ManualGearChangeEvent;
    static GameEvent<eSpeedoMeterUnitType> SpeedoMeterEvent;
    static GameEvent<eModeState> SetModeStateEvent;
    static GameEvent<int> CameraSettingEvent;
    static GameEvent<bool> CheckPointsCompleteStatusEvent;
    static GameEvent<> SetDumperPositionEvent;

    // The vehicle most recently made the player's; never saved.
    static int saveVehicleIndex;

    static void Describe(gw::ClassBuilder<EventManager>& c);
};
