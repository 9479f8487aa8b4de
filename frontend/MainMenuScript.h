// The main menu: seeds the settings, runs the settings and exit dialogs and the outward links,
// covers the first frames of a run while the app-open ad comes up, and leads to the mode choice.
#pragma once

#include <string>

#include "platform/objects.h"
#include "platform/session.h"
#include "platform/store.h"

class MainMenuScript : public gw::Component {
    GW_COMPONENT_NAMED(MainMenuScript, "MainMenuScipt")
public:
    // Carries an animator with the bools "in" and "out".
    gw::Ref<gw::GameObject> SettingDialoge;
    gw::Ref<gw::GameObject> loadingIngame;
    gw::Ref<gw::GameObject> blackAd;
    gw::Ref<gw::GameObject> TAuto;
    gw::Ref<gw::GameObject> TManual;
    gw::Ref<gw::GameObject> soundOn;
    gw::Ref<gw::GameObject> soundOff;
    gw::Ref<gw::GameObject> musicOn;
    gw::Ref<gw::GameObject> musicOff;
    gw::Ref<gw::GameObject> ExitDialoge;
    // The ads toggle's indicators: on (the default) and off ("remove_ads" = 1).
    gw::Ref<gw::GameObject> adsOn;
    gw::Ref<gw::GameObject> adsOff;
    // The feedback toggle's indicators: on (the default) and off ("vibration" = 1).
    gw::Ref<gw::GameObject> vibrationOn;
    gw::Ref<gw::GameObject> vibrationOff;
    // The ghost toggle's indicators ("show_ghost": 1 on, 0 off, absent: `ghostByDefault`, the
    // settings' controls.ghost).
    gw::Ref<gw::GameObject> ghostOn;
    gw::Ref<gw::GameObject> ghostOff;
    bool ghostByDefault = false;

    // Kept per game (the engine's session), reached through the names below.
    struct ClassWide {
        bool openAppOnce = false;
    };
    // Set on the first start of the menu in a run; the black cover is shown that once.
    static constexpr gw::PerGame<&ClassWide::openAppOnce> openAppOnce{};

    // Remote values, empty until read.
    std::string modeSel;
    std::string mainplay;

    static constexpr float kBannerDelay = 2;
    static constexpr float kBlackCoverSeconds = 0.5f;
    static constexpr float kSceneChangeDelay = 4;
    static constexpr float kPressedScale = 0.8f;
    static constexpr int kModeSelectionScene = 2;

    void Start() override;
    // The settings' defaults, saved where the player has not chosen yet (at every menu start).
    static void SeedSettings(gw::Store& store);

    void DefaultSet();
    void ValueGet();
    void BlackOff();
    void Invokesplasinter();
    void PlayClicked(gw::GameObject* obj);
    void buttonUnPress(gw::GameObject* obj);
    void SceneChange();
    void SettingBtn();
    void SettingDialogeClose();
    void DisableSettingDialoge();
    void TransmissionNext();
    void SoundBtn();
    void MusicBtn();
    // Turns the banners, medium rectangles and interstitials off or back on.
    void AdsBtn();
    // Turns the shake, rumble and buzz of a landing load off or back on.
    void VibrationBtn();
    // Shows or hides the level's best run driving beside the player.
    void GhostBtn();
    void ExitBtn();
    void ExitYes();
    void Close();
    void ExitNo();
    void MoreApps();
    void Feedback();
    void PrivacyPolicy();
    void Link1();
    void Link2();
    void Link3();
    void OtherGameIcon(const std::string& url);
    void Adshow();
    void ShowAppOpeneAds();

    static void Describe(gw::ClassBuilder<MainMenuScript>& c);

private:
    bool ghostShown() const;
};
