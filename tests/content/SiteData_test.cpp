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

TEST(SiteData, ShippedFileHasEveryLevelWithARouteAndItsZones) {
    auto r = loadSiteData(defaultSiteDataPath());
    ASSERT_TRUE(r.ok()) << r.error;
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
        if (l.number == 11 || l.number >= 13) {
            EXPECT_TRUE(l.extraVehicle.has_value());
        }
        withWater += l.water.empty() ? 0 : 1;
    }
    EXPECT_GE(withWater, 3);
    EXPECT_TRUE(r.data.levels[11].stoneZone.has_value());
    EXPECT_FALSE(r.data.levels[11].stones.empty());
}

struct BadCase {
    const char* what;
    const char* text;
    const char* error;
};

std::string validLevels(int count, const char* first = nullptr) {
    std::string s = "[";
    for (int i = 1; i <= count; ++i) {
        if (i > 1) s += ",";
        if (i == 1 && first) {
            s += first;
            continue;
        }
        s += R"({"number":)" + std::to_string(i) +
             R"(,"origin":[0,0,0],"start":{"position":[0,0,0]},"checkpoints":[[0,0,1],[0,0,2]]})";
    }
    return s + "]";
}

std::string withLevels(const std::string& levels) {
    return R"({"terrain":{"resolution":129,"size":[100,20,100],"corner":[-50,-5,-50]},"levels":)" +
           levels + "}";
}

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
    for (const auto& c : cases) {
        auto r = parseSiteData(c.text, "levels.json");
        EXPECT_EQ(r.error, c.error) << c.text;
        EXPECT_TRUE(r.data.levels.empty());
    }
    EXPECT_TRUE(parseSiteData(withLevels(validLevels(15)), "levels.json").ok());
}

// Values a damaged or hostile file may hold: numbers no double holds, seeds beyond 32 bits,
// lists long enough to stall the scene. Each is one line naming the entry, never an abort.
TEST(SiteData, OutOfRangeValuesAndOverlongListsAreRefusedByEntry) {
    auto firstLevel = [](const std::string& checkpoints, const std::string& extra = {}) {
        return withLevels(
            validLevels(15, (R"({"number":1,"origin":[0,0,0],"start":{"position":[0,0,0],"yaw":0},)"
                             R"("checkpoints":)" +
                             checkpoints + extra + "}")
                                .c_str()));
    };
    auto points = [](std::size_t n) {
        std::string s = "[";
        for (std::size_t i = 0; i < n; ++i) s += (i ? ",[" : "[") + std::to_string(i) + ",0,0]";
        return s + "]";
    };
    auto terrainWith = [](const std::string& entry) {
        return R"({"terrain":{"resolution":129,"size":[100,20,100],"corner":[-50,-5,-50],)" +
               entry + R"(},"levels":)" + validLevels(15) + "}";
    };
    struct Case {
        std::string text;
        std::string error;
    };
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
                                  for (int i = 0; i < 101; ++i)
                                      z += std::string(i ? "," : "") +
                                           R"({"position":[0,0,0],"size":[1,1,1]})";
                                  return z;
                              }() +
                              "]"),
         "levels.json: levels[0].water: at most 100 zones"},
    };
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
    EXPECT_EQ(longest.data.levels[0].checkpoints.size(), 1000u);
}

