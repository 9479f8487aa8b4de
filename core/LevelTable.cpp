// The game's own levels: the objective texts are the game's, trailing spaces included.
#include "core/LevelTable.h"

#include <atomic>
#include <cstddef>

namespace levels {

namespace {

// Builds the rows that say how each level is set up, and answers lookups by level number. Small
// builders fill in a row for one kind of task, gameLevels puts the results in playing order, and
// LevelTable looks them up, falling back on freeDrive for a number that is no level. Callers of
// table() get the installed source's table, asked for anew at each call, or else the built-in
// rows. LevelManager holds a reference to a row while it sets up a level, so a source has to
// return a table that stays alive.
LevelRules park(const char* objective, Vehicle vehicle, Machine shown) {
    LevelRules r;
    r.objective = objective;
    r.vehicle = vehicle;
    // The task is counted for the machine parked: level 2 gets 1 excavator task and 0 dumper
    // tasks, level 1 the reverse.
    r.cutScene.machine = shown;
    (vehicle == Vehicle::Excavator ? r.excavatorTasks : r.dumperTasks) = 1;
    return r;
}

LevelRules dig(WaitingDumper waiting) {
    LevelRules r;
    r.objective = "Dig up the surface and pour it into dumper truck";
    r.vehicle = Vehicle::Excavator;
    r.dig = waiting;
    r.minimap = false;
    r.excavatorTasks = 1;
    return r;
}

// Two dumper tasks, for parking the load and then tipping it. The vehicle stays at its default,
// the dumper.
LevelRules haulSand() {
    LevelRules r;
    r.objective = "Drive the dumper truck and dump the sand on another site.";
    r.load = Load::Sand;
    r.dumperTasks = 2;
    return r;
}

LevelRules carry(const char* objective, Load load) {
    LevelRules r = park(objective, Vehicle::Dumper, Machine::Dumper);
    // The row's `load` fills the bed at level start, while the cut scene's copy is what the
    // parking scene shows, so both get the same value.
    r.load = load;
    r.cutScene.load = load;
    return r;
}

LevelRules otherSite() {
    return park("Drive the Excavator for other Construction site", Vehicle::Excavator,
                Machine::Excavator);
}

LevelRules driveExtra(const char* objective, ExtraVehicle extra) {
    LevelRules r;
    r.objective = objective;
    r.vehicle = Vehicle::None;
    r.hidesSteering = false;
    r.extra = extra;
    r.cutScene.machine = extra.machine;
    r.dumperTasks = 1;
    return r;
}

// Not being driven, the extra dumper leaves drivenExtra() null: the follow camera is shown as for
// an ordinary level, and drivenMachine goes by the switched index, 1 for the excavator.
LevelRules stoneLoading() {
    LevelRules r;
    r.objective = "Pick up Stone and put it into Dumper Truck.";
    r.vehicle = Vehicle::Excavator;
    r.vehicleLast = true;
    r.loadsStones = true;
    r.minimap = false;
    r.extra = ExtraVehicle{.machine = Machine::PlacedDumper,
                           .vehicleSlot = 2,
                           .marker = 4,
                           .site = 3,
                           .driven = false,
                           .siteShown = SiteShown::BeforeVehicle};
    return r;
}

std::vector<LevelRules> gameLevels() {
    LevelRules level5 = otherSite();
    level5.movesTerrainPatch = true;
    LevelRules level7 = dig(WaitingDumper::FrozenAfterASecond);
    level7.movesTerrainPatch = true;
    LevelRules level14 =
        driveExtra("Drive Dumper Loaded with  Stones  ", {.machine = Machine::NewDumper,
                                                          .vehicleSlot = 0,
                                                          .marker = 3,
                                                          .site = 4,
                                                          .showsStones = true});
    // Only the parking scene's load is set. The row's own load stays None, so no load event is
    // raised and the stones come from showsStones.
    level14.cutScene.load = Load::Stones;
    // The position in the list is the level number, so a row inserted in the middle renumbers
    // every level after it.
    return {
        park("Park the Dumper truck on contruction site.", Vehicle::Dumper, Machine::Dumper),
        park("Park the Excavator machine on contruction site.", Vehicle::Excavator,
             Machine::Excavator),
        dig(WaitingDumper::FrozenAtOnce),
        haulSand(),
        level5,
        carry("Drive Dumper with Concrete Pipes", Load::Pipes),
        level7,
        haulSand(),
        otherSite(),
        carry("Drive Dumper with Concrete Pipes and Stones ", Load::Stones),
        driveExtra("Park the New Dumper on Material site ", {.machine = Machine::NewDumper,
                                                             .vehicleSlot = 0,
                                                             .marker = 0,
                                                             .site = 0,
                                                             .siteShown = SiteShown::BeforeCamera}),
        stoneLoading(),
        driveExtra("Park the Mixture Machine on Plant site ", {.machine = Machine::Mixer,
                                                               .vehicleSlot = 1,
                                                               .marker = 1,
                                                               .site = 1,
                                                               .hidesFirstMarker = true}),
        level14,
        driveExtra("Park the Mixture Truck on Construction site ", {.machine = Machine::Mixer,
                                                                    .vehicleSlot = 1,
                                                                    .marker = 2,
                                                                    .site = 2,
                                                                    .hidesFirstMarker = true}),
    };
}

std::atomic<TableSource> installed{nullptr};

}  // namespace

const LevelRules* LevelTable::find(int levelno) const {
    return isLevel(levelno) ? &rows_[static_cast<std::size_t>(levelno - 1)] : nullptr;
}

const LevelRules& LevelTable::rulesFor(int levelno) const {
    const LevelRules* r = find(levelno);
    return r ? *r : freeDrive();
}

bool LevelTable::showsFollowCamera(int levelno) const {
    // With the 15 built-in rows, 11 gives false and 12 true, 0 gives true and 16 false.
    if (const LevelRules* r = find(levelno)) return !r->drivenExtra();
    return levelno < 1;
}

std::optional<Machine> LevelTable::drivenMachine(int levelno, int switchedVehicle) const {
    // A driven extra vehicle wins over the index, which may be left from an earlier switch.
    if (const ExtraVehicle* extra = rulesFor(levelno).drivenExtra()) return extra->machine;
    if (switchedVehicle == 0) return Machine::Dumper;
    if (switchedVehicle == 1) return Machine::Excavator;
    return std::nullopt;
}

const LevelRules& freeDrive() {
    static const LevelRules free = [] {
        LevelRules r;
        r.objective = "Drive CareFully and Explore the dangerous track!";
        r.vehicle = Vehicle::Random;
        r.hidesSteering = false;
        r.dumperTasks = 1000;
        r.excavatorTasks = 1000;
        return r;
    }();
    return free;
}

const LevelTable& builtInLevels() {
    static const LevelTable table(gameLevels());
    return table;
}

const LevelTable& table() {
    // Read once, so the null test and the call use the same pointer even if another thread
    // installs a source in between.
    TableSource source = installed.load();
    return source ? source() : builtInLevels();
}

void setTableSource(TableSource source) {
    installed.store(source);
}

}  // namespace levels
