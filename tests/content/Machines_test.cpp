// One description per machine: an entry with a wrong value is refused with one line naming the
// machine and the value; the scene builds each machine where the level table and the parking
// scene look for it.
#include "content/Machines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "GameWorld.h"
#include "core/LevelManager.h"
#include "core/LevelTable.h"
#include "platform/store.h"
#include "sitework/FinishPointHandling.h"

namespace {

using machines::Body;
using machines::Chassis;
using machines::Entry;
using machines::Panel;

// A valid entry serves as the base that the first test spoils in one way per case, comparing the
// whole error text, before checking that the unspoiled entry is accepted. It has to stay valid, or
// a case could report something other than what it plants. The other tests use the game's own
// descriptions: lookups by machine and by name must agree, and the names must match the objects
// found in a loaded level.
Entry truck() {
    return {.machine = levels::Machine::NewDumper,
            .name = "Tipper",
            .chassis = Chassis::Wheels,
            .body = Body::TippingBed,
            .mass = 3200,
            .halfTrack = 1.1f,
            .halfWheelBase = 2.0f,
            .panel = Panel::Extra,
            .view = {.distance = 10,
                     .height = 5,
                     .lookHeight = 1.5f,
                     .lookAhead = 0,
                     .lookForward = 0,
                     .sideOffset = 0},
            .cutScene = {}};
}

TEST(MachineDescriptions, AWrongEntryIsOneLineNamingTheMachineAndTheValue) {
    struct Case {
        const char* what;
        Entry entry;
        std::string error;
    };
    // Each call starts from a fresh truck, so a change made for one case never reaches another.
    auto with = [](auto change) {
        Entry e = truck();
        change(e);
        return e;
    };
    // Not-a-number has a case of its own because it compares false with every limit: a check for
    // "at or below 0, or above 200000" would let it through.
    const Case cases[] = {
        {"no name", with([](Entry& e) { e.name.clear(); }), "machine (unnamed): name: missing"},
        {"no weight", with([](Entry& e) { e.mass = 0; }),
         "machine \"Tipper\": mass: expected kilograms above 0, at most 200000"},
        {"weight not a number",
         with([](Entry& e) { e.mass = std::numeric_limits<float>::quiet_NaN(); }),
         "machine \"Tipper\": mass: expected kilograms above 0, at most 200000"},
        {"wheels without a wheel base", with([](Entry& e) { e.halfWheelBase = 0; }),
         "machine \"Tipper\": halfTrack, halfWheelBase: a machine on wheels needs both, positive "
         "(at most 5 m and 10 m)"},
        {"tracks with a wheel layout", with([](Entry& e) {
             // The bed is taken off too, which leaves the 1.1 and 2.0 of the wheel layout as the
             // thing to report.
             e.chassis = Chassis::Tracks;
             e.body = Body::None;
         }),
         "machine \"Tipper\": halfTrack, halfWheelBase: only a machine on wheels has them"},
        {"a bed on tracks", with([](Entry& e) {
             // With the wheel layout cleared, the tipping bed kept from the base entry is what
             // remains wrong.
             e.chassis = Chassis::Tracks;
             e.halfTrack = e.halfWheelBase = 0;
         }),
         "machine \"Tipper\": body: a bed or a drum sits on a truck's frame"},
        {"a parked machine with a panel", with([](Entry& e) {
             // The chase view of the base entry is still there, so this case also fixes the order:
             // the panel is reported ahead of the view.
             e.chassis = Chassis::Parked;
             e.halfTrack = e.halfWheelBase = 0;
         }),
         "machine \"Tipper\": panel: a parked machine is not driven"},
        {"a driven machine without a chase view", with([](Entry& e) { e.view = {}; }),
         "machine \"Tipper\": view: a driven machine needs a chase view behind and above it"},
        {"a parked machine with a chase view", with([](Entry& e) {
             // The panel has to be cleared as well, or it would be reported first, as in the
             // parked case above.
             e.chassis = Chassis::Parked;
             e.halfTrack = e.halfWheelBase = 0;
             e.panel = Panel::None;
         }),
         "machine \"Tipper\": view: a parked machine is not followed by the chase camera"},
        {"a truck without a panel", with([](Entry& e) { e.panel = Panel::None; }),
         "machine \"Tipper\": panel: a machine that moves is driven with a panel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machines::Described d = machines::describe(c.entry);
        EXPECT_FALSE(d.description.has_value());
        EXPECT_EQ(d.error, c.error);
    }
    machines::Described good = machines::describe(truck());
    // This must stop the test on failure, since the last line reads through the optional.
    ASSERT_TRUE(good.description.has_value()) << good.error;
    EXPECT_TRUE(good.error.empty());
    EXPECT_EQ(good.description->name(), "Tipper");
}

TEST(MachineDescriptions, EveryMachineIsDescribedAtItsOwnPlace) {
    for (const levels::Machine m :
         {levels::Machine::Dumper, levels::Machine::Excavator, levels::Machine::NewDumper,
          levels::Machine::Mixer, levels::Machine::PlacedDumper}) {
        EXPECT_EQ(machines::of(m).machine(), m);
        // Addresses are compared, so the lookup by name must return the very same description and
        // not an equal copy.
        EXPECT_EQ(machines::named(machines::of(m).name()), &machines::of(m));
    }
    // An unknown name gives null, not some default machine.
    EXPECT_EQ(machines::named("Bulldozer"), nullptr);
}

// The level setup finds a level's extra vehicle by its entry in the level manager's list, and
// the parking scene a machine's copy by the machine: the scene puts each one there.
TEST(MachineDescriptions, TheSceneBuildsEachWhereTheLevelsLookForIt) {
    const levels::LevelTable& table = levels::table();
    // Level numbers start at 1 and include the count. The result of find is used unchecked, so
    // each number in that range needs an entry in the table.
    for (int level = 1; level <= table.count(); ++level) {
        const auto& extra = table.find(level)->extra;
        if (!extra) continue;
        SCOPED_TRACE("level " + std::to_string(level));
        // A new world for each level keeps a vehicle shown for an earlier level from satisfying
        // the checks.
        GameWorld w;
        w.engine.store().setInt("levelno", level);
        w.engine.store().setString("Mode_selection", "CareerMode");
        w.load(4);
        ASSERT_TRUE(LevelManager::instance);
        const auto& list = LevelManager::instance->NewDumper;
        // The cast turns a negative slot into a huge number, so this one comparison guards both
        // ends of the list.
        ASSERT_LT(static_cast<std::size_t>(extra->vehicleSlot), list.size());
        const gw::GameObject* vehicle = list[static_cast<std::size_t>(extra->vehicleSlot)].get();
        ASSERT_NE(vehicle, nullptr);
        EXPECT_EQ(vehicle->name(), machines::of(extra->machine).name());
        EXPECT_TRUE(vehicle->activeSelf()) << "shown by the level setup";

        // Found whether or not the finish point is active when the level starts.
        gw::GameObject* finish = w.engine.findIncludingInactive("FinishPoint");
        ASSERT_NE(finish, nullptr);
        const auto* cut = finish->getComponent<FinishPointHandling>();
        ASSERT_NE(cut, nullptr);
        for (const machines::Description& d : machines::all()) {
            // An empty name means the machine has no copy in the cut scene, as in the base entry
            // above.
            if (d.entry().cutScene.empty()) continue;
            // The machine's enum value is its index in the cut scene's list, so reordering the
            // enum means reordering that list too.
            const auto i = static_cast<std::size_t>(d.machine());
            ASSERT_LT(i, cut->vehiclesInCutScene.size());
            EXPECT_EQ(cut->vehiclesInCutScene[i]->name(), d.entry().cutScene);
        }
    }
}

}  // namespace