// A prop names its kind as the level data's reference writes it; a missing size is the kind's.
TEST(SiteData, PropsReadTheirKindPoseAndSize) {
    const std::string level =
        R"({"number":1,"origin":[0,0,0],"start":{"position":[0,0,0]},"checkpoints":[[0,0,0]],)"
        R"("props":[{"kind":"site hut","position":[1,0,2],"yaw":90},)"
        R"({"kind":"pipe stack","position":[3,0,4],"size":[8,1.5,3]}]})";
    auto r = parseSiteData(withLevels(validLevels(15, level.c_str())), "levels.json");
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& props = r.data.levels[0].props;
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

// Only a regular file of a bounded size is read: a folder, a device or a pipe is named for what
// it is instead of being read as JSON (or read without end).
TEST(SiteData, OnlyARegularFileOfBoundedSizeIsRead) {
    const std::string dir = testing::TempDir() + "/gw-sitedata-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir + "/levels.json");
    EXPECT_EQ(loadSiteData(dir + "/levels.json").error, dir + "/levels.json: is a directory");
    EXPECT_EQ(loadSiteData("/dev/zero").error, "/dev/zero: is not a regular file");
    const std::string big = dir + "/big.json";
    {
        std::ofstream out(big, std::ios::binary);
        out << std::string(4 * 1024 * 1024 + 1, ' ');
    }
    EXPECT_EQ(loadSiteData(big).error, big + ": is larger than 4 MiB");
    std::filesystem::remove_all(dir);
}

// The heights as first written: the distance to every site from every cell. The generator
// takes short cuts and must still give exactly these heights.
std::vector<float> referenceHeights(const SiteData& data) {
    const TerrainSpec& t = data.terrain;
    std::vector<float> h(static_cast<std::size_t>(t.resolution) * t.resolution, 0);
    const float base = flatGroundFraction(t);
    const float amp = t.relief / t.size.y;
    const float ph = static_cast<float>(t.seed % 1000) * 0.37f;
    const float cell = t.size.x / static_cast<float>(t.resolution - 1);
    for (int row = 0; row < t.resolution; ++row)
        for (int col = 0; col < t.resolution; ++col) {
            float x = t.corner.x + col * cell,
                  z = t.corner.z + row * (t.size.z / (t.resolution - 1));
            float nearest = 1e9f;
            for (const auto& l : data.levels) {
                float dx = x - l.origin.x, dz = z - l.origin.z;
                nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
            }
            float w = std::clamp((nearest - t.flatRadius) / 30.0f, 0.0f, 1.0f);
            float hills = std::sin(x / 23.0f + ph) * std::cos(z / 29.0f - ph) +
                          0.5f * std::sin((x + z) / 11.0f);
            h[static_cast<std::size_t>(row) * t.resolution + col] = base + amp * w * hills;
        }
    return h;
}

TEST(SiteTerrain, HeightsAreExactlyThoseOfTheDistanceToEverySite) {
    auto r = loadSiteData(defaultSiteDataPath());
    ASSERT_TRUE(r.ok()) << r.error;
    struct Case {
        const char* what;
        std::function<void(SiteData&)> change;
    };
    const std::vector<Case> cases = {
        {"the game's sites", [](SiteData&) {}},
        {"no sites", [](SiteData& d) { d.levels.clear(); }},
        {"a small flat radius", [](SiteData& d) { d.terrain.flatRadius = 3; }},
        {"a radius wider than the terrain", [](SiteData& d) { d.terrain.flatRadius = 400; }},
        {"a radius too large to add metres to", [](SiteData& d) { d.terrain.flatRadius = 1e9f; }},
    };
    for (const Case& c : cases) {
        SiteData d = r.data;
        d.terrain.resolution = 257;
        c.change(d);
        const auto maps = generateSiteTerrain(d);
        const auto want = referenceHeights(d);
        ASSERT_EQ(maps.heights.size(), want.size()) << c.what;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < want.size(); ++i)
            if (std::memcmp(&maps.heights[i], &want[i], sizeof(float)) != 0) ++differing;
        EXPECT_EQ(differing, 0u) << c.what;
    }
}

TEST(SiteTerrain, SitesAreFlatAndStampsAreEvenAndSymmetric) {
    auto r = loadSiteData(defaultSiteDataPath());
    ASSERT_TRUE(r.ok()) << r.error;
    SiteData d = r.data;
    d.terrain.resolution = 129;  // keep the test quick
    auto maps = generateSiteTerrain(d);
    const auto& t = d.terrain;
    float base = flatGroundFraction(t);
    for (const auto& l : d.levels) {
        int col =
            static_cast<int>((l.origin.x - t.corner.x) / t.size.x * (t.resolution - 1) + 0.5f);
        int row =
            static_cast<int>((l.origin.z - t.corner.z) / t.size.z * (t.resolution - 1) + 0.5f);
        EXPECT_FLOAT_EQ(maps.heights[static_cast<std::size_t>(row) * t.resolution + col], base)
            << l.number;
    }
    auto crater = makeCraterStamp(8, 0.01f);
    for (int r2 = 0; r2 < 8; ++r2)
        for (int q = 0; q < 8; ++q)
            EXPECT_FLOAT_EQ(crater[r2 * 8 + q], crater[(7 - r2) * 8 + (7 - q)]);
    EXPECT_LT(crater[3 * 8 + 3], 0.0f);
    auto bank = makeSoundBank();
    EXPECT_EQ(bank.click->name, "click");
    EXPECT_GT(bank.music->length, 3.0f);
    EXPECT_FALSE(bank.thunder->samples->empty());
}

}  // namespace
