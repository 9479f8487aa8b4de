/*
 * Shows and hides the level's panels and dialogs in answer to EventManager events, and reports
 * progress to analytics. OnEnable and OnDisable connect and disconnect the handlers through one
 * list. The first of completion and failure claims the result through oneTimeAd, and Adbreakcheck
 * then keeps ad breaks away. The parking bar is moved by repeating timer calls that share value
 * and smooth, and filling it raises the completion event, which comes back to this class. The
 * current level is read from "levelno" in the store each time it is needed.
 */
#include "ui/UIManager.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

#include "ads/AdShowInterstitial.h"
#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "core/LevelTable.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/numbers.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/wiring.h"

namespace {

void show(const gw::Ref<gw::GameObject>& object, bool active) {
    if (gw::GameObject* o = object.get()) o->setActive(active);
}

// Both branches name the same object and method, which lets the second undo the first. The
// handler's argument types are deduced, so one template serves events of different signatures.
template <class Event, class... A>
void link(const Event& event, UIManager* self, void (UIManager::*handler)(A...), bool on) {
    if (on) {
        event.Subscribe(self, handler);
    } else {
        event.Unsubscribe(self, handler);
    }
}

// A remote value as a finite decimal number; surrounding blanks are allowed, anything else is not.
std::optional<float> parseNumber(std::string_view text) {
    // isspace is undefined for a negative char, hence the cast.
    auto blank = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // One leading plus is dropped, so "+5" reads as 5. Before a minus it stays, or "+-5" would
    // turn into a valid -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    std::optional<float> out = gw::parseFloat(text);
    if (!out || !std::isfinite(*out)) return std::nullopt;
    return out;
}

// What the tool sticks work on the machine the player drives: the dumper's bed lever or the
// excavator's arm.
const char* toolSticksHelp(std::optional<levels::Machine> machine) {
    // An empty optional does not equal Dumper, so an unknown machine gets the excavator's text.
    return machine == levels::Machine::Dumper
               ? "Left stick up and down (on a pad, the big arm's stick): raise and lower the "
                 "bed to tip the load."
               : "Left stick: big arm and swing. Right stick: stick and bucket.";
}

}  // namespace

// A new handler belongs in this list: OnDisable runs the same lines with on false, so no
// subscription is left behind.
void UIManager::linkEvents(bool on) {
    link(EventManager::SliderFill, this, &UIManager::SliderBarFillFunc, on);
    link(EventManager::ShowSliderBar, this, &UIManager::SliderActive, on);
    link(EventManager::SwitchToolControlsEvent, this, &UIManager::SwitchVehicleCoontrols, on);
    link(EventManager::SwitchSteerControlEvent, this, &UIManager::SetSteerControlsUI, on);
    link(EventManager::StartEngineEvent, this, &UIManager::SetEngineStartButtons, on);
    link(EventManager::ParkingBarActiveEvent, this, &UIManager::ActiveParkingbar, on);
    link(EventManager::ParkingBarProgressEvent, this, &UIManager::ParkingBarProgress, on);
    link(EventManager::ObjectiveDialogeEvent, this, &UIManager::SetObjectDialoge, on);
    link(EventManager::GamePauseEvent, this, &UIManager::GamePause, on);
    link(EventManager::GameCompleteEvent, this, &UIManager::GameComplete, on);
    link(EventManager::GameFailEvent, this, &UIManager::GameFail, on);
    link(EventManager::GameTimeUpEvent, this, &UIManager::TimeUp, on);
    link(EventManager::HowToplayDialogeEvent, this, &UIManager::HowToplay, on);
    link(EventManager::ToolSelectEvent, this, &UIManager::EnableTool, on);
    link(EventManager::ShowHelpScreenEvent, this, &UIManager::ShowHelpScreen, on);
    link(EventManager::RateUS_LikeItEvent, this, &UIManager::RateUsDeactive, on);
    link(EventManager::RateUS_NotnowEvent, this, &UIManager::RateUsDeactive, on);
    link(EventManager::RateUSEvent, this, &UIManager::RateUsActive, on);
}

