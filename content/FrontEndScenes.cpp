// The front end's scenes: every object, widget and bound call their components reference.
#include "content/FrontEndScenes.h"

#include <string>

#include "ads/AdShowInterstitial.h"
#include "ads/AdsManager.h"
#include "ads/MrecEnabled.h"
#include "content/SceneKit.h"
#include "frontend/LevelSelectionScript.h"
#include "frontend/MainMenuScipt.h"
#include "frontend/ModeSelection.h"
#include "frontend/SplashLoader.h"
#include "platform/settings.h"
#include "platform/visuals.h"

using namespace scenekit;

namespace {

gw::Settings settingsOf(gw::Engine& e) {
    const gw::Settings* s = e.service<gw::Settings>();
    return s ? *s : gw::Settings::defaults();
}

// Press feedback: the handler gets the pressed button itself.
gw::Arg self(gw::Button& b) {
    return gw::Ref<gw::GameObject>(&b.gameObject());
}

}  // namespace

void buildLaunchScene(gw::Engine& e) {
    gw::GameObject& canvas = fullPanel(e, "SplashCanvas", nullptr);
    image(e, "SplashArt", &canvas, {{0.5f, 0.5f}, {0, 80}, {900, 400}}, "splash");
    gw::Text& loading = text(e, "loadingTxt", &canvas, {{0.5f, 0.2f}, {}, {600, 80}}, "Loading...");
    auto& splash = canvas.addComponent<SplashLoader>();
    gw::Button& tap =
        button(e, "tapToContinueBtn", &canvas, {{0.5f, 0.2f}, {}, {600, 120}}, "Tap to continue",
               {call(canvas, "SplashLoader.TabToContinue")}, {}, {}, false);
    splash.loadingTxt = &loading.gameObject();
    splash.tapToContinueBtn = &tap.gameObject();

    // The two ad objects persist from here on; a later copy removes itself.
    e.createObject("AdsManager").addComponent<AdsManager>();
    gw::GameObject& host = e.createObject("AdShowInterstitial");
    auto& adBreak = host.addComponent<AdShowInterstitial>();
    gw::GameObject& panel = fullPanel(e, "AdBreakPanel", &host, false);
    text(e, "AdBreakText", &panel, {{0.5f, 0.5f}, {}, {800, 120}}, "Ad Break", 64);
    adBreak.adShowPanel = &panel;
}

