// A hidden extra vehicle is not in play yet: only a shown one counts.
#include "vehicle/LevelVehicles.h"

#include <cstddef>
#include <vector>

#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "core/LevelTable.h"

namespace levelvehicles {

namespace {

// With three entries, indexes 0 to 2 reach the list, while -1 and 3 give null. The sign is tested
// first because the cast would turn -1 into a huge unsigned number.
gw::GameObject* entry(const std::vector<gw::Ref<gw::GameObject>>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

}  // namespace

// Slot 0 is a valid answer, so callers must compare with >= 0 and not test for non-zero.
int extraVehicleIndex(int levelno) {
    const levels::ExtraVehicle* extra = levels::table().rulesFor(levelno).drivenExtra();
    return extra ? extra->vehicleSlot : -1;
}

gw::GameObject* shownExtraVehicle(int levelno) {
    int index = extraVehicleIndex(levelno);
    LevelManager* level = LevelManager::instance.get();
    if (index < 0 || !level) return nullptr;
    gw::GameObject* extra = entry(level->NewDumper, index);
    // A hidden vehicle reads as null, which is what keeps GameController::record and
    // MiniMapManager::Update asking again later.
    return extra && extra->activeInHierarchy() ? extra : nullptr;
}

gw::GameObject* drivenVehicle(int levelno) {
    LevelManager* level = LevelManager::instance.get();
    if (!level) return nullptr;
    int index = extraVehicleIndex(levelno);
    // Unlike shownExtraVehicle, this does not ask whether the vehicle is visible. An extra index
    // that finds no entry yields null and does not fall back to the player's vehicle.
    if (index >= 0) return entry(level->NewDumper, index);
    return entry(level->Player, EventManager::saveVehicleIndex);
}

}  // namespace levelvehicles
