// The shipped level data loads whole; a malformed file names the entry and what is wrong.
#include "content/SiteData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "content/SiteTerrain.h"
#include "content/SoundBank.h"

namespace {

// Walks the shipped levels by number and holds each kind to the parts it is played with. Levels 3,
// 7 and 12 are excused from the route checks; a level added or renumbered needs the number tests
// in this loop changed with it.
TEST(SiteData, ShippedFileHasEveryLevelWithARouteAndItsZones) {
    auto r = loadSiteData(defaultSiteDataPath());
    ASSERT_TRUE(r.ok()) << r.error;
    // An assertion that stops the test, because the lines after the loop read levels[11] without
    // checking the size.
    ASSERT_EQ(r.data.levels.size(), 15u);
    int withWater = 0;
    for (const auto& l : r.data.levels) {
        SCOPED_TRACE(l.number);
        bool digging = l.number == 3 || l.number == 7;
        bool stones = l.number == 12;
        if (!digging && !stones) {
            EXPECT_GE(l.checkpoints.size(), 2u) << "drive levels have a real route";
            EXPECT_TRUE(l.parking.has_value());
        }
        if (digging) {
            EXPECT_TRUE(l.dumperStart.has_value());
            EXPECT_TRUE(l.digSpot.has_value());
        }
        // Levels 11, 13, 14 and 15 must place an extra vehicle; 12 is passed over here and is
        // checked for its stones after the loop.
        if (l.number == 11 || l.number >= 13) {
            EXPECT_TRUE(l.extraVehicle.has_value());
        }
        withWater += l.water.empty() ? 0 : 1;
        EXPECT_TRUE(l.budget.has_value()) << "every level states its budget";
        EXPECT_TRUE(l.par.has_value()) << "every level states its par time";
    }
    EXPECT_GE(withWater, 3);
    // Index 11 is level number 12, the one the loop calls the stones level, since numbers count
    // from 1 and indices from 0.
    EXPECT_TRUE(r.data.levels[11].stoneZone.has_value());
    EXPECT_FALSE(r.data.levels[11].stones.empty());
}

// One row of the shape and look tables: a label for failure messages, the JSON fragment to splice
// into the first level, and the whole error line expected back. The fields point at string
// literals, so nothing here owns or frees memory.
struct BadCase {
    const char* what;
    const char* text;
    const char* error;
};

// Builds a JSON list of levels numbered from 1 to count. When first is given, it stands in for
// level 1 word for word, so a case can put one broken entry among good ones: validLevels(2, "{}")
// gives a list holding {} and then a sound level 2. A null first means that level 1 is a stock one
// too.
std::string validLevels(int count, const char* first = nullptr) {
    std::string s = "[";
    for (int i = 1; i <= count; ++i) {
        if (i > 1) s += ",";
        if (i == 1 && first) {
            s += first;
            continue;
        }
        // The stock level carries just a number, an origin, a start and two checkpoints. Tests
        // below rely on it leaving out flatRadius, budget and look to see what an unstated entry
        // becomes.
        s += R"({"number":)" + std::to_string(i) +
             R"(,"origin":[0,0,0],"start":{"position":[0,0,0]},"checkpoints":[[0,0,1],[0,0,2]]})";
    }
    return s + "]";
}

// Wraps a level list in a terrain that loads. Its heights run from -5 to -5 + 20 = 15 m, and the
// shape cases further down are written against those two limits, so changing the size or corner
// here changes which of them are refused.
std::string withLevels(const std::string& levels) {
    return R"({"terrain":{"resolution":129,"size":[100,20,100],"corner":[-50,-5,-50]},"levels":)" +
           levels + "}";
}

// Compares whole error lines, so the table also fixes which fault is named when an entry has
// several. {"number":2} lacks an origin and a start as well, yet the number is what gets reported;
// likewise the two-element origin is named ahead of the empty checkpoint list beside it.
TEST(SiteData, MalformedFilesGiveOneLineNamingTheEntry) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"{\n\"terrain\": {,\n}", "levels.json:2: not valid JSON"},
        {withLevels(validLevels(14)), "levels.json: levels: expected a list of the 15 levels"},
        {withLevels(validLevels(15, R"({"number":2})")),
         "levels.json: levels[0].number: expected 1 (levels are listed in order)"},
        {withLevels(validLevels(
             15, R"({"number":1,"origin":[0,0],"start":{"position":[0,0,0]},"checkpoints":[]})")),
         "levels.json: levels[0].origin: expected [x, y, z]"},
        {withLevels(validLevels(
             15, R"({"number":1,"origin":[0,0,0],"start":{"position":[0,0,0]},"checkpoints":[]})")),
         "levels.json: levels[0].checkpoints: needs at least one checkpoint"},
        {withLevels(validLevels(15, R"({"number":1,"origin":[0,0,0],"checkpoints":[[0,0,0]]})")),
         "levels.json: levels[0].start: missing"},
        {withLevels(validLevels(
             15,
             R"({"number":1,"origin":[0,0,0],"start":{"position":[0,0,0]},"checkpoints":[[0,0,0]],"parking":{"position":[0,0,0],"size":[0,1,1]}})")),
         "levels.json: levels[0].parking.size: sizes must be positive"},
        {R"({"terrain":{"resolution":100,"size":[1,1,1],"corner":[0,0,0]},"levels":[]})",
         "levels.json: terrain.resolution: expected 2^n + 1 between 33 and 4097"},
        {R"({"levels":[]})", "levels.json: terrain: missing"},
    };
    // A refused text must give back no levels at all, so a caller cannot go on with the part that
    // was read before the fault.
    for (const auto& c : cases) {
        auto r = parseSiteData(c.text, "levels.json");
        EXPECT_EQ(r.error, c.error) << c.text;
        EXPECT_TRUE(r.data.levels.empty());
    }
    // The control for the table: with nothing altered the same 15 levels load, so the errors above
    // come from what each case changed and not from the stock text.
    EXPECT_TRUE(parseSiteData(withLevels(validLevels(15)), "levels.json").ok());
}

