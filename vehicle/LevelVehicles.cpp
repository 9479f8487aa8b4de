// A hidden extra vehicle is not in play yet: only a shown one counts.
#include "vehicle/LevelVehicles.h"

#include <cstddef>

#include "core/LevelManager.h"

namespace levelvehicles {

int extraVehicleIndex(int levelno) {
    switch (levelno) {
        case 11:
        case 14:
            return 0;
        case 13:
        case 15:
            return 1;
        default:
            return -1;
    }
}

gw::GameObject* shownExtraVehicle(int levelno) {
    int index = extraVehicleIndex(levelno);
    LevelManager* level = LevelManager::instance.get();
    if (index < 0 || !level || static_cast<std::size_t>(index) >= level->NewDumper.size())
        return nullptr;
    gw::GameObject* extra = level->NewDumper[static_cast<std::size_t>(index)].get();
    return extra && extra->activeInHierarchy() ? extra : nullptr;
}

}  // namespace levelvehicles
