// A completed level's result: stars against par, the time, the checkpoints passed, the best time,
// and the records kept in the store that the level selection shows.
#include "ui/LevelResults.h"

#include <gtest/gtest.h>

#include <string>

#include "../content/GameWorld.h"
#include "hooks/game_hooks.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "tests/support/scripts.h"

namespace {

TEST(LevelResultsStars, AgainstParAndTheHelpShown) {
    struct Case {
        double seconds, par;
        bool helped;
        int stars;
    };
    const Case cases[] = {
        {30, 35, false, 3},   {35, 35, false, 3},  {35.01, 35, false, 2}, {52.5, 35, false, 2},
        {52.6, 35, false, 1}, {500, 35, false, 1}, {30, 35, true, 2},     {40, 35, true, 1},
        {500, 35, true, 1},   {10, 0, false, 0},   {10, -3, false, 0},    {0, 35, false, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelResults::StarsFor(c.seconds, c.par, c.helped), c.stars)
            << c.seconds << " s, par " << c.par << (c.helped ? ", helped" : "");
}

TEST(LevelResultsTime, MinutesSecondsAndTenths) {
    const std::pair<double, const char*> cases[] = {
        {0, "0:00.0"},    {7.25, "0:07.3"}, {59.96, "1:00.0"},
        {65.3, "1:05.3"}, {-4, "0:00.0"},   {3600, "60:00.0"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(LevelResults::FormatTime(seconds), text);
}

TEST(LevelResultsStore, EarnedStarsStayWithinThree) {
    auto store = gw::makeMemoryStore();
    const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {3, 3}, {7, 3}, {-1, 0}};
    for (const auto& [held, read] : cases) {
        store->setInt(LevelResults::StarsKey(4), held);
        EXPECT_EQ(LevelResults::EarnedStars(*store, 4), read) << held;
    }
    EXPECT_EQ(LevelResults::StarsKey(12), "stars12");
    EXPECT_EQ(LevelResults::BestTimeKey(12), "besttime12");
}

// Level 1 played from the objective's OK straight to the parking zone (no checkpoint passed),
// after `wait` frames of dawdling, with the records the store held before.
struct PlayCase {
    const char* what;
    const char* before;  // store lines
    int wait;            // frames after the OK before the drive (1/60 s each)
    const char* starsAfter;
    const char* bestAfter;
    const char* bestText;
};

TEST(LevelResultsPlay, TheResultAndTheRecordsItKeeps) {
    // The parking scene takes 6.9 s after arriving: a quick run ends after 6.93 s.
    const PlayCase cases[] = {
        {"first completion, under par", "", 0, "3", "6933", "Best 0:06.9"},
        {"slower than 1.5 times par", "", 3000, "1", "56933", "Best 0:56.9"},
        {"within 1.5 times par", "", 2400, "2", "46933", "Best 0:46.9"},
        {"a better time beats the record", "store-int stars1 2\nstore-int besttime1 9000\n", 0, "3",
         "6933", "Best 0:06.9   New best!"},
        {"a slower run keeps the better record", "store-int stars1 3\nstore-int besttime1 5000\n",
         2400, "3", "5000", "Best 0:05.0"},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script =
            std::string(
                "store-string unlockvideo \"false\"\nstore-int unlocklevelno 1\n"
                "store-int levelno 1\nstore-string Mode_selection \"CareerMode\"\n") +
            c.before + "scene 4\nframes 3\nclick name:ObjectiveOk\nclick name:ButtonsSteer\n" +
            (c.wait ? "frames " + std::to_string(c.wait) + "\n" : std::string()) +
            "teleport name:DumperTruck path:Levels/Level1/ParkingZone\nframes 440\n"
            "expect active name:GameCompleteDialoge yes\n"
            "expect text name:ResultCheckpoints \"Checkpoints 0 of 5\"\n"
            "expect store stars1 " +
            c.starsAfter + "\nexpect store besttime1 " + c.bestAfter +
            "\nexpect text name:ResultBest \"" + c.bestText + "\"\n";
        const auto r = gwtest::runScriptText(script, gameHooks());
        EXPECT_EQ(r.failed, 0) << gwtest::transcriptText(r);
    }
}

// The level selection lights as many stars on each level's tile as the store says it earned.
TEST(LevelResultsSelection, EachTileShowsItsStars) {
    GameWorld world;
    gw::Engine& e = world.engine;
    const int earned[] = {3, 2, 1, 0, 3};
    for (int level = 1; level <= 5; ++level)
        if (earned[level - 1] > 0)
            e.store().setInt(LevelResults::StarsKey(level), earned[level - 1]);
    e.store().setInt("unlocklevelno", 6);
    world.load(3);
    for (int level = 1; level <= 5; ++level) {
        gw::GameObject* tile = e.findIncludingInactive("Level" + std::to_string(level));
        ASSERT_NE(tile, nullptr) << level;
        gw::GameObject* row = tile->findChild("Stars");
        ASSERT_NE(row, nullptr) << level;
        for (int i = 0; i < 3; ++i) {
            auto* star = row->findChild("Star" + std::to_string(i + 1))->getComponent<gw::Image>();
            EXPECT_EQ(star->color == LevelResults::kLit, i < earned[level - 1])
                << "level " << level << " star " << i + 1;
        }
    }
}

}  // namespace
