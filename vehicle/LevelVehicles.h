// The vehicle a level drives, found from the level table: a level with an extra machine raises
// no vehicle switch, so the panel, the cameras and the minimap find its vehicle from here.
#pragma once

#include "platform/objects.h"

namespace levelvehicles {

// Index into LevelManager.NewDumper of the extra vehicle level `levelno` drives, or -1.
int extraVehicleIndex(int levelno);
// That vehicle once the level setup has shown it; null in other levels, before it is shown,
// or without a running level.
gw::GameObject* shownExtraVehicle(int levelno);
// The vehicle the player drives in the level: its extra vehicle, else the player vehicle last
// switched to; null without a running level.
gw::GameObject* drivenVehicle(int levelno);

}  // namespace levelvehicles
