// A level after the game's own comes from the level data file alone: its play is read into the
// level table, and a play that is incomplete or wrong is one line naming the field and the level.
#include "content/GameLevels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/SiteData.h"
#include "core/LevelTable.h"

namespace {

// Builds level data as JSON text, feeds it to parseSiteData, and checks either the exact error or
// the level table that levelTableFor makes from the result. The text is assembled in layers: one
// level object here, a play and its site fields added by withPlay, and the whole document with
// terrain and fifteen plain levels by file. Fragments are pasted in unparsed, so each one that
// extends a level must begin with its own comma. The tests cover rejected plays, a play that adds
// level 16, and a play that replaces the row of level 1.
std::string level(int number, const std::string& more = {}) {
    return R"({"number":)" + std::to_string(number) +
           R"(,"origin":[0,0,0],"start":{"position":[0,0,0]},"checkpoints":[[0,0,1],[0,0,2]])" +
           more + "}";
}

constexpr const char* kParking = R"(,"parking":{"position":[0,0,9],"size":[4,2,7]})";
// Has the same parking as kParking plus the two spots a digging level needs, so a digging case
// built on it can fail only for the fault it is about.
constexpr const char* kDigging =
    R"(,"dumperStart":{"position":[3,0,0]},"digSpot":[0,0,4],"parking":{"position":[0,0,9],"size":[4,2,7]})";

// The game's own levels, then `extra` as the level after them (none when empty).
std::string file(const std::string& extra, const std::string& first = {}) {
    // `first` stands in for level 1 when given, so it must be a whole level object. `extra` may
    // hold several levels already joined by commas.
    std::string levels = "[";
    for (int i = 1; i <= 15; ++i)
        levels += (i > 1 ? "," : "") + (i == 1 && !first.empty() ? first : level(i));
    // The comma is added only together with a level, since a trailing comma would make the array
    // invalid JSON.
    if (!extra.empty()) levels += "," + extra;
    return R"({"terrain":{"resolution":129,"size":[100,20,100],"corner":[-50,-5,-50]},"levels":)" +
           levels + "]}";
}

// `play` is raw JSON rather than an object's fields, which lets a case pass a bare string where an
// object is expected.
std::string withPlay(const std::string& play, const char* site = kParking, int number = 16) {
    return level(number, std::string(site) + R"(,"play":)" + play);
}

TEST(LevelPlay, AnIncompleteOrWrongPlayNamesTheFieldAndTheLevel) {
    struct Case {
        std::string extra;
        std::string error;
    };
    // The index counts from zero: levels 1 to 15 fill entries 0 to 14, so the added level is entry
    // 15 even when its number is 16 or, wrongly, 17.
    const std::string at = "levels.json: levels[15].play";
    // Inside the raw strings a backslash and n stay two characters; it is the JSON escape that
    // puts a line break into the objective.
    const Case cases[] = {
        {level(16, kParking),
         at + ": missing (level 16 is not one of the game's own, so the file says what it asks)"},
        {withPlay(R"({"objective":"Park it.","vehicle":"dumper","colour":"red"})"),
         at + ".colour: unknown field (a play has objective, vehicle, load and dig)"},
        {withPlay(R"({"objective":"Park it.","vehicle":"tractor"})"),
         at + ".vehicle: expected one of dumper, excavator"},
        {withPlay(R"({"vehicle":"dumper"})"), at + ".objective: missing"},
        {withPlay(R"({"objective":"Park\nit.","vehicle":"dumper"})"),
         at + ".objective: expected a line of text of at most 200 bytes"},
        {withPlay(R"({"objective":"","vehicle":"dumper"})"),
         at + ".objective: expected a line of text of at most 200 bytes"},
        {withPlay(R"({"objective":"Haul.","vehicle":"excavator","load":"sand"})"),
         at + ".load: only the dumper carries a load"},
        {withPlay(R"({"objective":"Haul.","vehicle":"dumper","load":"gravel"})"),
         at + ".load: expected one of sand, pipes, stones"},
        {withPlay(R"({"objective":"Dig.","vehicle":"dumper","dig":true})", kDigging),
         at + ".dig: only the excavator digs"},
        {withPlay(R"({"objective":"Dig.","vehicle":"excavator","dig":"yes"})", kDigging),
         at + ".dig: expected true or false"},
        {withPlay(R"({"objective":"Dig.","vehicle":"excavator","dig":true})"),
         at + ".dig: a digging level needs dumperStart and digSpot"},
        {withPlay(R"({"objective":"Park it.","vehicle":"dumper"})", ""),
         at + ": a level driven to its parking zone needs parking"},
        {withPlay(R"("park")"), at + ": expected an object"},
        {level(17, kParking),
         "levels.json: levels[15].number: expected 16 (levels are listed in order)"},
    };
    for (const Case& c : cases) {
        SiteDataResult r = parseSiteData(file(c.extra), "levels.json");
        EXPECT_EQ(r.error, c.error) << c.extra;
        // A refused file yields no levels at all, not even the fifteen good ones before the bad
        // entry.
        EXPECT_TRUE(r.data.levels.empty());
    }
    std::string tooMany;
    // Numbers 16 to 100 add 85 levels to the 15 plain ones, making 100, one over the limit. Each
    // has a valid play and the right number, so only the count is wrong.
    for (int n = 16; n <= 100; ++n)
        tooMany += (n > 16 ? "," : "") +
                   withPlay(R"({"objective":"Park.","vehicle":"dumper"})", kParking, n);
    EXPECT_EQ(parseSiteData(file(tooMany), "levels.json").error,
              "levels.json: levels: at most 99 levels");
}

TEST(LevelPlay, ItsPlayBecomesItsRowOfTheLevelTable) {
    struct Case {
        std::string play;
        const char* site;
        levels::Vehicle vehicle;
        levels::Load load;
        levels::WaitingDumper dig;
        bool minimap;
        // Empty means the row's cut scene has no machine.
        std::optional<levels::Machine> parked;
        int dumperTasks, excavatorTasks;
    };
    using levels::Load;
    using levels::Machine;
    using levels::Vehicle;
    using levels::WaitingDumper;
    const Case cases[] = {
        {R"({"objective":"Park it.","vehicle":"dumper"})", kParking, Vehicle::Dumper, Load::None,
         WaitingDumper::None, true, Machine::Dumper, 1, 0},
        {R"({"objective":"Park it.","vehicle":"excavator"})", kParking, Vehicle::Excavator,
         Load::None, WaitingDumper::None, true, Machine::Excavator, 0, 1},
        {R"({"objective":"Pipes.","vehicle":"dumper","load":"pipes"})", kParking, Vehicle::Dumper,
         Load::Pipes, WaitingDumper::None, true, Machine::Dumper, 1, 0},
        // Sand is tipped out at the drop site after parking: no parking scene, two tasks.
        {R"({"objective":"Sand.","vehicle":"dumper","load":"sand"})", kParking, Vehicle::Dumper,
         Load::Sand, WaitingDumper::None, true, std::nullopt, 2, 0},
        {R"({"objective":"Dig.","vehicle":"excavator","dig":true})", kDigging, Vehicle::Excavator,
         Load::None, WaitingDumper::FrozenAtOnce, false, std::nullopt, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.play);
        SiteDataResult r = parseSiteData(file(withPlay(c.play, c.site)), "levels.json");
        ASSERT_TRUE(r.ok()) << r.error;
        const levels::LevelTable table = levelTableFor(r.data);
        // Checked fatally because the next line dereferences what find returns for 16.
        ASSERT_TRUE(table.isLevel(16));
        const levels::LevelRules& row = *table.find(16);
        EXPECT_EQ(row.vehicle, c.vehicle);
        EXPECT_EQ(row.load, c.load);
        EXPECT_EQ(row.dig, c.dig);
        EXPECT_EQ(row.minimap, c.minimap);
        EXPECT_EQ(row.cutScene.machine, c.parked);
        EXPECT_EQ(row.dumperTasks, c.dumperTasks);
        EXPECT_EQ(row.excavatorTasks, c.excavatorTasks);
        EXPECT_TRUE(row.hidesSteering);
        // A level from the file has no extra machine, unlike level 13 below, whose built-in row
        // has one.
        EXPECT_FALSE(row.extra.has_value());
        // The game's own levels keep their rows.
        EXPECT_EQ(table.find(3)->objective, levels::builtInLevels().find(3)->objective);
        EXPECT_EQ(table.find(13)->extra->machine, Machine::Mixer);
        // One added level extends the table by exactly one number.
        EXPECT_FALSE(table.isLevel(17));
    }
}

TEST(LevelPlay, APlayOnOneOfTheGamesOwnLevelsReplacesItsRow) {
    SiteDataResult r = parseSiteData(
        file(
            "",
            level(
                1,
                std::string(kParking) +
                    R"(,"play":{"objective":"Bring the pipes.","vehicle":"dumper","load":"pipes"})")),
        "levels.json");
    ASSERT_TRUE(r.ok()) << r.error;
    const levels::LevelTable table = levelTableFor(r.data);
    // With no extra level the count stays at 15, so the play took over row 1 rather than adding a
    // row.
    EXPECT_EQ(table.count(), 15);
    EXPECT_EQ(table.find(1)->objective, "Bring the pipes.");
    // The load named in the play reaches the cut scene too, not just the objective.
    EXPECT_EQ(table.find(1)->cutScene.load, levels::Load::Pipes);
    EXPECT_EQ(table.find(2)->objective, levels::builtInLevels().find(2)->objective);
}

}  // namespace