// Values a damaged or hostile file may hold: numbers no double holds, seeds beyond 32 bits,
// lists long enough to stall the scene. Each is one line naming the entry, never an abort.
TEST(SiteData, OutOfRangeValuesAndOverlongListsAreRefusedByEntry) {
    // Makes a file whose first level has the given checkpoints. Whatever is passed as extra
    // follows them directly, so it must bring its own leading comma. The c_str() of the temporary
    // string is good here because validLevels copies it before the full expression ends.
    auto firstLevel = [](const std::string& checkpoints, const std::string& extra = {}) {
        return withLevels(
            validLevels(15, (R"({"number":1,"origin":[0,0,0],"start":{"position":[0,0,0],"yaw":0},)"
                             R"("checkpoints":)" +
                             checkpoints + extra + "}")
                                .c_str()));
    };
    // Lists n points spaced 1 m apart along x; points(2) is [[0,0,0],[1,0,0]]. It serves for
    // checkpoints and for stones, which are written alike.
    auto points = [](std::size_t n) {
        std::string s = "[";
        for (std::size_t i = 0; i < n; ++i) s += (i ? ",[" : "[") + std::to_string(i) + ",0,0]";
        return s + "]";
    };
    // Adds one entry to an otherwise sound terrain. The comma before it is already in the text, so
    // unlike the extra of firstLevel the entry is passed without one.
    auto terrainWith = [](const std::string& entry) {
        return R"({"terrain":{"resolution":129,"size":[100,20,100],"corner":[-50,-5,-50],)" +
               entry + R"(},"levels":)" + validLevels(15) + "}";
    };
    struct Case {
        std::string text;
        std::string error;
    };
    // Limits are probed one step past the edge: 1001 points, 501 props, 101 zones, a 61 m side,
    // and a seed of 2^32. The numbers 1e999 and 1E400 are beyond a double, whose largest value is
    // about 1.8e308. In the raw strings "tower\nblock" holds a JSON escape, which becomes a real
    // newline byte when parsed; the message must show it as \x0a so that the error stays on one
    // line.
    const Case cases[] = {
        {terrainWith(R"("relief":1e999)"), "levels.json: terrain.relief: number out of range"},
        {terrainWith(R"("relief":-1e999)"), "levels.json: terrain.relief: number out of range"},
        {firstLevel("[[0,0,1],[0,0,1e999]]"),
         "levels.json: levels[0].checkpoints[1][2]: number out of range"},
        {withLevels(validLevels(
             15,
             R"({"number":1,"origin":[0,0,0],"start":{"position":[0,0,0],"yaw":1E400},"checkpoints":[[0,0,0]]})")),
         "levels.json: levels[0].start.yaw: number out of range"},
        {"1e999", "levels.json: (top): number out of range"},
        {terrainWith(R"("seed":4294967296)"),
         "levels.json: terrain.seed: expected a whole number from 0 to 4294967295"},
        {terrainWith(R"("seed":-1)"),
         "levels.json: terrain.seed: expected a whole number from 0 to 4294967295"},
        {firstLevel(points(1001)), "levels.json: levels[0].checkpoints: at most 1000 checkpoints"},
        {firstLevel("[[0,0,0]]", R"(,"props":{})"),
         "levels.json: levels[0].props: expected a list of props"},
        {firstLevel("[[0,0,0]]", R"(,"props":[{"position":[0,0,0]}])"),
         "levels.json: levels[0].props[0].kind: missing"},
        {firstLevel("[[0,0,0]]", R"(,"props":[{"kind":3,"position":[0,0,0]}])"),
         "levels.json: levels[0].props[0].kind: expected the name of a kind"},
        {firstLevel("[[0,0,0]]", R"(,"props":[{"kind":"cone"},{"kind":"tower\nblock"}])"),
         "levels.json: levels[0].props[0].position: missing"},
        {firstLevel(
             "[[0,0,0]]",
             R"(,"props":[{"kind":"cone","position":[0,0,0]},{"kind":"tower\nblock","position":[0,0,0]}])"),
         "levels.json: levels[0].props[1].kind: unknown kind \"tower\\x0ablock\""},
        // A huge name is cut in the message.
        {firstLevel("[[0,0,0]]", R"(,"props":[{"kind":")" + std::string(1000, 'k') +
                                     R"(","position":[0,0,0]}])"),
         "levels.json: levels[0].props[0].kind: unknown kind \"" + std::string(256, 'k') +
             "...\" (1000 bytes)"},
        {firstLevel("[[0,0,0]]",
                    R"(,"props":[{"kind":"site hut","position":[0,0,0],"size":[1,-1,1]}])"),
         "levels.json: levels[0].props[0].size: sizes must be positive"},
        {firstLevel("[[0,0,0]]",
                    R"(,"props":[{"kind":"crane","position":[0,0,0],"size":[3,61,3]}])"),
         "levels.json: levels[0].props[0].size: at most 60 m on a side"},
        {firstLevel("[[0,0,0]]", R"(,"props":[{"kind":"rock","position":[0,0,0],"yaw":1e999}])"),
         "levels.json: levels[0].props[0].yaw: number out of range"},
        {firstLevel(
             "[[0,0,0]]", R"(,"props":[)" +
                              [] {
                                  std::string z;
                                  // 501 cones, one more than allowed. The comma goes before each
                                  // item but the first, as JSON permits none after the last; each
                                  // cone is valid in itself, so the count is the sole fault.
                                  for (int i = 0; i < 501; ++i)
                                      z += std::string(i ? "," : "") +
                                           R"({"kind":"cone","position":[0,0,0]})";
                                  return z;
                              }() +
                              "]"),
         "levels.json: levels[0].props: at most 500 props"},
        {firstLevel("[[0,0,0]]", R"(,"stones":)" + points(1001)),
         "levels.json: levels[0].stones: at most 1000 stones"},
        {firstLevel(
             "[[0,0,0]]", R"(,"water":[)" +
                              [] {
                                  std::string z;
                                  // 101 valid zones against a limit of 100, joined in the same way
                                  // as the cones above.
                                  for (int i = 0; i < 101; ++i)
                                      z += std::string(i ? "," : "") +
                                           R"({"position":[0,0,0],"size":[1,1,1]})";
                                  return z;
                              }() +
                              "]"),
         "levels.json: levels[0].water: at most 100 zones"},
    };
    // Some of these texts hold a thousand entries, so a failure prints just the first 200
    // characters, enough to recognise the case.
    for (const auto& c : cases) {
        auto r = parseSiteData(c.text, "levels.json");
        EXPECT_EQ(r.error, c.error) << c.text.substr(0, 200);
        EXPECT_TRUE(r.data.levels.empty());
    }
    // The largest values and lists that are allowed still load.
    auto top = parseSiteData(terrainWith(R"("seed":4294967295)"), "levels.json");
    ASSERT_TRUE(top.ok()) << top.error;
    EXPECT_EQ(top.data.terrain.seed, 4294967295u);
    auto longest = parseSiteData(firstLevel(points(1000)), "levels.json");
    ASSERT_TRUE(longest.ok()) << longest.error;
    // The accepting side of the limit: 1000 checkpoints load where 1001 were refused in the table,
    // so an off-by-one in either direction shows.
    EXPECT_EQ(longest.data.levels[0].checkpoints.size(), 1000u);
}

