// The older in-level panel: objective, controls dialog, pause and resume, restart, next level,
// the first scene, and a rate-us dialog. Works on its scene objects and the time scale only.
#pragma once

#include "platform/objects.h"

class GameControl : public gw::Component {
    GW_COMPONENT(GameControl)
public:
    gw::Ref<gw::GameObject> ObjectiveDialoge;
    gw::Ref<gw::GameObject> controldialoge;
    gw::Ref<gw::GameObject> generalcontrols;
    // Shown by the pause button.
    gw::Ref<gw::GameObject> pauseDialoge;
    // Hidden by the resume button; usually the same object as pauseDialoge.
    gw::Ref<gw::GameObject> PauseDialoge;
    gw::Ref<gw::GameObject> Rateus;

    void Start() override;

    // The object argument comes from the button binding and is not used.
    void PauseButtonClicked(gw::GameObject* obj);
    void ResumeButtonClicked(gw::GameObject* obj);
    void RestartButtonClicked(gw::GameObject* obj);
    void MainMenuClicked(gw::GameObject* obj);
    void NextLevelButtonClicked(gw::GameObject* obj);
    void objectiveok();
    void ButtonControl();
    void ButtonLike();
    void Button_NoLike();

    static constexpr float kPauseDelay = 0.3f;
    static constexpr int kFirstScene = 0;

    static void Describe(gw::ClassBuilder<GameControl>& c);

private:
    gw::Sequence PauseWait();
    void reloadScene();
};
