// Level outcome: the store transitions of a completed level and the stop of the game world.
#include "core/Game_EndStatus_Manager.h"

#include <climits>
#include <cstdint>

#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "platform/engine.h"
#include "platform/store.h"

namespace {
// Saved counters only ever grow here; a value already at the top stays there instead of
// wrapping to a negative level number or debt.
int saturatingAdd(int value, int step) {
    // Adding in 64 bits avoids int overflow, so INT_MAX plus 1 comes back as INT_MAX. Only the
    // upper end is clamped, which suits the positive steps used here.
    std::int64_t sum = static_cast<std::int64_t>(value) + step;
    return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}
}  // namespace

// Each subscription needs its match in OnDisable, since Subscribe appends without checking for
// duplicates.
void Game_EndStatus_Manager::OnEnable() {
    EventManager::GameCompleteEvent.Subscribe(this, &Game_EndStatus_Manager::LevelComplete);
    EventManager::GameFailEvent.Subscribe(this, &Game_EndStatus_Manager::LevelFail);
    EventManager::GameTimeUpEvent.Subscribe(this, &Game_EndStatus_Manager::TimesUp);
}

void Game_EndStatus_Manager::OnDisable() {
    EventManager::GameCompleteEvent.Unsubscribe(this, &Game_EndStatus_Manager::LevelComplete);
    EventManager::GameFailEvent.Unsubscribe(this, &Game_EndStatus_Manager::LevelFail);
    EventManager::GameTimeUpEvent.Unsubscribe(this, &Game_EndStatus_Manager::TimesUp);
}

void Game_EndStatus_Manager::Start() {
    gw::Store& store = engine().store();
    // Written only when absent, so an existing count, or the -1 that turns counting off, survives.
    if (!store.hasKey("rateuscount")) store.setInt("rateuscount", 0);
}

void Game_EndStatus_Manager::StopTheWorld() {
    // Listeners run inside the raise, so they have finished before time stops.
    EventManager::RainAndThunderSoundEvent.Raise(false);
    engine().setTimeScale(0);
}

void Game_EndStatus_Manager::LevelComplete() {
    // The first outcome wins: a later completion, failure or timeout changes nothing, and the cash
    // is paid once. The flag is set before anything is raised, so a nested outcome is ignored too.
    if (isdone) return;
    isdone = true;
    StopTheWorld();

    gw::Store& store = engine().store();
    // Any other stored value skips level progress but still pays the cash.
    if (store.getString("unlockvideo") == "false") {
        int levelno = store.getInt("levelno");
        // Only finishing the newest level unlocks another: level 3 with 3 unlocked makes both 4,
        // while replaying 3 with 7 unlocked leaves 7 and moves levelno to 4.
        if (store.getInt("unlocklevelno") == levelno)
            store.setInt("unlocklevelno", saturatingAdd(levelno, 1));
        store.setInt("levelno", saturatingAdd(levelno, 1));
    }
    store.setInt("cash", saturatingAdd(store.getInt("cash"), 2500));

    if (LevelManager::instance && LevelManager::instance->vehicleSounds)
        LevelManager::instance->vehicleSounds->setActive(false);
    CheckRateUsDialoge();
}

void Game_EndStatus_Manager::CheckRateUsDialoge() {
    gw::Store& store = engine().store();
    int count = store.getInt("rateuscount");
    // -1 means stop counting. Otherwise the stored count goes 0, 1, then back to 0 on the second
    // completion.
    if (count == -1) return;
    count = saturatingAdd(count, 1);
    store.setInt("rateuscount", count);
    if (count == 2) store.setInt("rateuscount", 0);
}

// Shared by failure and timeout: stops the world and silences the vehicles, leaving levels, cash
// and the rating count untouched.
void Game_EndStatus_Manager::EndWithoutProgress() {
    if (isdone) return;
    isdone = true;
    StopTheWorld();
    if (LevelManager::instance && LevelManager::instance->vehicleSounds)
        LevelManager::instance->vehicleSounds->setActive(false);
}

void Game_EndStatus_Manager::LevelFail() {
    EndWithoutProgress();
}

void Game_EndStatus_Manager::TimesUp() {
    EndWithoutProgress();
}

void Game_EndStatus_Manager::Describe(gw::ClassBuilder<Game_EndStatus_Manager>& c) {
    GW_FIELD(c, isdone);
}
