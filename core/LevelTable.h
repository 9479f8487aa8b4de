// What every level asks of the player and how the game sets it up, one row per level: the
// objective, the machine it hands the player, its load, its cameras and minimap, the parking
// scene and the task counts. Everything that differs between levels is read from here; no
// other code compares a level number with a literal.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace levels {

// The machine a level hands the player through the vehicle switch.
enum class Vehicle {
    Dumper,     // the dumper truck (vehicle index 0)
    Excavator,  // the tracked excavator (vehicle index 1)
    None,       // no switch: the level's own extra vehicle is driven
    Random      // one of the two at random (the free drive)
};

// What the dumper carries from the start.
enum class Load { None, Sand, Pipes, Stones };

// How a digging level stands the dumper to be filled at its "dumperpos".
enum class WaitingDumper {
    None,
    FrozenAtOnce,       // takes the marker's local pose and is frozen at once
    FrozenAfterASecond  // takes its world pose and is frozen a second after the start
};

// The machines the scene holds, as a level's task names them.
enum class Machine { Dumper, Excavator, NewDumper, Mixer, PlacedDumper };

// When a level with an extra vehicle shows its own site object.
enum class SiteShown { BeforeVehicle, BeforeCamera, AfterCamera };

// A machine of the later levels the level places on its marker and shows: the new dumper and
// the mixer the player drives, or the dumper parked for the stones.
struct ExtraVehicle {
    Machine machine = Machine::NewDumper;
    // Entries of the level manager's lists: its NewDumper vehicle, the NewLevelsPos marker it
    // starts on, the NewLevels site shown with it.
    int vehicleSlot = 0;
    int marker = 0;
    int site = 0;
    // The player drives it: the follow camera, the extra controls and the minimap take it.
    bool driven = true;
    SiteShown siteShown = SiteShown::AfterCamera;
    // The first extra level's marker is hidden again when another extra level starts there.
    bool hidesFirstMarker = false;
    bool showsStones = false;
};

// What the parking scene shows of the machine that parked, and of its load.
struct CutScene {
    std::optional<Machine> machine;
    Load load = Load::None;
};

struct LevelRules {
    std::string objective;
    Vehicle vehicle = Vehicle::Dumper;
    // The steering control is hidden before the vehicle switch.
    bool hidesSteering = true;
    // The vehicle switch comes after the rest of the setup instead of before it.
    bool vehicleLast = false;
    Load load = Load::None;
    WaitingDumper dig = WaitingDumper::None;
    std::optional<ExtraVehicle> extra;
    // Lifting stones into the parked dumper: its guide arrow, bed control and stand-in.
    bool loadsStones = false;
    // The excavator's terrain patch is moved into place when the vehicle is chosen.
    bool movesTerrainPatch = false;
    // The minimap is shown (a level with a route to follow).
    bool minimap = true;
    CutScene cutScene;
    int dumperTasks = 0;
    int excavatorTasks = 0;

    // The first parking is only half the task: the load is then tipped at the drop site.
    bool tipsAfterParking() const { return load == Load::Sand; }
    // The level's own extra vehicle, when the player drives it.
    const ExtraVehicle* drivenExtra() const { return extra && extra->driven ? &*extra : nullptr; }
};

// The levels of the game, numbered from 1 in order.
class LevelTable {
public:
    LevelTable() = default;
    explicit LevelTable(std::vector<LevelRules> rows) : rows_(std::move(rows)) {}

    int count() const { return static_cast<int>(rows_.size()); }
    bool isLevel(int levelno) const { return levelno >= 1 && levelno <= count(); }
    // The level's row; null for a number that is no level.
    const LevelRules* find(int levelno) const;
    // The level's row, or the free drive's for a number that is no level.
    const LevelRules& rulesFor(int levelno) const;
    // The follow camera is shown as the scene starts: in a level without a driven extra
    // vehicle, and in a free drive below the first level (not above the last).
    bool showsFollowCamera(int levelno) const;
    // The machine the player drives in the level, given the vehicle last switched to.
    std::optional<Machine> drivenMachine(int levelno, int switchedVehicle) const;

private:
    std::vector<LevelRules> rows_;
};

// The free drive of a level number that is no level.
const LevelRules& freeDrive();
// The game's own levels, as built into the game.
const LevelTable& builtInLevels();

// The levels the game plays: the table the content installs (built from the level data file),
// else the built-in one.
const LevelTable& table();
using TableSource = const LevelTable& (*)();
void setTableSource(TableSource source);

}  // namespace levels
