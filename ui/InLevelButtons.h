// What the in-level buttons do: pause and resume, restart, replay, next level, main menu, the
// objective's OK, the rate-us buttons, the control and steering switches, the help screen's cross.
#pragma once

#include "platform/objects.h"

class InLevelButtons : public gw::Component {
    GW_COMPONENT_NAMED(InLevelButtons, "Generic_UI_Controllers")
public:
    void Start() override;

    void GamePause(bool isPause);
    void GameRestart();
    void GameCompleteRestart();
    void MainMenu();
    void NextLevel();
    void ObjectiveOk();
    void RateUs();
    void RateUsOk();
    void RateUsLater();
    void SwitchControls();
    void SwitchSteer(int index);
    void helpScreenCross();

    static constexpr int kMainMenuScene = 1;

    static void Describe(gw::ClassBuilder<InLevelButtons>& c);

private:
    void hideMrec() const;
    void openStorePage() const;
    void reloadLevel();

    // The tool controls were selected last (by this component's switch).
    bool temp = false;
    // The objective's first OK has been handled in this scene.
    bool isDone = false;
};