void buildMainMenuScene(gw::Engine& e) {
    const gw::Settings s = settingsOf(e);
    gw::GameObject& sounds = soundManager(e, gameSounds());
    gw::GameObject& menu = fullPanel(e, "MainMenu", nullptr);
    // The settings dialog's close delay is the length of this animator's playing state.
    menu.addComponent<gw::Animator>().addState(0, "MenuIdle", 0.5f);
    auto& mm = menu.addComponent<MainMenuScipt>();

    image(e, "Title", &menu, {{0.5f, 0.8f}, {}, {1000, 200}}, "title");
    gw::Button& play = button(e, "PlayButton", &menu, {{0.5f, 0.45f}, {}, {420, 140}}, "PLAY", {});
    play.onPointerDown = {call(menu, "MainMenuScipt.PlayClicked", self(play))};
    play.onPointerUp = {call(menu, "MainMenuScipt.buttonUnPress", self(play))};
    button(e, "SettingButton", &menu, {{0.9f, 0.9f}, {}, {120, 120}}, "Settings",
           {call(menu, "MainMenuScipt.SettingBtn")});
    button(e, "ExitButton", &menu, {{0.1f, 0.9f}, {}, {120, 120}}, "Exit",
           {call(menu, "MainMenuScipt.ExitBtn")});
    button(e, "MoreAppsButton", &menu, {{0.2f, 0.1f}, {}, {220, 90}}, "More Games",
           {call(menu, "MainMenuScipt.MoreApps")});
    button(e, "RateButton", &menu, {{0.4f, 0.1f}, {}, {220, 90}}, "Rate Us",
           {call(menu, "MainMenuScipt.Feedback")});
    button(e, "PrivacyButton", &menu, {{0.6f, 0.1f}, {}, {220, 90}}, "Privacy",
           {call(menu, "MainMenuScipt.PrivacyPolicy")});
    gw::GameObject& promo = widget(e, "CrossPromo", &menu, {{0.85f, 0.4f}, {}, {200, 500}});
    button(e, "Link1", &promo, {{0.5f, 0.85f}, {}, {180, 140}}, "",
           {call(menu, "MainMenuScipt.Link1")});
    button(e, "Link2", &promo, {{0.5f, 0.5f}, {}, {180, 140}}, "",
           {call(menu, "MainMenuScipt.Link2")});
    button(e, "Link3", &promo, {{0.5f, 0.15f}, {}, {180, 140}}, "",
           {call(menu, "MainMenuScipt.Link3")});
    button(e, "OtherGameIcon1", &menu, {{0.1f, 0.4f}, {}, {160, 160}}, "",
           {call(menu, "MainMenuScipt.OtherGameIcon", s.links.crossPromo1)});
    button(e, "OtherGameIcon2", &menu, {{0.1f, 0.6f}, {}, {160, 160}}, "",
           {call(menu, "MainMenuScipt.OtherGameIcon", s.links.crossPromo2)});

    gw::GameObject& dialog =
        widget(e, "SettingDialoge", &menu, {{0.5f, 0.5f}, {}, {900, 700}}, false);
    auto& anim = dialog.addComponent<gw::Animator>();
    anim.addState(0, "SettingIn", 0.5f);
    gw::GameObject& transmission =
        widget(e, "Transmission", &dialog, {{0.5f, 0.7f}, {}, {600, 120}});
    gw::Image& tAuto =
        image(e, "TAuto", &transmission, {{0.3f, 0.5f}, {}, {200, 100}}, "automatic");
    gw::Image& tManual =
        image(e, "TManual", &transmission, {{0.3f, 0.5f}, {}, {200, 100}}, "manual", false);
    button(e, "TransmissionNext", &transmission, {{0.8f, 0.5f}, {}, {120, 100}}, ">",
           {call(menu, "MainMenuScipt.TransmissionNext")});
    gw::GameObject& soundRow = widget(e, "Sound", &dialog, {{0.5f, 0.5f}, {}, {600, 120}});
    gw::Image& soundOn = image(e, "soundOn", &soundRow, {{0.5f, 0.5f}, {}, {120, 100}}, "sound_on");
    gw::Image& soundOff =
        image(e, "soundOff", &soundRow, {{0.5f, 0.5f}, {}, {120, 100}}, "sound_off", false);
    button(e, "SoundButton", &soundRow, {{0.5f, 0.5f}, {}, {600, 120}}, "Sound",
           {call(menu, "MainMenuScipt.SoundBtn"), call(sounds, "AudioPreferences.Apply")});
    gw::GameObject& musicRow = widget(e, "Music", &dialog, {{0.5f, 0.3f}, {}, {600, 120}});
    gw::Image& musicOn = image(e, "musicOn", &musicRow, {{0.5f, 0.5f}, {}, {120, 100}}, "music_on");
    gw::Image& musicOff =
        image(e, "musicOff", &musicRow, {{0.5f, 0.5f}, {}, {120, 100}}, "music_off", false);
    button(e, "MusicButton", &musicRow, {{0.5f, 0.5f}, {}, {600, 120}}, "Music",
           {call(menu, "MainMenuScipt.MusicBtn"), call(sounds, "AudioPreferences.Apply")});
    button(e, "CloseButton", &dialog, {{0.95f, 0.95f}, {}, {100, 100}}, "X",
           {call(menu, "MainMenuScipt.SettingDialogeClose")});

    // The dialogs carry the medium rectangle while they are open.
    dialog.addComponent<MrecEnabled>();
    gw::GameObject& exit = widget(e, "ExitDialoge", &menu, {{0.5f, 0.5f}, {}, {800, 500}}, false);
    exit.addComponent<MrecEnabled>();
    text(e, "ExitText", &exit, {{0.5f, 0.7f}, {}, {700, 100}}, "Do you want to exit?");
    button(e, "ExitYes", &exit, {{0.3f, 0.25f}, {}, {240, 110}}, "Yes",
           {call(menu, "MainMenuScipt.ExitYes")});
    button(e, "ExitNo", &exit, {{0.7f, 0.25f}, {}, {240, 110}}, "No",
           {call(menu, "MainMenuScipt.ExitNo")});

    gw::GameObject& overlay = fullPanel(e, "loadingIngame", &menu, false);
    text(e, "LoadingText", &overlay, {{0.5f, 0.5f}, {}, {600, 100}}, "Loading...");
    gw::GameObject& black = fullPanel(e, "blackAd", &menu, false);
    black.addComponent<gw::Image>().color = {0, 0, 0, 1};

    mm.SettingDialoge = &dialog;
    mm.loadingIngame = &overlay;
    mm.blackAd = &black;
    mm.TAuto = &tAuto.gameObject();
    mm.TManual = &tManual.gameObject();
    mm.soundOn = &soundOn.gameObject();
    mm.soundOff = &soundOff.gameObject();
    mm.musicOn = &musicOn.gameObject();
    mm.musicOff = &musicOff.gameObject();
    mm.ExitDialoge = &exit;
}

