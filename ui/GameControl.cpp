/*
 * Runs the level's dialogs and buttons by switching scene objects on and off and setting the
 * engine's time scale. A level opens on the objective; its OK swaps that for the controls dialog,
 * and closing that one brings up the driving controls. Pausing shows its dialog at once and leaves
 * the stop to a short sequence, which resuming cancels. The handlers that load a scene put the
 * time scale back to 1 first.
 */
#include "ui/GameControl.h"

#include <string>

#include "platform/device.h"
#include "platform/engine.h"
#include "services/settings.h"

namespace {

void show(const gw::Ref<gw::GameObject>& object, bool active) {
    // A reference that is unset or whose object is gone is skipped, so a scene may leave a dialog
    // out.
    if (gw::GameObject* o = object.get()) o->setActive(active);
}

}  // namespace

void GameControl::Start() {
    show(ObjectiveDialoge, true);
}

gw::Sequence GameControl::PauseWait() {
    // The dialog comes up while the game still runs; the world stops a moment later.
    co_await gw::WaitSeconds(kPauseDelay);
    engine().setTimeScale(0);
}

void GameControl::reloadScene() {
    engine().loadScene(engine().activeSceneIndex());
}

void GameControl::PauseButtonClicked(gw::GameObject*) {
    StartSequence(PauseWait());
    show(pauseDialoge, true);
    show(generalcontrols, false);
}

void GameControl::ResumeButtonClicked(gw::GameObject*) {
    // A resume inside the pause wait cancels the stop still to come, so the game runs on.
    StopAllSequences();
    engine().setTimeScale(1);
    show(generalcontrols, true);
    show(PauseDialoge, false);
}

void GameControl::RestartButtonClicked(gw::GameObject*) {
    // A pause may have left the scale at 0; putting it back before the load keeps the new run from
    // depending on what the load resets.
    engine().setTimeScale(1);
    reloadScene();
}

void GameControl::MainMenuClicked(gw::GameObject*) {
    engine().setTimeScale(1);
    engine().loadScene(kFirstScene);
}

void GameControl::NextLevelButtonClicked(gw::GameObject*) {
    engine().setTimeScale(1);
    // The reloaded scene sets up whatever level is saved now.
    reloadScene();
}

void GameControl::objectiveok() {
    show(ObjectiveDialoge, false);
    show(controldialoge, true);
}

void GameControl::ButtonControl() {
    // Set to 1 whatever it was: nothing in this class stops the clock for the opening dialogs.
    engine().setTimeScale(1);
    show(generalcontrols, true);
    show(controldialoge, false);
}

void GameControl::ButtonLike() {
    show(Rateus, false);
    const gw::Settings* settings = engine().service<gw::Settings>();
    // Without a settings service the built-in default link is opened.
    const std::string address =
        settings ? settings->links.storePage : gw::Settings::defaults().links.storePage;
    engine().device().openUrl(address);
}

void GameControl::Button_NoLike() {
    show(Rateus, false);
}

void GameControl::Describe(gw::ClassBuilder<GameControl>& c) {
    GW_FIELD(c, ObjectiveDialoge);
    GW_FIELD(c, controldialoge);
    GW_FIELD(c, generalcontrols);
    GW_FIELD(c, pauseDialoge);
    GW_FIELD(c, PauseDialoge);
    GW_FIELD(c, Rateus);

    // Handlers are bound by these strings, so renaming one breaks whatever calls it by name.
    c.op("PauseButtonClicked", &GameControl::PauseButtonClicked);
    c.op("ResumeButtonClicked", &GameControl::ResumeButtonClicked);
    c.op("RestartButtonClicked", &GameControl::RestartButtonClicked);
    c.op("MainMenuClicked", &GameControl::MainMenuClicked);
    c.op("NextLevelButtonClicked", &GameControl::NextLevelButtonClicked);
    c.op("objectiveok", &GameControl::objectiveok);
    c.op("ButtonControl", &GameControl::ButtonControl);
    c.op("ButtonLike", &GameControl::ButtonLike);
    c.op("Button_NoLike", &GameControl::Button_NoLike);
}
