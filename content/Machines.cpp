// The game's own machines are checked like any entry: a fault in this table stops the first
// scene that asks, with the machine's line.
#include "content/Machines.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <utility>

namespace machines {

namespace {

using levels::Machine;

// A truck's chase view looks over the bed at the road ahead, leading into its travel.
constexpr ChaseView kTruckView{.distance = 11,
                               .height = 5.5f,
                               .lookHeight = 1.6f,
                               .lookAhead = 0.35f,
                               .lookForward = 0,
                               .sideOffset = 0};

// Each call builds the raw rows afresh; all() checks them and keeps the result. Row order is part
// of the contract, because of() uses the value of levels::Machine as an index: a new machine's row
// must stand at its enumerator's position. Fields left out keep Entry's defaults, so the excavator
// has Body::None and zero wheel halves, as from() demands of tracks. Designated fields must follow
// the order in which Entry declares them.
std::vector<Entry> gameMachines() {
    return {
        {.machine = Machine::Dumper,
         .name = "DumperTruck",
         .chassis = Chassis::Wheels,
         .body = Body::TippingBed,
         .mass = 3000,
         .halfTrack = 1.1f,
         .halfWheelBase = 2.1f,
         .paint = Paint::Yellow,
         .panel = Panel::Vehicle,
         .view = kTruckView,
         .cutScene = "CutSceneDumper"},
        {.machine = Machine::Excavator,
         .name = "Excavator",
         .chassis = Chassis::Tracks,
         .mass = 20000,
         .paint = Paint::Yellow,
         .panel = Panel::Vehicle,
         // Stands behind where the arm reaches, above the right shoulder (away from the cab),
         // so the arm and the bucket are seen from the side.
         .view = {.distance = 7,
                  .height = 7.5f,
                  .lookHeight = 0.5f,
                  .lookAhead = 0,
                  .lookForward = 5,
                  .sideOffset = 4.5f},
         .cutScene = "CutSceneExcavator"},
        {.machine = Machine::NewDumper,
         .name = "NewDumper",
         .chassis = Chassis::Wheels,
         .body = Body::TippingBed,
         .mass = 3500,
         .halfTrack = 1.15f,
         .halfWheelBase = 2.2f,
         .paint = Paint::Yellow,
         .panel = Panel::Extra,
         .view = kTruckView,
         .cutScene = "CutSceneNewDumper"},
        {.machine = Machine::Mixer,
         .name = "Mixer",
         .chassis = Chassis::Wheels,
         .body = Body::Drum,
         .mass = 3500,
         .halfTrack = 1.15f,
         .halfWheelBase = 2.2f,
         .paint = Paint::Orange,
         .panel = Panel::Extra,
         .view = kTruckView,
         .cutScene = "CutSceneMixer"},
        {.machine = Machine::PlacedDumper,
         .name = "PlacedDumper",
         .chassis = Chassis::Parked,
         .body = Body::TippingBed,
         .mass = 3000,
         .paint = Paint::Yellow,
         .panel = Panel::None,
         .view = {},
         .cutScene = {}},
    };
}

// The finite test is there for infinity, which would pass v > 0; NaN fails both tests.
bool positive(float v) {
    return std::isfinite(v) && v > 0;
}

// An entry without a name still gets a readable line, starting with machine (unnamed).
std::string refused(const Entry& e, const std::string& why) {
    return "machine " + (e.name.empty() ? std::string("(unnamed)") : "\"" + e.name + "\"") + ": " +
           why;
}

}  // namespace

// Tries the rules from the top and stops at the first one broken, so a row with two faults shows
// the second only once the first is mended. On return either description or error is filled, not
// both. Description's constructor is private and open to this struct, which is why a Description
// stands for an entry that passed these checks.
Described Described::from(const Entry& e) {
    Described d;
    if (e.name.empty()) {
        d.error = refused(e, "name: missing");
    } else if (!positive(e.mass) || e.mass > 200000) {
        // A row that leaves mass out has 0 and ends here; exactly 200000 passes.
        d.error = refused(e, "mass: expected kilograms above 0, at most 200000");
    } else if (e.chassis == Chassis::Wheels &&
               (!positive(e.halfTrack) || !positive(e.halfWheelBase) || e.halfTrack > 5 ||
                e.halfWheelBase > 10)) {
        // These are half distances: the dumper's 1.1 and 2.1 put its wheels 2.2 m apart and its
        // axles 4.2 m apart.
        d.error = refused(e,
                          "halfTrack, halfWheelBase: a machine on wheels needs both, "
                          "positive (at most 5 m and 10 m)");
    } else if (e.chassis != Chassis::Wheels && (e.halfTrack != 0 || e.halfWheelBase != 0)) {
        // Zero is what an omitted field holds, so anything else, negative or NaN included, counts
        // as given.
        d.error = refused(e, "halfTrack, halfWheelBase: only a machine on wheels has them");
    } else if (e.body != Body::None && e.chassis == Chassis::Tracks) {
        // Only tracks are refused: a parked machine may carry a body, as PlacedDumper does.
        d.error = refused(e, "body: a bed or a drum sits on a truck's frame");
    } else if (e.chassis == Chassis::Parked && e.panel != Panel::None) {
        // Panel defaults to Vehicle, so a parked row has to say None outright.
        d.error = refused(e, "panel: a parked machine is not driven");
    } else if (e.chassis != Chassis::Parked && e.panel == Panel::None) {
        d.error = refused(e, "panel: a machine that moves is driven with a panel");
    } else if (e.chassis != Chassis::Parked &&
               (!positive(e.view.distance) || !positive(e.view.height))) {
        // The other view fields are not checked, as 0 is a fair value for them: the excavator's
        // lookAhead is 0.
        d.error = refused(e, "view: a driven machine needs a chase view behind and above it");
    } else if (e.chassis == Chassis::Parked && e.view.distance != 0) {
        d.error = refused(e, "view: a parked machine is not followed by the chase camera");
    } else {
        d.description = Description(e);
    }
    return d;
}

// The table is built and checked on the first call. Later calls return the same vector, so
// references from of() and pointers from named() hold for the rest of the run.
const std::vector<Description>& all() {
    static const std::vector<Description> described = [] {
        std::vector<Description> out;
        for (const Entry& e : gameMachines()) {
            Described d = describe(e);
            if (!d.description) {
                // The game's own table: a fault here is the build's, never the player's.
                std::cerr << d.error << "\n";
                // Skipping the row instead would shift those after it, and of() would hand out the
                // wrong machines.
                std::abort();
            }
            out.push_back(std::move(*d.description));
        }
        return out;
    }();
    return described;
}

// Takes the enumerator's value as the position in all(), so it relies on the row order of
// gameMachines().
const Description& of(levels::Machine m) {
    return all()[static_cast<std::size_t>(m)];
}

// Compares whole names, case included; of two rows with the same name only the first would be
// found.
const Description* named(const std::string& objectName) {
    for (const Description& d : all())
        if (d.name() == objectName) return &d;
    return nullptr;
}

}  // namespace machines
