/*
 * Saves the chosen driving mode and moves on to the level selection. Career and RainMode both end
 * in ChooseMode, which stores the mode, raises the overlay and schedules the scene change by
 * method name. Play is a separate way forward that saves no mode and loads the next scene by index
 * after a delay.
 */
#include "frontend/ModeSelection.h"

#include "ads/AdsManager.h"
#include "core/EventManager.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "services/analytics_sdk.h"

void ModeSelection::Start() {
    ValueGet();
    if (auto* ads = AdsManager::instance.get()) ads->ShowBannerBottom();
    if (auto* analytics = engine().service<gw::AnalyticsSdk>())
        analytics->addProgressionEvent(gw::ProgressionStatus::Start, "Mode_Start");
}

void ModeSelection::ValueGet() {
    auto* analytics = engine().service<gw::AnalyticsSdk>();
    // Leaves modeSel as it was when the remote values are not ready.
    if (!analytics || !analytics->isRemoteConfigsReady()) return;
    modeSel = analytics->getRemoteConfigsValueAsString("modeSel");
}

void ModeSelection::Career(const std::string& Mode) {
    ChooseMode(Mode);
}

void ModeSelection::RainMode(const std::string& Mode) {
    ChooseMode(Mode);
}

void ModeSelection::SaveMode(gw::Store& store, const std::string& mode) {
    // The text is stored unchecked, so a button's argument has to match the mode names that
    // readers of the key compare with.
    store.setString("Mode_selection", mode);
}

void ModeSelection::ChooseMode(const std::string& mode) {
    // Saved before the scene change is scheduled, so the next scene finds the mode in place.
    SaveMode(engine().store(), mode);
    if (auto* overlay = loadingIngame.get()) overlay->setActive(true);
    Invoke("Adshow", kAdshowDelay);
    Invoke("SceneChange", kSceneChangeDelay);
    EventManager::ClickSoundEvent.Raise();
}

void ModeSelection::Adshow() {
    // The remote switch is read here, but no ad is tied to it at this point of the flow.
    [[maybe_unused]] const bool wanted = modeSel == "true";
}

void ModeSelection::SceneChange() {
    // Loaded by name, so this path does not depend on the scene order, unlike Back and Play.
    engine().loadScene("LevelSelection");
}

void ModeSelection::Back() {
    EventManager::ClickSoundEvent.Raise();
    engine().loadScene(engine().activeSceneIndex() - 1);
}

void ModeSelection::Play() {
    EventManager::ClickSoundEvent.Raise();
    StartSequence(PlayAfterDelay());
}

gw::Sequence ModeSelection::PlayAfterDelay() {
    // The scene index is read after the wait, so the step is counted from the scene active at that
    // moment.
    co_await gw::WaitSeconds(kPlayDelay);
    engine().loadScene(engine().activeSceneIndex() + 1);
}

void ModeSelection::OtherGameIcon(const std::string& url) {
    EventManager::ClickSoundEvent.Raise();
    // The device opens web addresses only; anything else is refused there with one log line.
    engine().device().openUrl(url);
}

void ModeSelection::Describe(gw::ClassBuilder<ModeSelection>& c) {
    GW_FIELD(c, loadingIngame);
    GW_FIELD(c, modeSel);
    c.op("ValueGet", &ModeSelection::ValueGet);
    c.op("Career", &ModeSelection::Career);
    c.op("RainMode", &ModeSelection::RainMode);
    c.op("Adshow", &ModeSelection::Adshow);
    c.op("SceneChange", &ModeSelection::SceneChange);
    c.op("Back", &ModeSelection::Back);
    c.op("Play", &ModeSelection::Play);
    c.op("OtherGameIcon", &ModeSelection::OtherGameIcon);
}