// A prop names its kind as the level data's reference writes it; a missing size is the kind's.
TEST(SiteData, PropsReadTheirKindPoseAndSize) {
    // The two props leave out different things: the hut gives a yaw but no size, the pipe stack a
    // size but no yaw. The hut's size must therefore come from defaultPropSize, while the pipe
    // stack's own must not be overwritten by it.
    const std::string level =
        R"({"number":1,"origin":[0,0,0],"start":{"position":[0,0,0]},"checkpoints":[[0,0,0]],)"
        R"("props":[{"kind":"site hut","position":[1,0,2],"yaw":90},)"
        R"({"kind":"pipe stack","position":[3,0,4],"size":[8,1.5,3]}]})";
    auto r = parseSiteData(withLevels(validLevels(15, level.c_str())), "levels.json");
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& props = r.data.levels[0].props;
    // Stops the test on a wrong count, since both props are indexed below.
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(props[0].kind, PropKind::SiteHut);
    EXPECT_EQ(props[0].yaw, 90);
    EXPECT_EQ(props[0].size, defaultPropSize(PropKind::SiteHut));
    EXPECT_EQ(props[1].kind, PropKind::PipeStack);
    EXPECT_EQ(props[1].position, (gw::Vec3{3, 0, 4}));
    EXPECT_EQ(props[1].size, (gw::Vec3{8, 1.5f, 3}));
    // Every kind's name reads back as that kind.
    for (PropKind k : {PropKind::Fence, PropKind::Cone, PropKind::Barrier, PropKind::Container,
                       PropKind::SiteHut, PropKind::PipeStack, PropKind::Pallet, PropKind::SandPile,
                       PropKind::GravelPile, PropKind::Crane, PropKind::LightMast, PropKind::Sign,
                       PropKind::Tree, PropKind::Rock})
        EXPECT_EQ(propKindFromName(propKindName(k)), k) << propKindName(k);
}

