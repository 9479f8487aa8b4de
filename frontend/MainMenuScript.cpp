/*
 * Drives the main menu from integer keys in the store, each toggle being a pair of on and off
 * objects of which one is shown. Start seeds the missing keys, sets the pairs from the store and
 * schedules the delayed steps; after that each toggle button writes its key and flips its own
 * pair, so screen and store stay in step without a full refresh. Delayed steps are invoked by
 * method name, which means a renamed method needs its string changed too. Ads and analytics are
 * optional throughout and skipped when absent.
 */
#include "frontend/MainMenuScript.h"

#include <string>

#include "ads/AdShowInterstitial.h"
#include "ads/AdsManager.h"
#include "core/EventManager.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "platform/visuals.h"
#include "platform/wiring.h"
#include "services/analytics_sdk.h"
#include "services/settings.h"

namespace {

void setActive(const gw::Ref<gw::GameObject>& ref, bool active) {
    if (auto* o = ref.get()) o->setActive(active);
}

void scaleTo(gw::GameObject* obj, float s) {
    if (obj) obj->transform().setLocalScale({s, s, s});
}

void click() {
    EventManager::ClickSoundEvent.Raise();
}

// The addresses come from the settings; without a settings service the built-in ones serve.
void openLink(gw::Engine& engine, std::string gw::LinkSettings::*which) {
    // The caller names the link by a pointer to member, so one function serves every configured
    // address. The chosen string is copied into a local, which keeps it valid through the call
    // whatever defaults() returns.
    const gw::Settings* settings = engine.service<gw::Settings>();
    const std::string url =
        settings ? settings->links.*which : gw::Settings::defaults().links.*which;
    engine.device().openUrl(url);
}

}  // namespace

void MainMenuScript::SeedSettings(gw::Store& store) {
    // The transmission button moves to manual only from a stored 1. Unseeded, the key would read 0
    // and the first tap would store 1, leaving the menu on automatic.
    if (!store.hasKey("traction")) store.setInt("traction", 1);
    // For sound and music 0 means on and 1 means muted, so a new player starts with both on.
    if (!store.hasKey("sound")) store.setInt("sound", 0);
    if (!store.hasKey("music")) store.setInt("music", 0);
}

void MainMenuScript::Start() {
    // Seeding comes before DefaultSet, which reads the keys to choose the indicators.
    SeedSettings(engine().store());
    DefaultSet();
    Invoke("Invokesplasinter", kBannerDelay);
    // The flag lives in the engine's session and not in this object, so coming back to the menu in
    // the same run does not raise the cover again. The cover goes after half a second through
    // BlackOff.
    if (!openAppOnce) {
        setActive(blackAd, true);
        Invoke("BlackOff", kBlackCoverSeconds);
        openAppOnce = true;
    }
    if (auto* analytics = engine().service<gw::AnalyticsSdk>())
        analytics->addProgressionEvent(gw::ProgressionStatus::Start, "MMStart");
    // A banner left from another screen goes at once; the menu's own comes two seconds later
    // through Invokesplasinter.
    if (auto* ads = AdsManager::instance.get()) ads->HideBanner();
    ValueGet();
}

void MainMenuScript::DefaultSet() {
    auto& store = engine().store();
    // Only 2 means manual; other values show automatic.
    const bool manual = store.getInt("traction") == 2;
    setActive(TManual, manual);
    setActive(TAuto, !manual);
    const bool soundMuted = store.getInt("sound") == 1;
    setActive(soundOff, soundMuted);
    setActive(soundOn, !soundMuted);
    const bool musicMuted = store.getInt("music") == 1;
    setActive(musicOff, musicMuted);
    setActive(musicOn, !musicMuted);
    const bool adsRemoved = store.getInt("remove_ads") == 1;
    setActive(adsOff, adsRemoved);
    setActive(adsOn, !adsRemoved);
    const bool stillMachines = store.getInt("vibration") == 1;
    setActive(vibrationOff, stillMachines);
    setActive(vibrationOn, !stillMachines);
    const bool ghost = ghostShown();
    setActive(ghostOn, ghost);
    setActive(ghostOff, !ghost);
}

bool MainMenuScript::ghostShown() const {
    const auto& store = engine().store();
    // A stored choice wins over the default. With ghostByDefault true and no key the ghost is on;
    // one tap stores 0, and from then on it stays off whatever the default says.
    return store.hasKey("show_ghost") ? store.getInt("show_ghost") == 1 : ghostByDefault;
}

void MainMenuScript::ValueGet() {
    auto* analytics = engine().service<gw::AnalyticsSdk>();
    // Returns without touching the strings when the remote values are not ready. An empty mainplay
    // keeps Adshow from showing an ad, so calling this early does no more than leave that ad out.
    if (!analytics || !analytics->isRemoteConfigsReady()) return;
    modeSel = analytics->getRemoteConfigsValueAsString("modeSel");
    mainplay = analytics->getRemoteConfigsValueAsString("mainplay");
}

