/*
 * Runs the level selection screen from a few saved keys and the scene's overlay objects. Opening
 * it seeds the keys and hides the overlays of unlocked levels; choosing a level saves its number
 * and starts a chain of short sequences that fills the bar, then reveals the continue button. The
 * video path is separate: Level_Number holds the lock's index until the reward hook returns and
 * hides that overlay.
 */
#include "frontend/LevelSelectionScript.h"

#include <algorithm>
#include <cstddef>

#include "ads/AdShowInterstitial.h"
#include "ads/AdsManager.h"
#include "core/EventManager.h"
#include "platform/store.h"
#include "platform/toast.h"
#include "platform/wiring.h"
#include "services/analytics_sdk.h"

namespace {

void scaleTo(gw::GameObject* obj, float s) {
    if (obj) obj->transform().setLocalScale({s, s, s});
}

void setActive(const gw::Ref<gw::GameObject>& ref, bool active) {
    if (auto* o = ref.get()) o->setActive(active);
}

}  // namespace

void LevelSelectionScript::Start() {
    // Child 0 is the lock SetLock already opens on a fresh save, so a reward arriving before a
    // lock was picked changes nothing there.
    Level_Number = 0;
    instance = this;
    AdsManager::rewardUnlockHook = {this, [this] { UnLockVideo_Back(); }};
    SetLock();
    if (auto* ads = AdsManager::instance.get()) {
        ads->HideMrecBanner();
        ads->ShowBannerBottom();
    }
    if (auto* analytics = engine().service<gw::AnalyticsSdk>())
        analytics->addProgressionEvent(gw::ProgressionStatus::Start, "LevelSelection_Start");
}

void LevelSelectionScript::SaveVisit(gw::Store& store) {
    store.setString("unlockvideo", "false");
    // Written only when absent, so a returning player keeps the saved progress while a new one
    // starts with level 1 open.
    if (!store.hasKey("unlocklevelno")) store.setInt("unlocklevelno", 1);
}

void LevelSelectionScript::SaveChoice(gw::Store& store, int levelnum) {
    store.setInt("levelno", levelnum);
}

void LevelSelectionScript::SetLock() {
    auto& store = engine().store();
    SaveVisit(store);
    auto* locks = levelsLock.get();
    if (!GW_WIRED(locks)) return;
    // Compared without subtracting, so no saved value (however odd) can overflow or index
    // outside the overlays.
    const long long unlocked = store.getInt("unlocklevelno");
    // With a saved 3, children 0, 1 and 2 are hidden and child 3, over level 4, is left as it is.
    // A saved 0 or less hides none.
    for (std::size_t k = 0; k < locks->childCount(); ++k)
        if (static_cast<long long>(k) < unlocked) locks->child(k)->setActive(false);
}

void LevelSelectionScript::LevelSelect(int levelnum) {
    EventManager::ClickSoundEvent.Raise();
    SaveChoice(engine().store(), levelnum);
    setActive(loading, true);
    if (auto* ads = AdsManager::instance.get()) ads->ShowMrecBanner();
    StartSequence(LoadingBarStep());
}

gw::Sequence LevelSelectionScript::LoadingBarStep() {
    co_await gw::WaitSeconds(kFillStepSeconds);
    auto* bar = loadingbar.get();
    // Each run adds one step and hands over to a new run, so an empty bar needs about 100 waits of
    // 0.02 s, some two seconds. The exact comparison works because std::min pins the last step to
    // 1.0f.
    if (bar && bar->fillAmount() != 1.0f) {
        bar->setFillAmount(std::min(1.0f, bar->fillAmount() + kFillStep));
        StartSequence(LoadingBarStep());
        co_return;
    }
    // Full (or no bar to wait for): the first run to get here ends every other run too.
    StopAllSequences();
    setActive(Loadtext, false);
    setActive(Continuebutton, true);
}

void LevelSelectionScript::ContinueButton() {
    // Asked before the load: the ad break host persists, so the ad runs over the loading.
    if (auto* adBreak = AdShowInterstitial::instance.get()) adBreak->Show_Interstitial(false);
    // Goes by scene index, so the gameplay scene has to come directly after this one.
    engine().loadScene(engine().activeSceneIndex() + 1);
    if (auto* ads = AdsManager::instance.get()) ads->HideMrecBanner();
}

void LevelSelectionScript::UnLock_Video(int number) {
    auto* ads = AdsManager::instance.get();
    if (!ads) return;
    // Set before the ad is shown, because UnLockVideo_Back reads it when the reward arrives.
    Level_Number = number;
    engine().store().setInt("rewardValue", 1);
    ads->ShowRewardedAd();
}

void LevelSelectionScript::UnLockVideo_Back() {
    auto* locks = levelsLock.get();
    // A negative index is turned away before the cast, which would make -1 a huge child index.
    // Only the overlay changes below; unlocklevelno stays as saved.
    if (!locks || Level_Number < 0) return;
    if (auto* lock = locks->child(static_cast<std::size_t>(Level_Number))) lock->setActive(false);
}

void LevelSelectionScript::CompleteMethod() {
    UnLockVideo_Back();
}

void LevelSelectionScript::LockClicked() {
    EventManager::ClickSoundEvent.Raise();
    gw::Toast::Show(engine(), "Play Previous Levels", 2, gw::Color{0, 0, 0, 1},
                    gw::ToastPosition::BottomCenter);
}

void LevelSelectionScript::LockDialogeOkBtn(gw::GameObject* obj) {
    EventManager::ClickSoundEvent.Raise();
    scaleTo(obj, kPressedScale);
    setActive(lockDialog, false);
}

void LevelSelectionScript::Start(gw::GameObject* obj) {
    EventManager::ClickSoundEvent.Raise();
    scaleTo(obj, kPressedScale);
}

void LevelSelectionScript::ButtonReleased(gw::GameObject* obj) {
    scaleTo(obj, 1);
}

void LevelSelectionScript::BackClicked(gw::GameObject* obj) {
    EventManager::ClickSoundEvent.Raise();
    scaleTo(obj, kPressedScale);
    engine().loadScene(engine().activeSceneIndex() - 1);
}

void LevelSelectionScript::Describe(gw::ClassBuilder<LevelSelectionScript>& c) {
    using T = LevelSelectionScript;
    GW_FIELD(c, levelsLock);
    GW_FIELD(c, lockDialog);
    GW_FIELD(c, loading);
    GW_FIELD(c, loadingbar);
    GW_FIELD(c, Loadtext);
    GW_FIELD(c, Continuebutton);
    GW_FIELD(c, Level_Number);
    GW_FIELD(c, instance);

    c.op("SetLock", &T::SetLock);
    c.op("LevelSelect", &T::LevelSelect);
    c.op("ContinueButton", &T::ContinueButton);
    c.op("UnLock_Video", &T::UnLock_Video);
    c.op("UnLockVideo_Back", &T::UnLockVideo_Back);
    c.op("CompleteMethod", &T::CompleteMethod);
    c.op("LockClicked", &T::LockClicked);
    c.op("LockDialogeOkBtn", &T::LockDialogeOkBtn);
    // The cast picks the button overload, since the bare name also matches the scene-start hook.
    c.op("Start", static_cast<void (T::*)(gw::GameObject*)>(&T::Start));
    c.op("ButtonReleased", &T::ButtonReleased);
    c.op("BackClicked", &T::BackClicked);
}
