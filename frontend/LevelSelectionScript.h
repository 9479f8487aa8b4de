// The level choice: lock overlays from the saved progress, a rewarded video that opens one lock
// for this visit, and the loading bar that leads into the gameplay scene.
#pragma once

#include "platform/objects.h"
#include "platform/session.h"
#include "platform/store.h"
#include "platform/ui.h"

class LevelSelectionScript : public gw::Component {
    GW_COMPONENT(LevelSelectionScript)
public:
    // Children are the lock overlays in level order: child k covers level k + 1.
    gw::Ref<gw::GameObject> levelsLock;
    gw::Ref<gw::GameObject> lockDialog;
    gw::Ref<gw::GameObject> loading;
    gw::Ref<gw::Image> loadingbar;
    gw::Ref<gw::GameObject> Loadtext;
    gw::Ref<gw::GameObject> Continuebutton;
    // The lock chosen for a video unlock (a child index of levelsLock).
    int Level_Number = 0;

    // Kept per game (the engine's session), reached through the names below.
    struct ClassWide {
        gw::Ref<LevelSelectionScript> instance;
    };
    // The level selection on screen; reads as empty once its scene is gone, so the ad manager's
    // reward handler can tell whether there is a lock to open.
    static constexpr gw::PerGame<&ClassWide::instance> instance{};

    static constexpr float kFillStep = 0.01f;
    static constexpr double kFillStepSeconds = 0.02;
    static constexpr float kPressedScale = 0.8f;

    // Scene start.
    void Start() override;

    // What the screen saves when it opens (a completion counts towards progress only after it),
    // and what a level button saves.
    static void SaveVisit(gw::Store& store);
    static void SaveChoice(gw::Store& store, int levelnum);

    void SetLock();
    void LevelSelect(int levelnum);
    void ContinueButton();
    void UnLock_Video(int number);
    // Called by the ad manager when the video's reward is granted.
    void UnLockVideo_Back();
    void CompleteMethod();
    void LockClicked();
    void LockDialogeOkBtn(gw::GameObject* obj);
    // Press handler of a button (not the scene-start hook above).
    void Start(gw::GameObject* obj);
    void ButtonReleased(gw::GameObject* obj);
    void BackClicked(gw::GameObject* obj);

    static void Describe(gw::ClassBuilder<LevelSelectionScript>& c);

private:
    gw::Sequence LoadingBarStep();
};