// The shapes of the ground: each kind reads back, and a bad entry is one line naming it. The
// terrain of these cases spans 5 m below the site's ground to 15 m above it.
TEST(SiteData, ShapesReadBackAndBadOnesNameTheEntry) {
    // Puts the shapes text in unquoted and unchecked, so a case may pass something that is no
    // list, such as {}. The extra text follows the shapes inside the same level and needs its own
    // leading comma.
    auto withShapes = [](const std::string& shapes, const std::string& extra = {}) {
        const std::string level =
            R"({"number":1,"origin":[0,0,0],"start":{"position":[0,0,0]},"checkpoints":[[0,0,0]],)"
            R"("shapes":)" +
            shapes + extra + "}";
        return withLevels(validLevels(15, level.c_str()));
    };
    // The accepted shapes stay inside each limit tested below: the pit's floor at -4 is above the
    // terrain's -5, the ramp falls 4 m over 20 m, which is 1 in 5 against the steepest allowed 1
    // in 4, and it ends at -4, again above the floor.
    auto good = parseSiteData(
        withShapes(R"([{"kind":"pit","position":[1,-4,2],"width":20,"length":10,"yaw":15},)"
                   R"({"kind":"ramp","position":[0,0,-10],"width":6,"length":20,"rise":-4,)"
                   R"("side":3},{"kind":"embankment","position":[5,2,5],"width":4,"length":30}])",
                   R"(,"flatRadius":40)"),
        "levels.json");
    ASSERT_TRUE(good.ok()) << good.error;
    const LevelSite& l = good.data.levels[0];
    ASSERT_EQ(l.shapes.size(), 3u);
    EXPECT_EQ(l.shapes[0].kind, ShapeKind::Pit);
    EXPECT_EQ(l.shapes[0].position, (gw::Vec3{1, -4, 2}));
    EXPECT_EQ(l.shapes[0].yaw, 15);
    EXPECT_EQ(l.shapes[1].kind, ShapeKind::Ramp);
    EXPECT_EQ(l.shapes[1].rise, -4);
    EXPECT_EQ(l.shapes[1].side, 3);
    EXPECT_EQ(l.shapes[2].kind, ShapeKind::Embankment);
    EXPECT_EQ(l.flatRadius, 40.0f);
    // A level that states no radius keeps an empty value rather than a copy of the terrain's, so
    // the choice between the two is left to the height code.
    EXPECT_FALSE(good.data.levels[1].flatRadius.has_value());
    for (ShapeKind k : {ShapeKind::Pit, ShapeKind::Embankment, ShapeKind::Ramp})
        EXPECT_EQ(shapeKindFromName(shapeKindName(k)), k) << shapeKindName(k);

    // Each row breaks one rule and keeps the others, so the message is unambiguous. A rise of 2.5
    // over 8 m is 0.3125, steeper than 0.25. The ramp falling 6 m over 40 m is a gentle 0.15, so
    // it passes the slope rule and is refused for reaching -6, under the floor at -5. Heights of
    // -6 and 16 sit 1 m outside the range of -5 to 15.
    const BadCase cases[] = {
        {"not a list", R"({})", "levels.json: levels[0].shapes: expected a list of shapes"},
        {"no kind", R"([{"position":[0,0,0],"width":1,"length":1}])",
         "levels.json: levels[0].shapes[0].kind: missing"},
        {"an unknown kind", R"([{"kind":"volcano","position":[0,0,0],"width":1,"length":1}])",
         "levels.json: levels[0].shapes[0].kind: unknown kind \"volcano\""},
        {"no width", R"([{"kind":"pit","position":[0,-1,0],"length":1}])",
         "levels.json: levels[0].shapes[0].width: missing"},
        {"a length of 0", R"([{"kind":"pit","position":[0,-1,0],"width":1,"length":0}])",
         "levels.json: levels[0].shapes[0].length: must be positive"},
        {"wider than a site", R"([{"kind":"pit","position":[0,-1,0],"width":501,"length":1}])",
         "levels.json: levels[0].shapes[0].width: at most 500 m"},
        {"a side of -1",
         R"([{"kind":"embankment","position":[0,1,0],"width":1,"length":1,"side":-1}])",
         "levels.json: levels[0].shapes[0].side: must be positive"},
        {"below the floor", R"([{"kind":"pit","position":[0,-6,0],"width":1,"length":1}])",
         "levels.json: levels[0].shapes[0].position[1]: below the terrain's floor"},
        {"above the top", R"([{"kind":"embankment","position":[0,16,0],"width":1,"length":1}])",
         "levels.json: levels[0].shapes[0].position[1]: above the terrain's top"},
        {"a ramp with no rise", R"([{"kind":"ramp","position":[0,0,0],"width":1,"length":8}])",
         "levels.json: levels[0].shapes[0].rise: missing"},
        {"a ramp too steep",
         R"([{"kind":"ramp","position":[0,0,0],"width":1,"length":8,"rise":2.5}])",
         "levels.json: levels[0].shapes[0].rise: too steep to drive (at most 1 m in 4 of its "
         "length)"},
        {"a ramp down through the floor",
         R"([{"kind":"ramp","position":[0,0,0],"width":1,"length":40,"rise":-6}])",
         "levels.json: levels[0].shapes[0].rise: below the terrain's floor"},
        {"a pit that rises",
         R"([{"kind":"pit","position":[0,-1,0],"width":1,"length":1,"rise":1}])",
         "levels.json: levels[0].shapes[0].rise: only a ramp rises"},
    };
    for (const BadCase& c : cases) {
        auto r = parseSiteData(withShapes(c.text), "levels.json");
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_TRUE(r.data.levels.empty()) << c.what;
    }
    auto r = parseSiteData(withShapes("[]", R"(,"flatRadius":-1)"), "levels.json");
    EXPECT_EQ(r.error, "levels.json: levels[0].flatRadius: must not be negative");
    // Both fields share one rule and one message, so six texts are tried: two fields times three
    // values. 0 and 3601 lie just outside the allowed range, and the next check shows that 3600
    // itself is accepted.
    for (const char* field : {"budget", "par"})
        for (const char* seconds : {"0", "3601", "-5"}) {
            r = parseSiteData(withShapes("[]", std::string(",\"") + field + "\":" + seconds),
                              "levels.json");
            EXPECT_EQ(r.error, std::string("levels.json: levels[0].") + field +
                                   ": expected seconds above 0, at most 3600");
        }
    r = parseSiteData(withShapes("[]", R"(,"budget":3600)"), "levels.json");
    EXPECT_TRUE(r.ok()) << r.error;
    r = parseSiteData(withShapes("[]", R"(,"budget":95.5)"), "levels.json");
    ASSERT_TRUE(r.ok()) << r.error;
    // 95.5 has an exact binary form, so plain equality is enough here and no tolerance is needed.
    EXPECT_EQ(r.data.levels[0].budget, 95.5f);
    EXPECT_FALSE(r.data.levels[1].budget.has_value());
}

