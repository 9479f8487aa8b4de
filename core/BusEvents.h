// Every event of the game's bus, written once: its name and the types of its payload. The bus
// declares its events from this list and the scenario language offers the same list to `raise`.
#pragma once

// GW_BUS_EVENTS(X) calls X(name, payload types...) once per event, in the bus's order.
#define GW_BUS_EVENTS(X)                                                 \
    X(fillUpDumperSandEvent)                                             \
    X(VehicleChangeEvent, int)                                           \
    X(SwitchToolControlsEvent, bool)                                     \
    X(ToolSelectEvent, int)                                              \
    X(StartEngineEvent, bool)                                            \
    X(SwitchVehicleControlsEvent, gw::GameObject*)                       \
    X(SwitchSteerControlEvent, eSteerControlType)                        \
    X(MiniMapTargetEvent, gw::GameObject*)                               \
    X(GamePauseEvent, bool)                                              \
    X(GameCompleteEvent)                                                 \
    X(GameFailEvent)                                                     \
    X(GameTimeUpEvent)                                                   \
    X(RateUSEvent)                                                       \
    X(RateUS_LikeItEvent)                                                \
    X(RateUS_NotnowEvent)                                                \
    X(ObjectiveDialogeEvent, bool, std::string)                          \
    X(HowToplayDialogeEvent, bool)                                       \
    X(ClickSoundEvent)                                                   \
    X(RainAndThunderSoundEvent, bool)                                    \
    X(ParkingBarActiveEvent, bool)                                       \
    X(ParkingBarProgressEvent, float)                                    \
    X(DumperUpperColliderEvent, bool)                                    \
    X(DumperSandScaleEvent)                                              \
    X(DumperStonesEvent, bool)                                           \
    X(DumperpipesEvent, bool)                                            \
    X(ShowHelpScreenEvent, bool)                                         \
    X(ShowSliderBar, bool)                                               \
    X(SliderFill, int, int)                                              \
    X(CheckPointSoundEvent)                                              \
    X(AutoParkEvent, gw::GameObject*, gw::GameObject*)                   \
    /* Declared for completeness; nothing raises or listens to these. */ \
    X(VehicleTransmitionTypeEvent, eVehicleTransmitionType)              \
    X(ManualGearChangeEvent, bool)                                       \
    X(SpeedoMeterEvent, eSpeedoMeterUnitType)                            \
    X(SetModeStateEvent, eModeState)                                     \
    X(CameraSettingEvent, int)                                           \
    X(CheckPointsCompleteStatusEvent, bool)                              \
    X(SetDumperPositionEvent)
