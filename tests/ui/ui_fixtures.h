// Small scenes for the in-level interface tests: the HUD with every object it refers to, the
// dialog buttons, the older panel, a stand-in for the outcome manager's completion step, the
// persistent ad hosts, and one ordered record of bus raises, trace records and debug log lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdShowInterstitial.h"
#include "ads/AdsManager.h"
#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "harness/traced_store.h"
#include "platform/device.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "services/game_services.h"
#include "tests/support/frames.h"
#include "tests/support/recording.h"
#include "tests/support/services.h"
#include "ui/GameControl.h"
#include "ui/InLevelButtons.h"
#include "ui/UIManager.h"
#include "vehicle/Constants.h"

namespace uitest {

// A power of two, so the game clock adds up exactly.
constexpr double kFrame = 1.0 / 64.0;
constexpr int kGameplayScene = 4;

// Everything that happened, in order: "event NAME [payload]", "KIND details" for the trace
// ("timescale 0", "store levelno=4", "ad hide mrec", "scene load 4 Gameplay", "analytics Start
// ..."), "log LINE".
using Recorder = gwtest::Recording;

inline float hudFloat(gw::Engine& e, UIManager& hud, const char* field) {
    return std::get<float>(e.registry().findField(std::string("UIManager.") + field)->get(&hud));
}
inline bool hudBool(gw::Engine& e, UIManager& hud, const char* field) {
    return std::get<bool>(e.registry().findField(std::string("UIManager.") + field)->get(&hud));
}
inline void setHudFloat(gw::Engine& e, UIManager& hud, const char* field, float v) {
    e.registry().findField(std::string("UIManager.") + field)->set(&hud, v);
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

// The older panel with its own dialogs; the two pause fields name separate objects so that each
// can be watched.
inline GameControl& addPanel(gw::Engine& e) {
    auto& panelObject = e.createObject("GameControl");
    auto& panel = panelObject.addComponent<GameControl>();
    panel.ObjectiveDialoge = &object(e, "panelObjective", false);
    panel.controldialoge = &object(e, "panelControls", false);
    panel.generalcontrols = &object(e, "generalcontrols", false);
    panel.pauseDialoge = &object(e, "pauseShown", false);
    panel.PauseDialoge = &object(e, "pauseHidden", false);
    panel.Rateus = &object(e, "Rateus");
    return panel;
}

inline bool active(const gw::Ref<gw::GameObject>& o) {
    return o && o->activeSelf();
}

// What the gameplay scene holds, in declaration order.
struct Layout {
    // The outcome stand-in is declared before the HUD (it sees GameCompleteEvent first).
    bool outcomeFirst = false;
    bool outcomeAfter = false;
    bool levelObjects = true;
    bool buttons = true;
    bool panel = false;
};

// The game's five scenes in miniature: the launch scene with the persistent ad hosts, three empty
// menus and the gameplay scene built from `layout`, over the stand-in services.
class UiWorld {
public:
    Layout layout;
    gw::Engine engine;
    std::unique_ptr<gw::GameServices> services;
    Recorder rec;

    // The components of the gameplay scene as last built.
    gw::Ref<UIManager> hud;
    gw::Ref<InLevelButtons> buttons;
    gw::Ref<GameControl> panel;
    gw::Ref<LevelManager> level;
    gw::Ref<CompletionProbe> probe;
    gw::Ref<gw::GameObject> adPanel;
    int gameplayBuilds = 0;

    static gw::Settings fastServices() { return gwtest::standInSettings(0.1, 0.2); }

    explicit UiWorld(Layout l = {}) : layout(l) {
        engine.setStore(gw::makeTracedStore(gw::makeMemoryStore(), engine.trace()));
        rec.attach(engine);
        services = std::make_unique<gw::GameServices>(engine, fastServices());

        engine.scenes().add("Launch", [this](gw::Engine& e) {
            auto& ads = e.createObject("Ads");
            ads.addComponent<AdsManager>();
            auto& panelObject = object(e, "adShowPanel", false, &ads);
            ads.addComponent<AdShowInterstitial>().adShowPanel = &panelObject;
            if (!adPanel) adPanel = &panelObject;
        });
        engine.scenes().add("MainMenu", [](gw::Engine& e) { e.createObject("Menu"); });
        engine.scenes().add("ModeSelection", [](gw::Engine& e) { e.createObject("Modes"); });
        engine.scenes().add("LevelSelection", [](gw::Engine& e) { e.createObject("Levels"); });
        engine.scenes().add("Gameplay", [this](gw::Engine& e) { buildGameplay(e); });
    }

    ~UiWorld() {
        // Components go while the services they use are still there.
        engine.quit();
        services.reset();
    }
    UiWorld(const UiWorld&) = delete;
    UiWorld& operator=(const UiWorld&) = delete;

    // The launch scene until the ads have loaded, then the gameplay scene for `levelno` up to
    // its first frame; the record starts empty there.
    void boot(int levelno) {
        engine.loadSceneNow(0);
        runSeconds(1.5);
        store().setInt("levelno", levelno);
        engine.loadSceneNow(kGameplayScene);
        engine.frame(kFrame);
        rec.clear();
    }

    void runSeconds(double s) { engine.runFrames(gwtest::framesFor(s, kFrame), kFrame); }
    // Calls an operation the way a button does, by name through the registry.
    bool press(gw::Component& target, std::string_view op, gw::Arg arg = {}) {
        return engine.registry().call(target, op, arg, engine.log());
    }

    gw::Store& store() { return engine.store(); }
    gw::StandInAdsSdk& ads() { return services->ads(); }
    gw::StandInAnalyticsSdk& analytics() { return services->analytics(); }
    gw::GameObject* find(const char* name) { return engine.findIncludingInactive(name); }
    bool shown(const char* name) {
        gw::GameObject* o = find(name);
        return o && o->activeSelf();
    }
    bool mrecShown() { return gwtest::mrecShown(ads()); }
    bool bannerShown() { return gwtest::bannerShown(ads()); }

private:
    void buildGameplay(gw::Engine& e) {
        ++gameplayBuilds;
        if (layout.levelObjects) level = &addLevelObjects(e);
        if (layout.outcomeFirst) e.createObject("OutcomeFirst").addComponent<OutcomeStandIn>();
        hud = &addHud(e);
        if (layout.outcomeAfter) e.createObject("OutcomeAfter").addComponent<OutcomeStandIn>();
        auto& p = e.createObject("Probe").addComponent<CompletionProbe>();
        p.hud = hud;
        probe = &p;
        if (layout.buttons) buttons = &e.createObject("Buttons").addComponent<InLevelButtons>();
        if (layout.panel) panel = &addPanel(e);
    }
};

}  // namespace uitest