// A level's look: its time of day, soil and skyline read back by name; a missing one keeps its
// default, an unknown name is one line listing the names there are.
TEST(SiteData, LooksReadByNameAndBadOnesListTheChoices) {
    // The look text is spliced in as it stands, which lets a case pass a bare string where an
    // object belongs.
    auto withLook = [](const std::string& look) {
        const std::string level =
            R"({"number":1,"origin":[0,0,0],"start":{"position":[0,0,0]},"checkpoints":[[0,0,0]],)"
            R"("look":)" +
            look + "}";
        return withLevels(validLevels(15, level.c_str()));
    };
    auto good = parseSiteData(withLook(R"({"time":"afternoon","soil":"clay","skyline":"town"})"),
                              "levels.json");
    ASSERT_TRUE(good.ok()) << good.error;
    EXPECT_EQ(good.data.levels[0].look,
              (SiteLook{TimeOfDay::Afternoon, Soil::Clay, Skyline::Town}));
    // Level 2 is a stock entry without a look, so it must equal a default-constructed SiteLook.
    // The partial look below shows what that default holds: noon and trees remain when just the
    // soil is named.
    EXPECT_EQ(good.data.levels[1].look, SiteLook{});
    auto partial = parseSiteData(withLook(R"({"soil":"chalk"})"), "levels.json");
    ASSERT_TRUE(partial.ok()) << partial.error;
    EXPECT_EQ(partial.data.levels[0].look,
              (SiteLook{TimeOfDay::Noon, Soil::Chalk, Skyline::Trees}));

    // A soil given as a number draws the same message as an unknown name would: the choices are
    // listed, and a number is not taken as an index into them.
    const BadCase cases[] = {
        {"not an object", R"("dusk")", "levels.json: levels[0].look: expected an object"},
        {"an unknown time", R"({"time":"dusk"})",
         "levels.json: levels[0].look.time: expected one of morning, noon, afternoon, overcast"},
        {"a soil by number", R"({"soil":2})",
         "levels.json: levels[0].look.soil: expected one of packed earth, clay, sandy, chalk"},
        {"an unknown skyline", R"({"skyline":"sea"})",
         "levels.json: levels[0].look.skyline: expected one of trees, hills, town"},
    };
    for (const BadCase& c : cases) {
        auto r = parseSiteData(withLook(c.text), "levels.json");
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_TRUE(r.data.levels.empty()) << c.what;
    }
}

