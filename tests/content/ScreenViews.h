// The game's screens as a player meets them, for the layout checks and the pictures: each view
// is a scene, the objects shown over its start and the dialog that has the player's attention.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "core/EventManager.h"
#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/store.h"
#include "ui/InLevelButtons.h"
#include "vehicle/Constants.h"

namespace screens {

// One screen as the player meets it: the scene, the objects shown on top of its start (paths from
// a root, shown with their parents), the dialog that has the player's attention (only its
// controls count) and the ads standing at their places.
struct View {
    std::string name;
    int scene;
    std::vector<std::string> show;
    std::string modal;
    bool banner = true;
    bool mrec = false;
    std::function<void(GameWorld&)> setup = {};
    int level = 1;
};

inline gw::GameObject* findPath(GameWorld& w, const std::string& path) {
    std::size_t slash = path.find('/');
    gw::GameObject* o = w.root(path.substr(0, slash));
    while (o && slash != std::string::npos) {
        std::size_t next = path.find('/', slash + 1);
        std::string name = path.substr(slash + 1, next - slash - 1);
        gw::GameObject* found = nullptr;
        for (gw::GameObject* c : o->children())
            if (c->name() == name) found = c;
        o = found;
        slash = next;
    }
    return o;
}

inline void showPath(GameWorld& w, const std::string& path) {
    gw::GameObject* o = findPath(w, path);
    if (!o) return;
    for (gw::GameObject* p = o; p; p = p->parent()) p->setActive(true);
}

inline void raiseSteering(int scheme) {
    EventManager::SwitchSteerControlEvent.Raise(static_cast<eSteerControlType>(scheme));
}

// The level's driving controls as the player has them once the objective is confirmed.
inline std::vector<std::string> driving() {
    return {"HUDCanvas/N_V_control/Tuch_Off/VehicleControls"};
}

// The extra vehicle's panel of a level, once the objective is confirmed: no scheme is chosen in
// these levels, the one chosen in an earlier level steers.
inline View extraVehiclePanel(int level, int scheme) {
    static const char* names[] = {"", "wheel", "buttons", "tilt"};
    View v{"extra vehicle, level " + std::to_string(level) + ", " + names[scheme], 4, {}, ""};
    v.level = level;
    v.setup = [scheme](GameWorld& w) {
        Constants::SetSteerScheme(scheme);
        for (gw::Component* c : w.engine.allComponents())
            if (auto* dialogs = dynamic_cast<InLevelButtons*>(c)) dialogs->ObjectiveOk();
    };
    return v;
}

inline std::vector<View> makeViews() {
    std::vector<View> all = {
        {"splash", 0, {"SplashCanvas/tapToContinueBtn"}, "", false},
        {"ad break",
         0,
         {"AdShowInterstitial/AdBreakPanel"},
         "AdShowInterstitial/AdBreakPanel",
         false},
        {"main menu", 1, {}, ""},
        {"settings", 1, {"MainMenu/SettingDialoge"}, "MainMenu/SettingDialoge", true, true},
        {"settings, manual and muted",
         1,
         {"MainMenu/SettingDialoge", "MainMenu/SettingDialoge/Transmission/TManual",
          "MainMenu/SettingDialoge/Sound/soundOff", "MainMenu/SettingDialoge/Music/musicOff"},
         "MainMenu/SettingDialoge",
         true,
         true},
        {"exit", 1, {"MainMenu/ExitDialoge"}, "MainMenu/ExitDialoge", true, false},
        {"menu loading", 1, {"MainMenu/loadingIngame"}, "MainMenu/loadingIngame"},
        {"mode selection", 2, {}, ""},
        {"mode loading", 2, {"ModeSelection/loadingIngame"}, "ModeSelection/loadingIngame"},
        {"level selection, all locked", 3, {}, ""},
        {"lock dialog", 3, {"LevelSelection/lockDialog"}, "LevelSelection/lockDialog", true, true},
        {"level loading",
         3,
         {"LevelSelection/loading", "LevelSelection/loading/Continuebutton"},
         "LevelSelection/loading",
         true,
         true},
        {"objective", 4, {}, "HUDCanvas/ObjectiveDialoge"},
        {"driving, wheel", 4, driving(), "", true, false, [](GameWorld&) { raiseSteering(1); }},
        {"driving, buttons", 4, driving(), "", true, false, [](GameWorld&) { raiseSteering(2); }},
        {"driving, tilt", 4, driving(), "", true, false, [](GameWorld&) { raiseSteering(3); }},
        {"driving, engine off",
         4,
         {"HUDCanvas/N_V_control/Tuch_Off/VehicleControls/EngineOnButton", "HUDCanvas/TaskSlider",
          "HUDCanvas/parkingBar"},
         ""},
        {"dumper bed",
         4,
         {"HUDCanvas/N_V_control/Tuch_Off/VehicleToolControls/DumperBedControl"},
         "",
         true,
         false,
         [](GameWorld& w) {
             findPath(w, "HUDCanvas/N_V_control/Tuch_Off/VehicleControls")->setActive(false);
         }},
        {"excavator arm",
         4,
         {"HUDCanvas/N_V_control/Tuch_Off/VehicleToolControls/ExcavatorArmControl"},
         "",
         true,
         false,
         [](GameWorld& w) {
             findPath(w, "HUDCanvas/N_V_control/Tuch_Off/VehicleControls")->setActive(false);
         }},
        {"extra vehicle",
         4,
         {"HUDCanvas/N_V_control/NewdControl", "HUDCanvas/N_V_control/Dumpar_Control"},
         "",
         true,
         false,
         [](GameWorld& w) { findPath(w, "HUDCanvas/N_V_control/Tuch_Off")->setActive(false); }},
        {"full map",
         4,
         {"HUDCanvas/MapCross"},
         "",
         true,
         false,
         [](GameWorld& w) { findPath(w, "HUDCanvas/N_V_control")->setActive(false); }},
        {"how to play", 4, {"HUDCanvas/HowToPlayDialoge"}, "HUDCanvas/HowToPlayDialoge"},
        {"tool help", 4, {"HUDCanvas/helpScreen"}, "HUDCanvas/helpScreen"},
        {"hud ad break", 4, {"HUDCanvas/adbreak"}, "HUDCanvas/adbreak"},
        // The pause asks for an interstitial followed by the medium rectangle, which stays up
        // until the level goes on; the classic panels are reached from the pause.
        {"pause", 4, {"HUDCanvas/PauseDialoge"}, "HUDCanvas/PauseDialoge", true, true},
        {"classic pause panel",
         4,
         {"HUDCanvas/PauseDialoge/OldSetting"},
         "HUDCanvas/PauseDialoge",
         true,
         true,
         [](GameWorld& w) { findPath(w, "HUDCanvas/PauseDialoge/NewSetting")->setActive(false); }},
        {"classic objective",
         4,
         {"HUDCanvas/PauseDialoge/OldSetting/OldObjective"},
         "HUDCanvas/PauseDialoge/OldSetting/OldObjective",
         true,
         true},
        {"classic controls",
         4,
         {"HUDCanvas/PauseDialoge/OldSetting/OldControls"},
         "HUDCanvas/PauseDialoge/OldSetting/OldControls",
         true,
         true},
        {"classic pause",
         4,
         {"HUDCanvas/PauseDialoge/OldSetting/OldPauseDialoge"},
         "HUDCanvas/PauseDialoge/OldSetting/OldPauseDialoge",
         true,
         true},
        {"classic rate",
         4,
         {"HUDCanvas/PauseDialoge/OldSetting/OldRateus"},
         "HUDCanvas/PauseDialoge/OldSetting/OldRateus",
         true,
         true},
        {"level complete",
         4,
         {"HUDCanvas/GameCompleteDialoge"},
         "HUDCanvas/GameCompleteDialoge",
         true,
         true},
        {"level failed", 4, {"HUDCanvas/GameFailDialoge"}, "HUDCanvas/GameFailDialoge", true, true},
        {"time up", 4, {"HUDCanvas/TimeUpDialoge"}, "HUDCanvas/TimeUpDialoge"},
        {"rate us", 4, {"HUDCanvas/RateUsDialoge"}, "HUDCanvas/RateUsDialoge"},
    };
    for (int level : {11, 13, 14, 15})
        for (int scheme = 1; scheme <= 3; ++scheme) all.push_back(extraVehiclePanel(level, scheme));
    return all;
}

inline const std::vector<View>& views() {
    static const std::vector<View> all = makeViews();
    return all;
}

// Loads the view's scene and shows what the view shows.
inline void open(GameWorld& w, const View& v) {
    w.engine.store().setInt("levelno", v.level);
    w.load(v.scene);
    // The objective dialog stands over the level until it is confirmed; the other views of
    // the level come after it.
    if (v.scene == 4 && v.modal != "HUDCanvas/ObjectiveDialoge")
        if (gw::GameObject* o = findPath(w, "HUDCanvas/ObjectiveDialoge")) o->setActive(false);
    // The black cover of the first menu visit is gone after its moment.
    if (v.scene == 1)
        if (gw::GameObject* o = findPath(w, "MainMenu/blackAd")) o->setActive(false);
    for (const std::string& path : v.show) showPath(w, path);
    if (v.setup) v.setup(w);
}

}  // namespace screens
