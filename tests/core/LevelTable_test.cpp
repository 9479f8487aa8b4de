// Questions about a level asked of the table, for the game's own levels and for numbers that
// are no level (free drive below the first and above the last), and for a longer table.
#include "core/LevelTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

namespace {

using levels::Machine;

TEST(LevelTable, NumbersOutsideTheTableAreTheFreeDrive) {
    const levels::LevelTable& own = levels::builtInLevels();
    for (int n : {INT_MIN, -1, 0, own.count() + 1, INT_MAX}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(own.isLevel(n));
        EXPECT_EQ(own.find(n), nullptr);
        EXPECT_EQ(&own.rulesFor(n), &levels::freeDrive());
    }
    EXPECT_EQ(levels::freeDrive().vehicle, levels::Vehicle::Random);
    EXPECT_EQ(levels::freeDrive().dumperTasks + levels::freeDrive().excavatorTasks, 2000);
}

TEST(LevelTable, CameraAndDrivenMachineFollowTheRow) {
    const levels::LevelTable& own = levels::builtInLevels();
    struct Case {
        int level;
        bool followCamera;
        // Driven after a switch to the dumper (0) and to the excavator (1).
        std::optional<Machine> afterDumper, afterExcavator;
    };
    const Case cases[] = {
        {0, true, Machine::Dumper, Machine::Excavator},
        {1, true, Machine::Dumper, Machine::Excavator},
        {10, true, Machine::Dumper, Machine::Excavator},
        // The placed dumper of the stone level is not driven: the switched excavator is.
        {12, true, Machine::Dumper, Machine::Excavator},
        {11, false, Machine::NewDumper, Machine::NewDumper},
        {13, false, Machine::Mixer, Machine::Mixer},
        {14, false, Machine::NewDumper, Machine::NewDumper},
        {15, false, Machine::Mixer, Machine::Mixer},
        {16, false, Machine::Dumper, Machine::Excavator},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(own.showsFollowCamera(c.level), c.followCamera);
        EXPECT_EQ(own.drivenMachine(c.level, 0), c.afterDumper);
        EXPECT_EQ(own.drivenMachine(c.level, 1), c.afterExcavator);
    }
    // No switch yet in a level without an extra vehicle: nothing is driven.
    EXPECT_EQ(own.drivenMachine(1, -1), std::nullopt);
}

TEST(LevelTable, ALongerTableAnswersForItsOwnLastLevel) {
    std::vector<levels::LevelRules> rows;
    for (int n = 1; n <= 15; ++n) rows.push_back(*levels::builtInLevels().find(n));
    levels::LevelRules added;
    added.objective = "Park beside the new store.";
    added.dumperTasks = 1;
    rows.push_back(added);
    const levels::LevelTable longer(rows);
    EXPECT_EQ(longer.count(), 16);
    EXPECT_EQ(longer.rulesFor(16).objective, "Park beside the new store.");
    EXPECT_TRUE(longer.showsFollowCamera(16));
    EXPECT_EQ(&longer.rulesFor(17), &levels::freeDrive());
}

}  // namespace
