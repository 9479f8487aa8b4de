// Small scenes for the in-level interface tests: the HUD with every object it refers to, a
// stand-in for the outcome manager's completion step, the ad hosts, and one ordered record of
// bus raises, trace records and debug log lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdShowInterstitial.h"
#include "ads/AdsManager.h"
#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "platform/game_services.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "ui/UIManager.h"

namespace uitest {

// Everything that happened, in order: "event NAME [payload]", "KIND details" for the trace
// ("timescale 0", "store levelno=4", "ad hide mrec", "scene load 0 T", "analytics Start ..."),
// "log LINE".
struct Recorder {
    std::vector<std::string> lines;

    void attach(gw::Engine& e) {
        BusObserver::onRaise = [this](std::string_view name, std::string_view payload) {
            std::string line = "event " + std::string(name);
            if (!payload.empty()) line += " " + std::string(payload);
            lines.push_back(line);
        };
        e.trace().setListener([this](std::string_view kind, std::string_view details) {
            lines.push_back(std::string(kind) + " " + std::string(details));
        });
        e.log().setSink(
            [this](std::string_view line) { lines.push_back("log " + std::string(line)); });
    }
    static void detach() { BusObserver::onRaise = nullptr; }

    // The lines that start with one of `prefixes`, in order.
    std::vector<std::string> only(std::initializer_list<std::string_view> prefixes) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            for (auto p : prefixes)
                if (l.starts_with(p)) {
                    out.push_back(l);
                    break;
                }
        return out;
    }
    long count(std::string_view line) const {
        return std::count(lines.begin(), lines.end(), std::string(line));
    }
    void clear() { lines.clear(); }
};

inline float hudFloat(gw::Engine& e, UIManager& hud, const char* field) {
    return std::get<float>(e.registry().findField(std::string("UIManager.") + field)->get(&hud));
}
inline bool hudBool(gw::Engine& e, UIManager& hud, const char* field) {
    return std::get<bool>(e.registry().findField(std::string("UIManager.") + field)->get(&hud));
}

// Does what the outcome manager's completion does to the level number, so the two listeners'
// order can be tried both ways without the real component.
class OutcomeStandIn : public gw::Component {
    GW_COMPONENT(OutcomeStandIn)
public:
    void OnEnable() override {
        EventManager::GameCompleteEvent.Subscribe(this, &OutcomeStandIn::Done);
    }
    void OnDisable() override {
        EventManager::GameCompleteEvent.Unsubscribe(this, &OutcomeStandIn::Done);
    }
    void Done() {
        gw::Store& s = engine().store();
        s.setInt("levelno", s.getInt("levelno") + 1);
        engine().setTimeScale(0);
    }
};

// Counts completions and remembers the game clock and the HUD's parking step at the first.
class CompletionProbe : public gw::Component {
    GW_COMPONENT(CompletionProbe)
public:
    gw::Ref<UIManager> hud;
    int completions = 0;
    double firstAt = -1;
    float smoothAtFirst = 0;

    void OnEnable() override {
        EventManager::GameCompleteEvent.Subscribe(this, &CompletionProbe::Done);
    }
    void OnDisable() override {
        EventManager::GameCompleteEvent.Unsubscribe(this, &CompletionProbe::Done);
    }
    void Done() {
        if (++completions > 1) return;
        firstAt = engine().time().time;
        if (hud) smoothAtFirst = hudFloat(engine(), *hud, "smooth");
    }
};

inline gw::GameObject& object(gw::Engine& e, const char* name, bool active = true,
                              gw::GameObject* parent = nullptr) {
    auto& o = e.createObject(name, parent);
    o.setActive(active);
    return o;
}

// Fills every reference of a HUD with objects of its own; dialogs start hidden, controls shown.
inline UIManager& addHud(gw::Engine& e) {
    auto& slider = object(e, "taskSlider");
    auto& sliderWidget = slider.addComponent<gw::Slider>();
    auto& objectiveText = object(e, "objectiveText").addComponent<gw::Text>();
    auto& brake = object(e, "BrakeButton");
    auto& brakeRect = brake.addComponent<gw::RectTransform>();
    brakeRect.pivot = brakeRect.anchorMin = brakeRect.anchorMax = {0.5f, 0.5f};
    brakeRect.anchoredPosition = {10, 10};
    auto& tools = object(e, "VehicleToolControls", false);
    object(e, "bedControls", false, &tools);
    object(e, "armControls", false, &tools);
    auto& bar = object(e, "parkingBar", false);
    auto& fill = object(e, "parkingFill", true, &bar).addComponent<gw::Image>();
    fill.setFillAmount(0);

    auto& hudObject = e.createObject("HUD");
    auto& hud = hudObject.addComponent<UIManager>();
    hud.nextButton = &object(e, "nextButton");
    hud.taskSliderVal = &sliderWidget;
    hud.EngineOnButton = &object(e, "EngineOnButton");
    hud.SteerButtons = &object(e, "SteerButtons");
    hud.SteeringWheel = &object(e, "SteeringWheel");
    hud.BrakeButton = &brake;
    hud.HandBrakeButton = &object(e, "HandBrakeButton");
    hud.gearBox = &object(e, "gearBox");
    hud.VehicleControls = &object(e, "VehicleControls");
    hud.VehicleToolControls = &tools;
    hud.parkingBar = &bar;
    hud.HowToPlayDialoge = &object(e, "HowToPlayDialoge", false);
    hud.ObjectiveDialoge = &object(e, "ObjectiveDialoge", false);
    hud.objectiveDialogeText = &objectiveText;
    hud.PauseDialoge = &object(e, "PauseDialoge", false);
    hud.GameCompleteDialoge = &object(e, "GameCompleteDialoge", false);
    hud.GameFailDialoge = &object(e, "GameFailDialoge", false);
    hud.TimeUpDialoge = &object(e, "TimeUpDialoge", false);
    hud.RateUsDialoge = &object(e, "RateUsDialoge", false);
    hud.adbreak = &object(e, "adbreak", false);
    hud.helpScreen = &object(e, "helpScreen", false);
    return hud;
}

// The launch scene's ad manager and ad-break host, on the persistent object they live on.
inline void addAdHosts(gw::Engine& e) {
    auto& ads = e.createObject("Ads");
    ads.addComponent<AdsManager>();
    auto& host = ads.addComponent<AdShowInterstitial>();
    host.adShowPanel = &object(e, "adShowPanel", false, &ads);
}

// A level manager that never runs its level setup: it only carries the objects the interface
// reaches through LevelManager.instance.
inline LevelManager& addLevelObjects(gw::Engine& e) {
    auto& holder = object(e, "LevelManagerHolder", false);
    auto& level = holder.addComponent<LevelManager>();
    level.DimLight = &object(e, "DimLight");
    level.Tuch_Off = &object(e, "Tuch_Off");
    level.NewSetting = &object(e, "NewSetting", false);
    level.OldSetting = &object(e, "OldSetting");
    level.vehicleSounds = &object(e, "All Audio Sources");
    level.NewdControl = &object(e, "NewdControl", false);
    LevelManager::instance = &level;
    return level;
}

inline bool active(const gw::Ref<gw::GameObject>& o) {
    return o && o->activeSelf();
}

}  // namespace uitest
