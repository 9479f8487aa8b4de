// Straight into a level without the menus (the command line, the operator, test hooks): the
// store is left as the road through the menus leaves it, so a level reached this way ends,
// unlocks and replays as one chosen on the level selection screen.
#pragma once

#include "platform/store.h"

namespace levelshortcut {

// The keys the main menu, the mode button, the level selection's opening and its button for
// `levelnum` save, in that order, written by those screens' own steps. A level above the
// highest unlocked one is left as a video unlock leaves it: playable, nothing unlocked by it.
void SaveAsChosen(gw::Store& store, int levelnum, bool rain);

}  // namespace levelshortcut