void UIManager::OnEnable() {
    linkEvents(true);
    if (engine().store().getString("unlockvideo") == "true") show(nextButton, false);
    sendProgression(gw::ProgressionStatus::Start, "Level_Start", true);
}

void UIManager::OnDisable() {
    linkEvents(false);
}

void UIManager::Start() {
    // Describe exposes both marks as fields, so they are cleared here; one left true would block
    // the level's result or its ad breaks.
    oneTimeAd = false;
    Adbreakcheck = false;
}

// With withLevel the stored level goes along as a further part, "Level_No3" for level 3. Without
// an analytics service nothing is sent.
void UIManager::sendProgression(gw::ProgressionStatus status, const char* name,
                                bool withLevel) const {
    gw::AnalyticsSdk* analytics = engine().service<gw::AnalyticsSdk>();
    if (!analytics) return;
    if (!withLevel) {
        analytics->addProgressionEvent(status, name);
        return;
    }
    const std::string level = "Level_No" + std::to_string(engine().store().getInt("levelno"));
    analytics->addProgressionEvent(status, name, level);
}

void UIManager::SliderBarFillFunc(int sliderMaxVal, int currentTaskNumber) {
    gw::Slider* slider = taskSliderVal.get();
    if (!GW_WIRED(slider)) return;
    slider->maxValue = static_cast<float>(sliderMaxVal);
    slider->setValue(static_cast<float>(currentTaskNumber));
}

void UIManager::SliderActive(bool sliderActive) {
    if (gw::Slider* slider = taskSliderVal.get()) slider->gameObject().setActive(sliderActive);
}

void UIManager::HowToplay(bool isActive) {
    show(HowToPlayDialoge, isActive);
}

void UIManager::ShowHelpScreen(bool isActive) {
    // The text depends on the machine driven in this level, so it is worked out at each opening,
    // before the screen is shown. If the text object is missing, the screen still opens.
    if (gw::GameObject* help = helpScreen.get(); help && isActive)
        if (gw::GameObject* line = help->findChild("HelpText"))
            if (auto* text = line->getComponent<gw::Text>()) {
                const int levelno = engine().store().getInt("levelno");
                text->text = toolSticksHelp(
                    levels::table().drivenMachine(levelno, EventManager::saveVehicleIndex));
            }
    show(helpScreen, isActive);
}

void UIManager::SwitchVehicleCoontrols(bool temp) {
    // The first switch to the tools opens the help screen, through the event that leads back to
    // ShowHelpScreen. The mark is set before raising, so a nested switch could not open it twice.
    // Levels with tipsAfterParking get no help from here.
    if (temp && !isHelpScreen) {
        const int levelno = engine().store().getInt("levelno");
        if (!levels::table().rulesFor(levelno).tipsAfterParking()) {
            isHelpScreen = true;
            EventManager::ShowHelpScreenEvent.Raise(true);
        }
    }
    show(VehicleControls, !temp);
    show(VehicleToolControls, temp);
}

void UIManager::EnableTool(int index) {
    gw::GameObject* tools = VehicleToolControls.get();
    // The sign is tested before the cast to size_t, where -1 would become the largest value. The
    // tool is switched on here and its siblings keep their state.
    if (!GW_WIRED(tools) || index < 0) return;
    if (gw::GameObject* tool = tools->child(static_cast<std::size_t>(index))) tool->setActive(true);
}

void UIManager::SetSteerControlsUI(eSteerControlType steerControlType) {
    // The main panel's objects are fields of this class, while the other panels carry a
    // SteerLayout of their own. Both paths end in the same static Arrange, so they follow one set
    // of rules.
    SteerLayout::Arrange(SteeringWheel.get(), SteerButtons.get(), BrakeButton.get(),
                         steerControlType);
    for (const auto& panel : otherDrivingPanels)
        if (SteerLayout* layout = panel.get()) layout->Arrange(steerControlType);
}

void UIManager::SetEngineStartButtons(bool temp) {
    show(EngineOnButton, temp);
}

void UIManager::ActiveParkingbar(bool temp) {
    show(parkingBar, temp);
}