void MainMenuScript::BlackOff() {
    setActive(blackAd, false);
}

void MainMenuScript::Invokesplasinter() {
    if (auto* ads = AdsManager::instance.get()) ads->ShowBannerBottom();
}

void MainMenuScript::PlayClicked(gw::GameObject* obj) {
    scaleTo(obj, kPressedScale);
    click();
    setActive(loadingIngame, true);
    // The loading overlay stays up for four seconds before SceneChange takes it down and loads the
    // mode selection.
    Invoke("SceneChange", kSceneChangeDelay);
}

void MainMenuScript::buttonUnPress(gw::GameObject* obj) {
    scaleTo(obj, 1);
}

void MainMenuScript::SceneChange() {
    setActive(loadingIngame, false);
    engine().loadScene(kModeSelectionScene);
}

void MainMenuScript::SettingBtn() {
    click();
    auto* dialog = SettingDialoge.get();
    if (!GW_WIRED(dialog)) return;
    dialog->setActive(true);
    if (auto* animator = dialog->getComponent<gw::Animator>()) {
        // Both bools are written because the last closing left "in" false and "out" true.
        animator->setBool("in", true);
        animator->setBool("out", false);
    }
}

void MainMenuScript::SettingDialogeClose() {
    click();
    if (auto* dialog = SettingDialoge.get())
        if (auto* animator = dialog->getComponent<gw::Animator>()) {
            animator->setBool("in", false);
            animator->setBool("out", true);
        }
    // The closing animation's length comes from the animator on the menu's own object; a scene
    // without one closes the dialog at the next frame.
    const auto* own = gameObject().getComponent<gw::Animator>();
    // The dialog is hidden only after the wait, since deactivating it at once would cut off the
    // closing animation.
    Invoke("DisableSettingDialoge", own ? own->currentStateLength(0) : 0.0f);
}

void MainMenuScript::DisableSettingDialoge() {
    setActive(SettingDialoge, false);
}

void MainMenuScript::TransmissionNext() {
    click();
    auto& store = engine().store();
    // A stored 1 becomes 2, and anything else goes back to 1, so the key ends as one of the two
    // after each tap.
    if (store.getInt("traction") == 1) {
        setActive(TAuto, false);
        setActive(TManual, true);
        store.setInt("traction", 2);
    } else {
        setActive(TAuto, true);
        setActive(TManual, false);
        store.setInt("traction", 1);
    }
    engine().log("traction : " + std::to_string(store.getInt("traction")));
}

void MainMenuScript::SoundBtn() {
    auto& store = engine().store();
    if (store.getInt("sound") != 0) {
        setActive(soundOn, true);
        setActive(soundOff, false);
        store.setInt("sound", 0);
    } else {
        setActive(soundOn, false);
        setActive(soundOff, true);
        store.setInt("sound", 1);
    }
    // Raised after the new value is stored, so a listener that reads the key sees the new choice.
    // The other toggles click first.
    click();
}

void MainMenuScript::MusicBtn() {
    click();
    auto& store = engine().store();
    if (store.getInt("music") != 0) {
        setActive(musicOn, true);
        setActive(musicOff, false);
        store.setInt("music", 0);
    } else {
        setActive(musicOn, false);
        setActive(musicOff, true);
        store.setInt("music", 1);
    }
}

// Ads stay on until the player turns them off: the key is not seeded, and absent reads 0. Off
// takes the banner and the medium rectangle (the dialog's own) off the screen at once; on brings
// them back where the game next asks for them.
void MainMenuScript::AdsBtn() {
    click();
    auto& store = engine().store();
    // The first tap finds no key, reads 0 and stores 1, which removes the ads; the second finds 1
    // and stores 0.
    const bool removing = store.getInt("remove_ads") != 1;
    store.setInt("remove_ads", removing ? 1 : 0);
    setActive(adsOff, removing);
    setActive(adsOn, !removing);
    // Only turning ads off acts on the screen right away.
    if (auto* ads = AdsManager::instance.get(); ads && removing) {
        ads->HideBanner();
        ads->HideMrecBanner();
    }
}

// Like the ads, on until the player turns it off: the key is not seeded and absent reads 0.
void MainMenuScript::VibrationBtn() {
    click();
    auto& store = engine().store();
    const bool turningOff = store.getInt("vibration") != 1;
    store.setInt("vibration", turningOff ? 1 : 0);
    setActive(vibrationOff, turningOff);
    setActive(vibrationOn, !turningOff);
}

// Off until the settings or the player turn it on; each tap is the player's own choice.
void MainMenuScript::GhostBtn() {
    click();
    // Flips what is shown rather than the stored number, so the first tap also works against
    // ghostByDefault: with a default of true it stores 0.
    const bool showing = !ghostShown();
    engine().store().setInt("show_ghost", showing ? 1 : 0);
    setActive(ghostOn, showing);
    setActive(ghostOff, !showing);
}