// Only a regular file of a bounded size is read: a folder, a device or a pipe is named for what
// it is instead of being read as JSON (or read without end).
TEST(SiteData, OnlyARegularFileOfBoundedSizeIsRead) {
    // The process id in the folder's name keeps two runs of the tests at the same time from
    // writing to, or deleting, each other's files.
    const std::string dir = testing::TempDir() + "/gw-sitedata-" + std::to_string(::getpid());
    // Makes a folder that is itself called levels.json, so the refusal must come from what the
    // path is and not from how it is spelled.
    std::filesystem::create_directories(dir + "/levels.json");
    EXPECT_EQ(loadSiteData(dir + "/levels.json").error, dir + "/levels.json: is a directory");
    EXPECT_EQ(loadSiteData("/dev/zero").error, "/dev/zero: is not a regular file");
    const std::string big = dir + "/big.json";
    {
        // The inner block closes the stream before the file is loaded. Without it some bytes could
        // still be in the stream's buffer, and the file on disk could measure under the limit.
        std::ofstream out(big, std::ios::binary);
        // 4 MiB is 4194304 bytes; one more makes this the smallest file that is too large.
        out << std::string(4 * 1024 * 1024 + 1, ' ');
    }
    EXPECT_EQ(loadSiteData(big).error, big + ": is larger than 4 MiB");
    // The checks above are EXPECTs, which carry on after a failure, so the folder is still removed
    // when one of them fails.
    std::filesystem::remove_all(dir);
}

// The heights as first written: the distance to the site from every cell, the hills, then every
// shape over every cell. The generator takes short cuts and must still give exactly these.
std::vector<float> referenceHeights(const TerrainSpec& t, const LevelSite& site) {
    // Row after row, resolution squared values, each a fraction of the terrain's height: 0 is its
    // floor and 1 its top. base is the fraction at which the site's flat ground lies, and amp
    // turns the relief from metres into the same unit.
    std::vector<float> h(static_cast<std::size_t>(t.resolution) * t.resolution, 0);
    const float base = flatGroundFraction(t);
    const float amp = t.relief / t.size.y;
    // The seed acts by shifting the phase of the waves, and just its last three decimal digits
    // count: seeds 7 and 1007 both give 2.59 and so the same hills.
    const float ph = static_cast<float>(t.seed % 1000) * 0.37f;
    const gw::Vec3 corner = site.origin + t.corner;
    // The site's own radius wins when it is stated, even at 0, because the test is on whether a
    // value is present and not on its size.
    const float radius = site.flatRadius ? *site.flatRadius : t.flatRadius;
    for (int row = 0; row < t.resolution; ++row)
        for (int col = 0; col < t.resolution; ++col) {
            // Samples lie on both edges, so there is one step fewer than there are samples: 128 m
            // at a resolution of 129 gives 1 m steps. Dividing by the resolution itself would
            // shift the far rows.
            float x = corner.x + col * (t.size.x / (t.resolution - 1)),
                  z = corner.z + row * (t.size.z / (t.resolution - 1));
            // Two frames are in use: the hills below take world x and z, while the distance to the
            // site and the shapes take dx and dz, measured from the site's origin.
            float dx = x - site.origin.x, dz = z - site.origin.z;
            // The share of the hills: 0 within the radius, then rising evenly to 1 over the next
            // 30 m. With a radius of 40, a point 55 m out gets (55 - 40) / 30 = 0.5.
            float w = std::clamp((std::sqrt(dx * dx + dz * dz) - radius) / 30.0f, 0.0f, 1.0f);
            float hills = std::sin(x / 23.0f + ph) * std::cos(z / 29.0f - ph) +
                          0.5f * std::sin((x + z) / 11.0f);
            float v = w == 0 ? base : base + amp * w * hills;
            // Shapes apply in list order, each working on the height the one before it left, so
            // reordering the list can change the ground. A height goes in as metres above the flat
            // ground and comes back as a fraction: with 40 m of height and a base of 0.25, a v of
            // 0.35 goes in as 4 m. The clamp after each shape keeps the value storable, and the
            // next shape sees the clamped one.
            for (const SiteShape& s : site.shapes)
                v = std::clamp(base + shapedHeight(s, dx, dz, (v - base) * t.size.y) / t.size.y,
                               0.0f, 1.0f);
            h[static_cast<std::size_t>(row) * t.resolution + col] = v;
        }
    return h;
}

