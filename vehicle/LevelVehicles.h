// The vehicle a level with an extra machine drives (levels 11, 13, 14 and 15): those levels
// raise no vehicle switch, so the panel and the minimap find it from the level setup.
#pragma once

#include "platform/objects.h"

namespace levelvehicles {

// Index into LevelManager.NewDumper of the vehicle level `levelno` drives, or -1.
int extraVehicleIndex(int levelno);
// That vehicle once the level setup has shown it; null in other levels, before it is shown,
// or without a running level.
gw::GameObject* shownExtraVehicle(int levelno);

}  // namespace levelvehicles
