// The `play --stats` line: frames a second and each pass against its budget, the passes over
// it marked and named, and a line only once a period of frames is full.
#include "backends/frame_stats.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gw::FrameStatsReport;
using gw::kPassCount;

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(FrameStats, EachPassIsShownAgainstItsBudgetAndTheDearOnesAreNamed) {
    std::array<double, kPassCount> within{};
    for (std::size_t k = 0; k < kPassCount; ++k) within[k] = gw::kPassBudgetMs[k] * 0.5;
    std::array<double, kPassCount> terrainOver = within;
    terrainOver[static_cast<std::size_t>(gw::PassId::Terrain)] = 9.25;
    std::array<double, kPassCount> twoOver = terrainOver;
    twoOver[static_cast<std::size_t>(gw::PassId::Widgets)] = 4;
    const struct {
        const char* name;
        double frameMs;
        std::array<double, kPassCount> passes;
        std::vector<std::string> shown, notShown;
    } cases[] = {
        {"all within, 60 fps",
         16.6,
         within,
         {"(60 fps)", "terrain 3.0/6.0 "},
         {"!", "over", "under"}},
        {"the terrain over",
         20,
         terrainOver,
         {"(50 fps, under 60)", "terrain 9.2/6.0!", "(over budget: terrain)"},
         {"sky 0.5/1.0!"}},
        {"two over",
         25,
         twoOver,
         {"terrain 9.2/6.0!", "widgets 4.0/2.5!", "(over budget: terrain, widgets)"},
         {}},
    };
    for (const auto& k : cases) {
        const std::string line = FrameStatsReport::line(60, k.frameMs, 10, k.passes);
        for (const std::string& s : k.shown) EXPECT_TRUE(has(line, s)) << k.name << ": " << line;
        for (const std::string& s : k.notShown)
            EXPECT_FALSE(has(line, s)) << k.name << ": " << line;
    }
}

TEST(FrameStats, ALineComesOncePerPeriodWithThePeriodsMeans) {
    FrameStatsReport report(1.0);
    gw::RenderStats fast, slow;
    fast.frameMs = 10;
    slow.frameMs = 30;
    gw::RenderStats untimed;  // its passes not timed: counted in the frame rate alone
    fast.passes[static_cast<std::size_t>(gw::PassId::Sky)].ms = 0.2;
    slow.passes[static_cast<std::size_t>(gw::PassId::Sky)].ms = 0.6;
    std::string line;
    int lines = 0;
    for (int i = 0; i < 40; ++i) {
        const std::string l = report.add(0.05, i % 4 == 3 ? untimed : i % 2 ? slow : fast);
        if (!l.empty()) {
            line = l;
            ++lines;
        }
    }
    // 40 frames of 50 ms: two seconds, two lines of 20 frames each.
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(has(line, "stats: 20 frames, 50.0 ms a frame (20 fps, under 60), drawing 16.7 ms"))
        << line;
    EXPECT_TRUE(has(line, "sky 0.3/1.0 ")) << line;
    EXPECT_TRUE(report.add(-5, fast).empty()) << "a clock going back counts as no time";
}

}  // namespace
