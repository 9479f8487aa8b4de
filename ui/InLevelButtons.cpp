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

void Generic_UI_Controllers::Start() {
    if (LevelManager* level = LevelManager::instance.get())
        show(level->Tuch_Off, !extraVehicleLevel(engine().store().getInt("levelno")));
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBannerTop();
}

void Generic_UI_Controllers::hideMrec() const {
    if (AdsManager* ads = AdsManager::instance.get()) ads->HideMrecBanner();
}

void Generic_UI_Controllers::openStorePage() const {
    const gw::Settings* settings = engine().service<gw::Settings>();
    const std::string address =
        settings ? settings->links.storePage : gw::Settings::defaults().links.storePage;
    engine().device().openUrl(address);
}

void Generic_UI_Controllers::reloadLevel() {
    engine().loadScene(engine().activeSceneIndex());
}

void Generic_UI_Controllers::GamePause(bool isPause) {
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

void Generic_UI_Controllers::GameRestart() {
    click();
    engine().setTimeScale(1);
    hideMrec();
    reloadLevel();
}

void Generic_UI_Controllers::GameCompleteRestart() {
    click();
    engine().setTimeScale(1);
    gw::Store& store = engine().store();
    const int stored = store.getInt("levelno");
    // After the last level the completion dialog has already wrapped 16 to 1; stepping back from
    // there must replay the last level, not fall through to free drive. Testing before
    // subtracting also keeps a damaged stored value from overflowing.
    const int levelno = stored > 1 ? stored - 1 : levels::table().count();
    store.setInt("levelno", levelno);
    hideMrec();
    engine().log("level num : " + std::to_string(levelno));
    reloadLevel();
}

void Generic_UI_Controllers::MainMenu() {
    click();
    engine().setTimeScale(1);
    hideMrec();
    engine().loadScene(kMainMenuScene);
}

void Generic_UI_Controllers::NextLevel() {
    click();
    engine().setTimeScale(1);
    hideMrec();
    reloadLevel();
}

void Generic_UI_Controllers::ObjectiveOk() {
    click();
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

void Generic_UI_Controllers::RateUs() {
    click();
    openStorePage();
}

void Generic_UI_Controllers::RateUsOk() {
    click();
    engine().store().setInt("rateuscount", -1);
    EventManager::RateUS_LikeItEvent.Raise();
    openStorePage();
}

void Generic_UI_Controllers::RateUsLater() {
    click();
    EventManager::RateUS_NotnowEvent.Raise();
}

void Generic_UI_Controllers::SwitchControls() {
    temp = !temp;
    if (temp) EventManager::ToolSelectEvent.Raise(1);
    EventManager::SwitchToolControlsEvent.Raise(temp);
    hideMrec();
}

void Generic_UI_Controllers::SwitchSteer(int index) {
    EventManager::HowToplayDialogeEvent.Raise(false);
    EventManager::SwitchSteerControlEvent.Raise(static_cast<eSteerControlType>(index));
    // Anything that is neither the wheel nor the buttons steers by tilt.
    Constants::SetSteerScheme(index);
    hideMrec();
}

void Generic_UI_Controllers::helpScreenCross() {
    EventManager::ShowHelpScreenEvent.Raise(false);
}

void Generic_UI_Controllers::Describe(gw::ClassBuilder<Generic_UI_Controllers>& c) {
    GW_FIELD(c, temp);
    GW_FIELD(c, isDone);

    c.op("GamePause", &Generic_UI_Controllers::GamePause);
    c.op("GameRestart", &Generic_UI_Controllers::GameRestart);
    c.op("GameCompleteRestart", &Generic_UI_Controllers::GameCompleteRestart);
    c.op("MainMenu", &Generic_UI_Controllers::MainMenu);
    c.op("NextLevel", &Generic_UI_Controllers::NextLevel);
    c.op("ObjectiveOk", &Generic_UI_Controllers::ObjectiveOk);
    c.op("RateUs", &Generic_UI_Controllers::RateUs);
    c.op("RateUsOk", &Generic_UI_Controllers::RateUsOk);
    c.op("RateUsLater", &Generic_UI_Controllers::RateUsLater);
    c.op("SwitchControls", &Generic_UI_Controllers::SwitchControls);
    c.op("SwitchSteer", &Generic_UI_Controllers::SwitchSteer);
    c.op("helpScreenCross", &Generic_UI_Controllers::helpScreenCross);
}