// Runs the generator and referenceHeights on the same input and demands identical bits. Each case
// aims at a place where skipping work could go wrong: almost no flat ground, flat ground
// everywhere, a huge radius, or shapes that cut into each other and over the edge.
TEST(SiteTerrain, HeightsAreExactlyThoseOfTheSiteAndItsShapes) {
    auto r = loadSiteData(defaultSiteDataPath());
    ASSERT_TRUE(r.ok()) << r.error;
    SiteShape pit;
    pit.kind = ShapeKind::Pit;
    pit.position = {30, -6, 10};
    pit.width = 40;
    pit.length = 25;
    pit.yaw = 30;
    SiteShape ramp;
    ramp.kind = ShapeKind::Ramp;
    ramp.position = {30, 0, -20};
    ramp.length = 30;
    ramp.width = 7;
    // From height 0 down by 6 m reaches the level of the pit's floor at -6, and the shared yaw of
    // 30 lines the ramp up with the pit.
    ramp.rise = -6;
    ramp.yaw = 30;
    ramp.side = 4;
    SiteShape bank;
    bank.kind = ShapeKind::Embankment;
    bank.position = {-200, 25, 200};  // over the terrain's edge and clamped at its top
    bank.width = 90;
    bank.length = 90;
    struct Case {
        const char* what;
        int level;
        // Alters copies of the shipped terrain and level made afresh for each case, so no change
        // leaks into the next one.
        std::function<void(TerrainSpec&, LevelSite&)> change;
    };
    const std::vector<Case> cases = {
        {"the first level's site", 1, [](TerrainSpec&, LevelSite&) {}},
        {"the last level's site", 15, [](TerrainSpec&, LevelSite&) {}},
        {"a small flat radius", 4, [](TerrainSpec&, LevelSite& l) { l.flatRadius = 3; }},
        {"a radius wider than the terrain", 6,
         [](TerrainSpec&, LevelSite& l) { l.flatRadius = 400; }},
        {"a radius too large to add metres to", 8,
         [](TerrainSpec& t, LevelSite& l) {
             // Floats near 1e9 lie 64 apart, so 1e9 + 30 rounds back to 1e9. Code that computes
             // the outer end of the 30 m fade by adding would find it equal to the inner end.
             t.flatRadius = 1e9f;
             // Clears the level's own radius; otherwise one stated in the shipped data would hide
             // the huge terrain radius set above.
             l.flatRadius.reset();
         }},
        {"a pit with a ramp down into it, a bank at the edge", 9,
         [&](TerrainSpec&, LevelSite& l) {
             // The pit comes first so that the ramp works on ground already dug. The shapes are
             // captured by reference, which holds because they are declared before the case list
             // and outlive it.
             l.shapes = {pit, ramp, bank};
         }},
    };
    for (const Case& c : cases) {
        TerrainSpec t = r.data.terrain;
        t.resolution = 257;
        LevelSite site = r.data.levels[static_cast<std::size_t>(c.level - 1)];
        c.change(t, site);
        const auto maps = generateSiteTerrain(t, site);
        const auto want = referenceHeights(t, site);
        // The loop below indexes both lists by the same count, so a difference in size has to end
        // the test here.
        ASSERT_EQ(maps.heights.size(), want.size()) << c.what;
        // Counts the cells that differ and reports once. A check per cell could print up to 257 x
        // 257 = 66049 failures for a single mistake. Comparing bytes is also stricter than ==,
        // which takes 0 and -0 for equal.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < want.size(); ++i)
            if (std::memcmp(&maps.heights[i], &want[i], sizeof(float)) != 0) ++differing;
        EXPECT_EQ(differing, 0u) << c.what;
    }
}

// Pits show dug earth on their floor, ramps gravel, embankments and the ground away from every
// shape keep their grass; the weights of every cell add up to one.
TEST(SiteTerrain, ShapesPaintTheirGround) {
    // 128 m over 129 samples puts them 1 m apart. The site's origin is set well away from the
    // world's, so code that mixes up world and site coordinates paints the wrong cells and fails.
    TerrainSpec t;
    t.resolution = 129;
    t.size = {128, 40, 128};
    t.corner = {-64, -10, -64};
    LevelSite site;
    site.origin = {300, 0, -40};
    SiteShape pit;
    pit.kind = ShapeKind::Pit;
    pit.position = {-30, -4, 0};
    pit.width = pit.length = 16;
    // Copying the pit gives the ramp and the bank its 16 m by 16 m footprint. With middles at x =
    // -30, 0 and 30, the footprints lie 14 m apart.
    SiteShape ramp = pit;
    ramp.kind = ShapeKind::Ramp;
    ramp.position = {0, 0, 0};
    ramp.rise = -3;
    ramp.yaw = 90;
    SiteShape bank = pit;
    bank.kind = ShapeKind::Embankment;
    bank.position = {30, 3, 0};
    site.shapes = {pit, ramp, bank};
    const auto maps = generateSiteTerrain(t, site);
    // The weights of the cell under a point of the site (cells are 1 m here).
    auto weights = [&](float x, float z) {
        // Adding 64 undoes the corner, so x = -30 falls in column 34 and -15.5 in column 48. The
        // cast drops the fraction, which picks the right cell as long as the sum is not negative;
        // there is no bounds check, so points must lie from -64 to just under 64.
        const int col = static_cast<int>(x + 64), row = static_cast<int>(z + 64);
        // The weights of one cell lie side by side, one per layer, and the cells follow row by
        // row; hence the cell's index is multiplied by the number of layers.
        const auto* w = &maps.alphas[(static_cast<std::size_t>(row) * maps.alphaWidth + col) *
                                     static_cast<std::size_t>(maps.layers)];
        return std::vector<float>(w, w + maps.layers);
    };
    const struct {
        const char* what;
        float x, z;
        int layer;
    } cases[] = {
        {"the pit's floor", -30, 0, 1},        {"the ramp", 0, 0, 2},
        {"the embankment's top", 30, 0, 0},    {"the ground beyond", 0, 40, 0},
        {"the ground between", -15.5f, 30, 0},
    };
    for (const auto& c : cases) {
        const std::vector<float> w = weights(c.x, c.z);
        float sum = 0;
        for (float v : w) sum += v;
        EXPECT_NEAR(sum, 1, 1e-5f) << c.what;
        // With the sum at one and the expected layer at one, the remaining layers must cancel out
        // to nothing.
        EXPECT_NEAR(w[static_cast<std::size_t>(c.layer)], 1, 1e-5f) << c.what;
    }
    // Over a shape's side the paint fades: half way out, some of each.
    const std::vector<float> edge = weights(-30, 12);
    // The pit's floor ends 8 m from its middle, so z = 12 is 4 m out on its side. Dug earth and
    // grass must both show there; a hard edge would leave one of them at 0.
    EXPECT_GT(edge[1], 0.05f);
    EXPECT_GT(edge[0], 0.05f);
}

