// The in-level HUD: shows and hides the panels and dialogs the bus asks for, lays out the
// steering controls, fills the task slider and the parking bar, and reports the level's
// progression to analytics.
#pragma once

#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "platform/objects.h"
#include "platform/session.h"
#include "platform/ui.h"
#include "services/analytics_sdk.h"
#include "ui/SteerLayout.h"

class UIManager : public gw::Component {
    GW_COMPONENT(UIManager)
public:
    // Scene references, in the order the scene declares them.
    gw::Ref<gw::GameObject> nextButton;
    gw::Ref<gw::Slider> taskSliderVal;
    gw::Ref<gw::GameObject> EngineOnButton;
    gw::Ref<gw::GameObject> SteerButtons;
    gw::Ref<gw::GameObject> SteeringWheel;
    gw::Ref<gw::GameObject> BrakeButton;
    gw::Ref<gw::GameObject> HandBrakeButton;
    gw::Ref<gw::GameObject> gearBox;
    gw::Ref<gw::GameObject> VehicleControls;
    // Children: 0 the dumper bed controls, 1 the excavator arm controls.
    gw::Ref<gw::GameObject> VehicleToolControls;
    // Its first child carries the fill image.
    gw::Ref<gw::GameObject> parkingBar;
    gw::Ref<gw::GameObject> HowToPlayDialoge;
    gw::Ref<gw::GameObject> ObjectiveDialoge;
    gw::Ref<gw::Text> objectiveDialogeText;
    gw::Ref<gw::GameObject> PauseDialoge;
    gw::Ref<gw::GameObject> GameCompleteDialoge;
    gw::Ref<gw::GameObject> GameFailDialoge;
    gw::Ref<gw::GameObject> TimeUpDialoge;
    gw::Ref<gw::GameObject> RateUsDialoge;
    gw::Ref<gw::GameObject> adbreak;
    gw::Ref<gw::GameObject> helpScreen;
    // The driving panels besides the one the fields above name (the extra vehicles' panel):
    // a steering scheme lays them out as it does that one.
    std::vector<gw::Ref<SteerLayout>> otherDrivingPanels;

    // Kept per game (the engine's session), reached through the names below.
    struct ClassWide {
        bool Adbreakcheck = false;
    };
    // The level has ended (complete or failed): no more ad breaks in it.
    static constexpr gw::PerGame<&ClassWide::Adbreakcheck> Adbreakcheck{};

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Reads the remote "Timer_Game" value; nothing else uses it.
    void ValueGet();
    void TimerStart();
    void AdBreakStart();
    void AdCall();
    // The repeating steps of the parking bar.
    void SmoothBarFillpos();
    void SmoothBarFillNeg();
    // Nothing subscribes this; scene controls may call it.
    void SetManualGearBox(eVehicleTransmitionType vehicle_T_Type);

    static constexpr float kAdCallDelay = 3.4f;
    static constexpr float kParkingBarRate = 0.1f;
    static constexpr float kParkingBarStep = 0.0001f;
    static constexpr float kParkingBarFull = 0.9f;
    static constexpr float kRemoteTimerFallback = 155;

    static void Describe(gw::ClassBuilder<UIManager>& c);

private:
    void SliderBarFillFunc(int sliderMaxVal, int currentTaskNumber);
    void SliderActive(bool sliderActive);
    void SwitchVehicleCoontrols(bool temp);
    void SetSteerControlsUI(eSteerControlType steerControlType);
    void SetEngineStartButtons(bool temp);
    void ActiveParkingbar(bool temp);
    void ParkingBarProgress(float temp);
    void SetObjectDialoge(bool isActive, std::string text);
    void GamePause(bool ispause);
    void GameComplete();
    void GameFail();
    void TimeUp();
    void HowToplay(bool isActive);
    void EnableTool(int index);
    void ShowHelpScreen(bool isActive);
    void RateUsDeactive();
    void RateUsActive();
    gw::Image* parkingFill() const;
    // Toggles all eighteen subscriptions, so adding and removing keep one order.
    void linkEvents(bool on);
    void sendProgression(gw::ProgressionStatus status, const char* name, bool withLevel) const;

    bool oneTimeAd = false;
    bool isHelpScreen = false;
    float value = 0;
    float smooth = 0;
    float valueGet = 0;
};