void UIManager::ParkingBarProgress(float temp) {
    // Stored before the calls are scheduled, because they compare the fill with it. A positive
    // target fills the bar; zero or less drains it.
    value = temp;
    // Each raise adds one more repeating call; none is ever cancelled.
    InvokeRepeating(temp > 0 ? "SmoothBarFillpos" : "SmoothBarFillNeg", kParkingBarRate,
                    kParkingBarRate);
}

gw::Image* UIManager::parkingFill() const {
    // The fill image must be on the bar's first child, so the order of the children matters.
    gw::GameObject* bar = parkingBar.get();
    if (!bar || bar->childCount() == 0) return nullptr;
    return bar->child(0)->getComponent<gw::Image>();
}

void UIManager::SmoothBarFillpos() {
    // smooth grows at each tick, so the bar speeds up: starting from 0, three ticks add one, two
    // and three steps, six in all.
    smooth += kParkingBarStep;
    gw::Image* fill = parkingFill();
    if (!fill) return;
    // Tested before adding, so the last tick may carry the fill past the target.
    if (fill->fillAmount() <= value) fill->setFillAmount(fill->fillAmount() + smooth);
    if (fill->fillAmount() >= kParkingBarFull) {
        // Emptied before the event goes out, so the next tick does not start from a full bar.
        fill->setFillAmount(0);
        EventManager::GameCompleteEvent.Raise();
    }
}

void UIManager::SmoothBarFillNeg() {
    smooth += kParkingBarStep;
    gw::Image* fill = parkingFill();
    if (!fill) return;
    // With a target of 0 the second test is what ends the drain.
    if (fill->fillAmount() >= value && fill->fillAmount() >= 0.01f)
        fill->setFillAmount(fill->fillAmount() - smooth);
}

void UIManager::SetObjectDialoge(bool isActive, std::string text) {
    show(ObjectiveDialoge, isActive);
    if (!isActive) {
        // Confirming the objective is what lets the level run, whatever stopped it.
        engine().setTimeScale(1);
        text.clear();
    }
    if (gw::Text* label = objectiveDialogeText.get()) label->text = text;
}

void UIManager::GamePause(bool ispause) {
    show(PauseDialoge, ispause);
    EventManager::RainAndThunderSoundEvent.Raise(!ispause);
    sendProgression(gw::ProgressionStatus::Start, "Pause_Start", false);
}

void UIManager::GameComplete() {
    // Completion and failure share this mark, so whichever comes first wins and a repeated event
    // is dropped before it can show another ad.
    if (oneTimeAd) return;
    oneTimeAd = true;
    show(GameCompleteDialoge, true);
    // InLevelButtons::GameCompleteRestart counts on the wrap below: it takes a stored 1 to mean
    // that the last level was just finished.
    gw::Store& store = engine().store();
    // After the last level the outcome manager has stored the number past it: start over at
    // the first.
    if (store.getInt("levelno") > levels::table().count()) store.setInt("levelno", 1);
    Adbreakcheck = true;
    if (LevelManager* level = LevelManager::instance.get()) {
        show(level->DimLight, false);
        // The level is over: its driving screen goes, as it does for the parking scene.
        show(level->N_V_control, false);
    }
    if (AdShowInterstitial* host = AdShowInterstitial::instance.get())
        host->Show_Interstitial(true);
    sendProgression(gw::ProgressionStatus::Complete, "Level_Complete", true);
}

void UIManager::GameFail() {
    if (oneTimeAd) return;
    oneTimeAd = true;
    // "levelno" is left alone on failure, so a restart plays the same level.
    show(GameFailDialoge, true);
    if (AdShowInterstitial* host = AdShowInterstitial::instance.get())
        host->Show_Interstitial(true);
    Adbreakcheck = true;
    sendProgression(gw::ProgressionStatus::Fail, "Level_Fail", true);
}

void UIManager::TimeUp() {
    show(TimeUpDialoge, true);
}

void UIManager::RateUsActive() {
    show(RateUsDialoge, true);
}