TEST(SiteTerrain, SitesAreFlatAndStampsAreEvenAndSymmetric) {
    auto r = loadSiteData(defaultSiteDataPath());
    ASSERT_TRUE(r.ok()) << r.error;
    TerrainSpec t = r.data.terrain;
    t.resolution = 129;  // keep the test quick
    float base = flatGroundFraction(t);
    for (const auto& l : r.data.levels) {
        auto maps = generateSiteTerrain(t, l);
        // The site's origin lies in the middle of its terrain, on flat ground.
        const std::size_t middle = static_cast<std::size_t>(t.resolution / 2);
        // With 129 samples the middle index is 64, with 64 samples on either side. This also
        // demands that no shape in the shipped levels moves the ground right at a site's origin.
        EXPECT_FLOAT_EQ(maps.heights[middle * t.resolution + middle], base) << l.number;
        EXPECT_EQ(terrainCorner(t, l), l.origin + t.corner);
    }
    auto crater = makeCraterStamp(8, 0.01f);
    // Compares each cell with the one half a turn away, (0, 1) with (7, 6) for example, so a stamp
    // that leans to one side fails. Cell (3, 3), checked next, is one of the four around the
    // centre and must be below zero: a crater lowers the ground.
    for (int r2 = 0; r2 < 8; ++r2)
        for (int q = 0; q < 8; ++q)
            EXPECT_FLOAT_EQ(crater[r2 * 8 + q], crater[(7 - r2) * 8 + (7 - q)]);
    EXPECT_LT(crater[3 * 8 + 3], 0.0f);
    auto bank = makeSoundBank();
    EXPECT_EQ(bank.click->name, "click");
    EXPECT_GT(bank.music->length, 3.0f);
}

// The bank costs nothing until a sound output plays a clip; then each clip is made once, as long
// as its stated length, and the same on every run.
TEST(SoundBank, ClipsAreSynthesisedOnFirstUseToTheirStatedLength) {
    constexpr int kRate = 22050;
    // Two banks are made from the same rate so that their samples can be compared at the end;
    // nothing may be synthesised yet.
    const SoundBank bank = makeSoundBank(kRate);
    const SoundBank again = makeSoundBank(kRate);
    for (const gw::ClipRef& c :
         {bank.click, bank.checkpoint, bank.rain, bank.thunder, bank.music, bank.engine}) {
        SCOPED_TRACE(c->name);
        // Stops before the next line follows the pointer.
        ASSERT_TRUE(c->deferred);
        // Must come before sampleData(), the call that makes the clip; after it this check could
        // not tell lazy from eager synthesis.
        EXPECT_FALSE(c->deferred->made());
        const auto samples = c->sampleData();
        ASSERT_TRUE(samples);
        EXPECT_TRUE(c->deferred->made());
        // Compares the handles and not the samples, so a second synthesis with equal contents
        // would still fail.
        EXPECT_EQ(samples, c->sampleData());  // made once, shared after
        // Samples divided by the rate give seconds. One sample lasts about 0.000045 s at this
        // rate, far more than the tolerance, so a clip one sample too long or too short is caught.
        EXPECT_NEAR(static_cast<float>(samples->size()) / kRate, c->length, 1e-6f);
        EXPECT_TRUE(std::any_of(samples->begin(), samples->end(), [](float v) { return v != 0; }));
    }
    // The dereference compares the samples themselves, since two banks hold separate clips.
    EXPECT_EQ(*bank.thunder->sampleData(), *again.thunder->sampleData());
    EXPECT_EQ(*bank.music->sampleData(), *again.music->sampleData());
}

// The level data is read once and shared: every caller sees the same result object.
TEST(SiteData, TheShippedDataIsReadOnce) {
    // Held by reference on purpose: a copy would have an address of its own and the comparison
    // below would fail.
    const SiteDataResult& first = shippedSiteData();
    EXPECT_TRUE(first.ok()) << first.error;
    EXPECT_EQ(&first, &shippedSiteData());
}

}  // namespace
