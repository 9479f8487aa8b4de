/*
 * Reproduces the menus' saved state by calling the screens' own static save steps, without loading
 * a scene; the settings and unlock progress already saved are kept.
 */
#include "frontend/LevelShortcut.h"

#include "frontend/LevelSelectionScript.h"
#include "frontend/MainMenuScript.h"
#include "frontend/ModeSelection.h"

namespace levelshortcut {

void SaveAsChosen(gw::Store& store, int levelnum, bool rain) {
    MainMenuScript::SeedSettings(store);
    ModeSelection::SaveMode(store, rain ? ModeSelection::kRainyMode : ModeSelection::kCareerMode);
    LevelSelectionScript::SaveVisit(store);
    LevelSelectionScript::SaveChoice(store, levelnum);
}

}  // namespace levelshortcut