void UIManager::RateUsDeactive() {
    show(RateUsDialoge, false);
}

void UIManager::ValueGet() {
    gw::AnalyticsSdk* analytics = engine().service<gw::AnalyticsSdk>();
    // Before the remote values are ready the fallback is used, and it replaces a number read
    // earlier.
    if (!analytics || !analytics->isRemoteConfigsReady()) {
        valueGet = kRemoteTimerFallback;
        return;
    }
    // A text of " 90 " gives 90, while "90s" leaves valueGet as it was.
    const std::string text = analytics->getRemoteConfigsValueAsString("Timer_Game");
    engine().log("mere value ok: " + text);
    // A value that is not a number keeps the one read before.
    if (std::optional<float> number = parseNumber(text)) valueGet = *number;
}

void UIManager::TimerStart() {}

void UIManager::AdBreakStart() {
    if (!engine().device().internetReachable()) {
        engine().log("Error. Check internet connection!");
        return;
    }
    // Once the level has its result, no ad break is shown.
    if (Adbreakcheck) return;
    show(adbreak, true);
    Invoke("AdCall", kAdCallDelay);
}

void UIManager::AdCall() {}

// The gear box and the hand brake button replace each other: manual shows the first, automatic the
// second. Either choice also brings VehicleControls on screen.
void UIManager::SetManualGearBox(eVehicleTransmitionType vehicle_T_Type) {
    switch (vehicle_T_Type) {
        case eVehicleTransmitionType::Manual:
            show(VehicleControls, true);
            show(gearBox, true);
            show(HandBrakeButton, false);
            break;
        case eVehicleTransmitionType::Automatic:
            show(VehicleControls, true);
            show(HandBrakeButton, true);
            show(gearBox, false);
            break;
        // The op in Describe casts an unchecked int, so other values can arrive here and change
        // nothing.
        default:
            break;
    }
}

void UIManager::Describe(gw::ClassBuilder<UIManager>& c) {
    GW_FIELD(c, nextButton);
    GW_FIELD(c, taskSliderVal);
    GW_FIELD(c, EngineOnButton);
    GW_FIELD(c, SteerButtons);
    GW_FIELD(c, SteeringWheel);
    GW_FIELD(c, BrakeButton);
    GW_FIELD(c, HandBrakeButton);
    GW_FIELD(c, gearBox);
    GW_FIELD(c, VehicleControls);
    GW_FIELD(c, VehicleToolControls);
    GW_FIELD(c, parkingBar);
    GW_FIELD(c, HowToPlayDialoge);
    GW_FIELD(c, ObjectiveDialoge);
    GW_FIELD(c, objectiveDialogeText);
    GW_FIELD(c, PauseDialoge);
    GW_FIELD(c, GameCompleteDialoge);
    GW_FIELD(c, GameFailDialoge);
    GW_FIELD(c, TimeUpDialoge);
    GW_FIELD(c, RateUsDialoge);
    GW_FIELD(c, adbreak);
    GW_FIELD(c, helpScreen);
    GW_FIELD(c, otherDrivingPanels);
    GW_FIELD(c, Adbreakcheck);
    GW_FIELD(c, oneTimeAd);
    GW_FIELD(c, isHelpScreen);
    GW_FIELD(c, value);
    GW_FIELD(c, smooth);
    GW_FIELD(c, valueGet);

    c.op("ValueGet", &UIManager::ValueGet);
    c.op("TimerStart", &UIManager::TimerStart);
    c.op("AdBreakStart", &UIManager::AdBreakStart);
    // This name and the two below are also the strings that Invoke and InvokeRepeating are given
    // above, so a change must be made in both places.
    c.op("AdCall", &UIManager::AdCall);
    c.op("SmoothBarFillpos", &UIManager::SmoothBarFillpos);
    c.op("SmoothBarFillNeg", &UIManager::SmoothBarFillNeg);
    // Widgets bind ints: 1 automatic, 2 manual.
    c.op("SetManualGearBox", [](UIManager& ui, int type) {
        ui.SetManualGearBox(static_cast<eVehicleTransmitionType>(type));
    });
}
