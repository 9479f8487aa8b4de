/*
 * Carries out button presses by raising EventManager events that other components answer and by
 * changing the time scale, the store and the scene. Handlers that leave the level first set the
 * time scale back to 1, since a pause may have left it at 0. Which level a reload plays is settled
 * by "levelno" in the store, so that value must be right before reloadLevel runs.
 */
#include "ui/InLevelButtons.h"

#include <string>

#include "ads/AdShowInterstitial.h"
#include "ads/AdsManager.h"
#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "core/LevelTable.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "services/settings.h"
#include "vehicle/Constants.h"

namespace {

void show(const gw::Ref<gw::GameObject>& object, bool active) {
    if (gw::GameObject* o = object.get()) o->setActive(active);
}

// The levels played with the extra vehicles, which bring their own control panel.
bool extraVehicleLevel(int levelno) {
    return levels::table().rulesFor(levelno).drivenExtra() != nullptr;
}

void click() {
    EventManager::ClickSoundEvent.Raise();
}

}  // namespace

void InLevelButtons::Start() {
    if (LevelManager* level = LevelManager::instance.get())
        show(level->Tuch_Off, !extraVehicleLevel(engine().store().getInt("levelno")));
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBannerTop();
}

void InLevelButtons::hideMrec() const {
    if (AdsManager* ads = AdsManager::instance.get()) ads->HideMrecBanner();
}

void InLevelButtons::openStorePage() const {
    const gw::Settings* settings = engine().service<gw::Settings>();
    const std::string address =
        settings ? settings->links.storePage : gw::Settings::defaults().links.storePage;
    engine().device().openUrl(address);
}

// Restart, replay and next level share this: the scene index stays the same and "levelno" makes
// the difference.
void InLevelButtons::reloadLevel() {
    engine().loadScene(engine().activeSceneIndex());
}

// Serves both pause and resume. The event goes out last, when the time scale is already set, and
// UIManager shows or hides the pause dialog from it.
void InLevelButtons::GamePause(bool isPause) {
    click();
    LevelManager* level = LevelManager::instance.get();
    if (level) {
        show(level->NewSetting, true);
        show(level->OldSetting, false);
    }
    if (isPause) {
        if (level) show(level->vehicleSounds, false);
        if (AdShowInterstitial* host = AdShowInterstitial::instance.get())
            host->Show_Interstitial(true);
        engine().setTimeScale(0);
    } else {
        engine().setTimeScale(1);
        hideMrec();
        if (level) show(level->vehicleSounds, true);
    }
    EventManager::GamePauseEvent.Raise(isPause);
}

void InLevelButtons::GameRestart() {
    click();
    engine().setTimeScale(1);
    hideMrec();
    reloadLevel();
}

void InLevelButtons::GameCompleteRestart() {
    click();
    engine().setTimeScale(1);
    gw::Store& store = engine().store();
    // A stored 5 means level 4 was just finished, so 4 is replayed; 1, 0 or a negative value gives
    // the table's last level.
    const int stored = store.getInt("levelno");
    // After the last level the completion dialog has already wrapped 16 to 1; stepping back from
    // there must replay the last level, not fall through to free drive. Testing before
    // subtracting also keeps a damaged stored value from overflowing.
    const int levelno = stored > 1 ? stored - 1 : levels::table().count();
    // Written before the reload, because the new scene reads its level from the store in Start.
    store.setInt("levelno", levelno);
    hideMrec();
    engine().log("level num : " + std::to_string(levelno));
    reloadLevel();
}

void InLevelButtons::MainMenu() {
    click();
    engine().setTimeScale(1);
    hideMrec();
    engine().loadScene(kMainMenuScene);
}

// Changes no level number: "levelno" was already moved on at completion, so a plain reload plays
// the next level.
void InLevelButtons::NextLevel() {
    click();
    engine().setTimeScale(1);
    hideMrec();
    reloadLevel();
}

void InLevelButtons::ObjectiveOk() {
    click();
    // Raised on every OK, ahead of the isDone test, so the dialog closes each time. UIManager also
    // restores the time scale from it, and LevelResults starts its clock on the first one.
    EventManager::ObjectiveDialogeEvent.Raise(false, "");
    if (isDone) return;
    isDone = true;
    const int levelno = engine().store().getInt("levelno");
    if (extraVehicleLevel(levelno)) {
        if (LevelManager* level = LevelManager::instance.get()) show(level->NewdControl, true);
    } else if (levels::table().rulesFor(levelno).dig == levels::WaitingDumper::None) {
        // The digging levels start on the tool controls and need no steering choice.
        EventManager::HowToplayDialogeEvent.Raise(true);
    }
}

void InLevelButtons::RateUs() {
    click();
    openStorePage();
}

void InLevelButtons::RateUsOk() {
    click();
    // Overwritten before the like event is raised, so listeners already find -1 in the store.
    engine().store().setInt("rateuscount", -1);
    EventManager::RateUS_LikeItEvent.Raise();
    openStorePage();
}

void InLevelButtons::RateUsLater() {
    click();
    EventManager::RateUS_NotnowEvent.Raise();
}

// Flips between driving and tool controls. Going to the tools first activates child 1 of
// UIManager's tool panel, then the switch event shows that panel; going back raises the switch
// alone.
void InLevelButtons::SwitchControls() {
    temp = !temp;
    if (temp) EventManager::ToolSelectEvent.Raise(1);
    EventManager::SwitchToolControlsEvent.Raise(temp);
    hideMrec();
}

// Answers the how-to-play dialog that ObjectiveOk opens, so it closes that first. The event
// rearranges the panels, and the scheme is then recorded in Constants, where SteerLayout looks
// when a panel is enabled.
void InLevelButtons::SwitchSteer(int index) {
    EventManager::HowToplayDialogeEvent.Raise(false);
    EventManager::SwitchSteerControlEvent.Raise(static_cast<eSteerControlType>(index));
    // Anything that is neither the wheel nor the buttons steers by tilt.
    Constants::SetSteerScheme(index);
    hideMrec();
}

void InLevelButtons::helpScreenCross() {
    EventManager::ShowHelpScreenEvent.Raise(false);
}

void InLevelButtons::Describe(gw::ClassBuilder<InLevelButtons>& c) {
    GW_FIELD(c, temp);
    GW_FIELD(c, isDone);

    c.op("GamePause", &InLevelButtons::GamePause);
    c.op("GameRestart", &InLevelButtons::GameRestart);
    c.op("GameCompleteRestart", &InLevelButtons::GameCompleteRestart);
    c.op("MainMenu", &InLevelButtons::MainMenu);
    c.op("NextLevel", &InLevelButtons::NextLevel);
    c.op("ObjectiveOk", &InLevelButtons::ObjectiveOk);
    c.op("RateUs", &InLevelButtons::RateUs);
    c.op("RateUsOk", &InLevelButtons::RateUsOk);
    c.op("RateUsLater", &InLevelButtons::RateUsLater);
    c.op("SwitchControls", &InLevelButtons::SwitchControls);
    c.op("SwitchSteer", &InLevelButtons::SwitchSteer);
    c.op("helpScreenCross", &InLevelButtons::helpScreenCross);
}
