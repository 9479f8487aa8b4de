// The machines of the gameplay scene, one description each: what the scene builds it on (wheels,
// tracks or a parked body) and what it carries, its weight and wheel layout, its paint, the
// controls it is driven with and its copy in the parking scene. Each is made from a plain entry
// that is checked first, so a machine added with a wrong value is one line naming it and the
// value, not a scene that misbehaves.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/LevelTable.h"

namespace machines {

// What carries the machine.
enum class Chassis {
    Wheels,  // the wheeled-vehicle controller on four wheels, front steering, rear drive
    Tracks,  // the excavator's crawler tracks
    Parked   // a kinematic body that stays where the level places it
};

// What it has on its frame behind the cab.
enum class Body { None, TippingBed, Drum };

// The controls it is driven with.
enum class Panel {
    Vehicle,  // the player vehicles' own controls, chosen by the vehicle switch
    Extra,    // the extra vehicles' panel, shown by the objective's OK in their levels
    None      // not driven
};

enum class Paint { Yellow, Orange };

// The chase camera's place behind a driven machine (metres; lookAhead in seconds of travel).
struct ChaseView {
    float distance = 0;     // behind it
    float height = 0;       // above its origin
    float lookHeight = 0;   // the point looked at, above its origin
    float lookAhead = 0;    // the look point leads its travel by this long
    float lookForward = 0;  // the look point ahead along its heading (where a tool works)
    float sideOffset = 0;   // to its right: an over-the-shoulder view
};

struct Entry {
    levels::Machine machine = levels::Machine::Dumper;
    std::string name;  // its scene object
    Chassis chassis = Chassis::Wheels;
    Body body = Body::None;
    float mass = 0;           // kg
    float halfTrack = 0;      // on wheels: half the distance between an axle's wheels
    float halfWheelBase = 0;  // on wheels: half the distance between the axles
    Paint paint = Paint::Yellow;
    Panel panel = Panel::Vehicle;
    ChaseView view;        // none (all 0) for a machine that is not driven
    std::string cutScene;  // its copy in the parking scene; empty for none
};

// A checked entry.
class Description {
public:
    const Entry& entry() const { return entry_; }
    levels::Machine machine() const { return entry_.machine; }
    const std::string& name() const { return entry_.name; }
    bool onWheels() const { return entry_.chassis == Chassis::Wheels; }

private:
    friend struct Described;
    explicit Description(Entry e) : entry_(std::move(e)) {}
    Entry entry_;
};

struct Described {
    std::optional<Description> description;
    std::string error;  // one line naming the machine and the value, when refused
    static Described from(const Entry& e);
};

// Checks an entry: a name, a weight, a wheel layout exactly when it runs on wheels, a bed or a
// drum only on a truck, a panel and a chase view only for a machine that moves.
inline Described describe(const Entry& e) {
    return Described::from(e);
}

// The game's machines, in the order of levels::Machine (the parking scene's copies and the
// extra vehicles' list follow it).
const std::vector<Description>& all();
const Description& of(levels::Machine m);
// The description of the machine built as the object of that name; null for any other.
const Description* named(const std::string& objectName);

}  // namespace machines