void buildModeSelectionScene(gw::Engine& e) {
    const gw::Settings s = settingsOf(e);
    soundManager(e, gameSounds());
    gw::GameObject& root = fullPanel(e, "ModeSelection", nullptr);
    auto& ms = root.addComponent<ModeSelection>();
    text(e, "Title", &root, {{0.5f, 0.85f}, {}, {900, 120}}, "Select Mode", 64);
    button(e, "CareerButton", &root, {{0.3f, 0.5f}, {}, {500, 300}}, "Career",
           {call(root, "ModeSelection.Career", std::string("CareerMode"))});
    button(e, "RainButton", &root, {{0.7f, 0.5f}, {}, {500, 300}}, "Rain",
           {call(root, "ModeSelection.RainMode", std::string("RainyMode"))});
    button(e, "BackButton", &root, {{0.08f, 0.9f}, {}, {140, 110}}, "Back",
           {call(root, "ModeSelection.Back")});
    button(e, "PlayButton", &root, {{0.9f, 0.1f}, {}, {260, 110}}, "Play",
           {call(root, "ModeSelection.Play")});
    button(e, "OtherGameIcon", &root, {{0.1f, 0.15f}, {}, {160, 160}}, "",
           {call(root, "ModeSelection.OtherGameIcon", s.links.crossPromo1)});
    gw::GameObject& overlay = fullPanel(e, "loadingIngame", &root, false);
    text(e, "LoadingText", &overlay, {{0.5f, 0.5f}, {}, {600, 100}}, "Loading...");
    ms.loadingIngame = &overlay;
}

void buildLevelSelectionScene(gw::Engine& e) {
    soundManager(e, gameSounds());
    gw::GameObject& root = fullPanel(e, "LevelSelection", nullptr);
    auto& ls = root.addComponent<LevelSelectionScript>();
    text(e, "Title", &root, {{0.5f, 0.9f}, {}, {900, 120}}, "Select Level", 64);
    // Two panels side by side: levels 1 to 8 and 9 to 15.
    gw::GameObject& panel1 = widget(e, "levelsPanel1", &root, {{0.3f, 0.5f}, {}, {800, 600}});
    gw::GameObject& panel2 = widget(e, "levelsPanel2", &root, {{0.75f, 0.5f}, {}, {800, 600}});
    gw::GameObject& locks = widget(e, "levelsLock", &root, {{0.5f, 0.5f}, {}, {1800, 600}});
    for (int level = 1; level <= 15; ++level) {
        gw::GameObject* panel = level <= 8 ? &panel1 : &panel2;
        int slot = (level - 1) % 8;
        gw::Vec2 at{0.125f + 0.25f * static_cast<float>(slot % 4), slot < 4 ? 0.75f : 0.25f};
        button(e, "Level" + std::to_string(level), panel, {at, {}, {170, 170}},
               std::to_string(level), {call(root, "LevelSelectionScript.LevelSelect", level)});
        // The lock overlay over the same place: a tap says to play the earlier levels first; its
        // video button asks for the rewarded unlock of this level.
        gw::Button& lock =
            button(e, "Lock" + std::to_string(level), &locks,
                   {{(level <= 8 ? 0.05f : 0.55f) + 0.11f * static_cast<float>(slot % 4), at.y},
                    {},
                    {170, 170}},
                   "", {call(root, "LevelSelectionScript.LockClicked")});
        button(e, "Video", &lock.gameObject(), {{0.5f, 0.1f}, {}, {120, 60}}, "Unlock",
               {call(root, "LevelSelectionScript.UnLock_Video", level - 1)});
    }
    gw::Button& back = button(e, "BackButton", &root, {{0.08f, 0.9f}, {}, {140, 110}}, "Back", {});
    back.onClick = {call(root, "LevelSelectionScript.BackClicked", self(back))};

    gw::GameObject& dialog = widget(e, "lockDialog", &root, {{0.5f, 0.5f}, {}, {800, 500}}, false);
    dialog.addComponent<MrecEnabled>();
    text(e, "LockText", &dialog, {{0.5f, 0.65f}, {}, {700, 120}},
         "Complete the previous level first");
    gw::Button& ok = button(e, "OkButton", &dialog, {{0.5f, 0.2f}, {}, {240, 110}}, "OK", {});
    ok.onClick = {call(root, "LevelSelectionScript.LockDialogeOkBtn", self(ok))};

    gw::GameObject& loading = fullPanel(e, "loading", &root, false);
    gw::Image& bar = image(e, "loadingbar", &loading, {{0.5f, 0.3f}, {}, {1200, 60}}, "bar");
    bar.setFillAmount(0);
    gw::Text& loadText =
        text(e, "Loadtext", &loading, {{0.5f, 0.45f}, {}, {600, 100}}, "Loading...");
    gw::Button& cont =
        button(e, "Continuebutton", &loading, {{0.5f, 0.15f}, {}, {400, 120}}, "Continue",
               {call(root, "LevelSelectionScript.ContinueButton")}, {}, {}, false);

    ls.levelsLock = &locks;
    ls.lockDialog = &dialog;
    ls.loading = &loading;
    ls.loadingbar = &bar;
    ls.Loadtext = &loadText.gameObject();
    ls.Continuebutton = &cont.gameObject();
}