void MainMenuScript::ExitBtn() {
    setActive(ExitDialoge, true);
    // Takes the medium rectangle off the screen while the exit question is up; ExitNo closes the
    // dialog without asking for it again.
    if (auto* ads = AdsManager::instance.get()) ads->HideMrecBanner();
}

void MainMenuScript::ExitYes() {
    click();
    engine().device().quit();
}

void MainMenuScript::Close() {
    // Shares the confirmed exit, click included, so both buttons quit the same way.
    ExitYes();
}

void MainMenuScript::ExitNo() {
    click();
    setActive(ExitDialoge, false);
}

void MainMenuScript::MoreApps() {
    click();
    openLink(engine(), &gw::LinkSettings::moreGames);
}

void MainMenuScript::Feedback() {
    click();
    openLink(engine(), &gw::LinkSettings::storePage);
}

void MainMenuScript::PrivacyPolicy() {
    openLink(engine(), &gw::LinkSettings::privacyPolicy);
}

void MainMenuScript::Link1() {
    openLink(engine(), &gw::LinkSettings::crossPromo1);
}

void MainMenuScript::Link2() {
    openLink(engine(), &gw::LinkSettings::crossPromo2);
}

void MainMenuScript::Link3() {
    openLink(engine(), &gw::LinkSettings::crossPromo3);
}

void MainMenuScript::OtherGameIcon(const std::string& url) {
    click();
    // The device opens web addresses only; anything else is refused there with one log line.
    engine().device().openUrl(url);
}

void MainMenuScript::Adshow() {
    // The match is exact: an empty value, "True" or "1" all mean no ad.
    if (mainplay != "true") return;
    if (auto* adBreak = AdShowInterstitial::instance.get()) adBreak->Show_Interstitial(false);
}

void MainMenuScript::ShowAppOpeneAds() {
    if (auto* ads = AdsManager::instance.get()) ads->ShowAdIfReady();
}

void MainMenuScript::Describe(gw::ClassBuilder<MainMenuScript>& c) {
    using T = MainMenuScript;
    GW_FIELD(c, SettingDialoge);
    GW_FIELD(c, loadingIngame);
    GW_FIELD(c, blackAd);
    GW_FIELD(c, TAuto);
    GW_FIELD(c, TManual);
    GW_FIELD(c, soundOn);
    GW_FIELD(c, soundOff);
    GW_FIELD(c, musicOn);
    GW_FIELD(c, musicOff);
    GW_FIELD(c, ExitDialoge);
    GW_FIELD(c, adsOn);
    GW_FIELD(c, adsOff);
    GW_FIELD(c, vibrationOn);
    GW_FIELD(c, vibrationOff);
    GW_FIELD(c, ghostOn);
    GW_FIELD(c, ghostOff);
    GW_FIELD(c, ghostByDefault);
    GW_FIELD(c, openAppOnce);
    GW_FIELD(c, modeSel);
    GW_FIELD(c, mainplay);

    // The methods started through Invoke are listed here under the same names as their strings,
    // next to the button handlers.
    c.op("DefaultSet", &T::DefaultSet);
    c.op("ValueGet", &T::ValueGet);
    c.op("BlackOff", &T::BlackOff);
    c.op("Invokesplasinter", &T::Invokesplasinter);
    c.op("PlayClicked", &T::PlayClicked);
    c.op("buttonUnPress", &T::buttonUnPress);
    c.op("SceneChange", &T::SceneChange);
    c.op("SettingBtn", &T::SettingBtn);
    c.op("SettingDialogeClose", &T::SettingDialogeClose);
    c.op("DisableSettingDialoge", &T::DisableSettingDialoge);
    c.op("TransmissionNext", &T::TransmissionNext);
    c.op("SoundBtn", &T::SoundBtn);
    c.op("MusicBtn", &T::MusicBtn);
    c.op("AdsBtn", &T::AdsBtn);
    c.op("VibrationBtn", &T::VibrationBtn);
    c.op("GhostBtn", &T::GhostBtn);
    c.op("ExitBtn", &T::ExitBtn);
    c.op("ExitYes", &T::ExitYes);
    c.op("Close", &T::Close);
    c.op("ExitNo", &T::ExitNo);
    c.op("MoreApps", &T::MoreApps);
    c.op("Feedback", &T::Feedback);
    c.op("PrivacyPolicy", &T::PrivacyPolicy);
    c.op("Link1", &T::Link1);
    c.op("Link2", &T::Link2);
    c.op("Link3", &T::Link3);
    c.op("OtherGameIcon", &T::OtherGameIcon);
    c.op("Adshow", &T::Adshow);
    c.op("ShowAppOpeneAds", &T::ShowAppOpeneAds);
}
