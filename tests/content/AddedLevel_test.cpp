// A sixteenth level added to the level data file alone: the level selection offers it, the
// career leads into it after the fifteenth and back to the first after it, its results keep
// their own keys and the gameplay scene sets it up like any level.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "GameWorld.h"
#include "content/GameLevels.h"
#include "content/SiteData.h"
#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "platform/data_paths.h"
#include "platform/store.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAddedLevel = R"(,
    {"number": 16, "origin": [0, 0, -3000],
     "start": {"position": [0, 0, 0]},
     "checkpoints": [[0, 1, 20], [0, 1, 40]],
     "parking": {"position": [0, 1.5, 60], "size": [4, 3, 7]},
     "par": 40,
     "play": {"objective": "Park the dumper beside the new store.", "vehicle": "dumper"}}
  ]
})";

// The shipped data folder with the sixteenth level written after the fifteenth, in place of
// the shipped one for as long as the test runs.
class AddedLevel : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(defaultSiteDataPath());
        std::stringstream text;
        text << in.rdbuf();
        std::string levels = text.str();
        // The file ends with the levels' list and the document: "  ]\n}".
        const std::size_t end = levels.rfind(']');
        ASSERT_NE(end, std::string::npos);
        levels = levels.substr(0, end);
        while (!levels.empty() && (levels.back() == ' ' || levels.back() == '\n'))
            levels.pop_back();
        dir_ = fs::temp_directory_path() / ("groundworks-added-level-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "levels.json") << levels << kAddedLevel << "\n";
        if (const char* v = std::getenv(gw::kDataDirVariable)) saved_ = v;
        ::setenv(gw::kDataDirVariable, dir_.c_str(), 1);
        ASSERT_TRUE(shippedSiteData().ok()) << shippedSiteData().error;
    }
    void TearDown() override {
        if (saved_)
            ::setenv(gw::kDataDirVariable, saved_->c_str(), 1);
        else
            ::unsetenv(gw::kDataDirVariable);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static void startLevel(GameWorld& w, int level) {
        gw::Store& store = w.engine.store();
        store.setInt("levelno", level);
        store.setString("Mode_selection", "CareerMode");
        store.setString("unlockvideo", "false");
        w.load(4);
    }

    fs::path dir_;
    std::optional<std::string> saved_;
};

TEST_F(AddedLevel, TheLevelSelectionOffersItOnceTheFifteenthIsDone) {
    for (int unlocked : {15, 16}) {
        SCOPED_TRACE(unlocked);
        GameWorld w;
        w.engine.store().setInt("unlocklevelno", unlocked);
        w.load(3);
        gw::GameObject* tile = w.engine.findIncludingInactive("Level16");
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tile->activeInHierarchy());
        gw::GameObject* lock = w.engine.findIncludingInactive("Lock16");
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->activeSelf(), unlocked < 16);
        EXPECT_EQ(w.engine.findIncludingInactive("Level17"), nullptr);
    }
}

TEST_F(AddedLevel, TheCareerLeadsIntoItAndBackToTheFirstAfterIt) {
    GameWorld w;
    gw::Store& store = w.engine.store();
    store.setInt("unlocklevelno", 15);
    startLevel(w, 15);
    EventManager::GameCompleteEvent.Raise();
    w.engine.runFrames(2);
    EXPECT_EQ(store.getInt("levelno"), 16);
    EXPECT_EQ(store.getInt("unlocklevelno"), 16);

    // Next level: the scene is built again, for the sixteenth level.
    w.engine.setTimeScale(1);
    w.load(4);
    ASSERT_TRUE(LevelManager::instance);
    gw::GameObject* root = w.engine.find("Levels");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 16u);
    EXPECT_TRUE(root->child(15)->activeSelf());
    EXPECT_FALSE(root->child(14)->activeSelf());
    EXPECT_EQ(LevelManager::totalTasks, 1);
    EXPECT_EQ(LevelManager::dumperTotalTasks, 1);
    EXPECT_EQ(EventManager::saveVehicleIndex, 0);
    EXPECT_EQ(LevelManager::instance->checkPointParents.size(), 16u);
    const gw::GameObject* dumper = LevelManager::instance->Player[0].get();
    ASSERT_NE(dumper, nullptr);
    EXPECT_TRUE(dumper->activeInHierarchy());
    EXPECT_LT(dumper->transform().position().z, -2900) << "the dumper starts on the new site";
    gw::GameObject* objective = w.engine.findIncludingInactive("ObjectiveText");
    ASSERT_NE(objective, nullptr);
    ASSERT_NE(objective->getComponent<gw::Text>(), nullptr);
    EXPECT_EQ(objective->getComponent<gw::Text>()->text, "Park the dumper beside the new store.");

    EventManager::GameCompleteEvent.Raise();
    w.engine.runFrames(2);
    EXPECT_EQ(store.getInt("levelno"), 1) << "after the last level the career starts over";
    EXPECT_EQ(store.getInt("unlocklevelno"), 17);
    EXPECT_TRUE(store.hasKey("besttime16"));
    EXPECT_EQ(store.getInt("stars16"), 3);
}

}  // namespace
