// View alternation and the per-level choice of the vehicle the orbit camera aims at.
#include "vehicle/CameraController.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "tests/support/engine_test.h"

namespace {

// Presses the camera button's operation, ChangeCamera, and checks which of the two cameras is
// enabled and where the orbit camera aims. The scene holds four vehicles, two in the level
// manager's Player list and two in NewDumper; the level number in the store and
// EventManager::saveVehicleIndex decide between them. Each scene load runs the builder again and
// refreshes the fixture's pointers, but LevelManager::instance has to be set by hand after it.
struct CameraFixture : gwtest::EngineTest {
    CameraController* controler = nullptr;
    gw::FollowCamera* follow = nullptr;
    gw::OrbitCamera* orbit = nullptr;
    LevelManager* level = nullptr;
    // Look-at points: each vehicle's "campos"'s first child.
    gw::GameObject* aim[4] = {};
    gw::GameObject* bare = nullptr;  // a vehicle with no usable anchor

    void SetUp() override {
        EngineTest::SetUp();
        gwtest::loadScene(
            engine,
            [this](gw::Engine& e) {
                auto& camObj = e.createObject("Main Camera");
                follow = &camObj.addComponent<gw::FollowCamera>();
                orbit = &camObj.addComponent<gw::OrbitCamera>();
                // The scene starts in the follow view, so the first press is the one that shows
                // the orbit view.
                orbit->setEnabled(false);
                const char* names[4] = {"dumper", "excavator", "new dumper", "mixer"};
                gw::GameObject* v[4];
                for (int i = 0; i < 4; ++i) {
                    v[i] = &e.createObject(names[i]);
                    auto& campos = e.createObject("campos", v[i]);
                    aim[i] = &e.createObject("look", &campos);
                }
                bare = &e.createObject("bare");
                e.createObject("campos", bare);  // no child under it
                auto& lmObj = e.createObject("level");
                // The holder is inactive because the level manager is needed only for its vehicle
                // lists.
                lmObj.setActive(false);
                level = &lmObj.addComponent<LevelManager>();
                level->Player = {v[0], v[1]};
                level->NewDumper = {v[2], v[3]};
                auto& ctl = e.createObject("camera button").addComponent<CameraController>();
                ctl.cam = follow;
                ctl.orbitCam = orbit;
                controler = &ctl;
            },
            "L");
        LevelManager::instance = level;
    }
    void TearDown() override { EngineTest::TearDown(); }
    void level_(int n) { engine.store().setInt("levelno", n); }
};

// Odd presses show the orbit view and even ones the follow view. The orbit target stays on the
// first vehicle through both.
TEST_F(CameraFixture, PressesAlternateOrbitAndFollow) {
    level_(1);
    for (int press = 1; press <= 4; ++press) {
        controler->ChangeCamera();
        bool orbitView = press % 2 == 1;
        EXPECT_EQ(orbit->enabled(), orbitView) << press;
        EXPECT_EQ(follow->enabled(), !orbitView) << press;
        EXPECT_EQ(orbit->target.get(), aim[0]) << press;
    }
}

// Levels 11 and 14 aim at NewDumper[0], 13 and 15 at NewDumper[1], whatever index is saved. The
// other levels use the saved index into Player: level 11 with index 1 gives aim 2, while level 12
// with index 1 gives aim 1.
TEST_F(CameraFixture, TargetByLevelAndSavedVehicle) {
    struct Case {
        int levelno, saved, aimed;
    } cases[] = {
        {1, 0, 0},  {10, 1, 1}, {11, 1, 2}, {14, 0, 2}, {13, 0, 3},
        {15, 1, 3}, {12, 1, 1}, {12, 0, 0}, {16, 1, 1}, {0, 1, 1},
    };
    for (const auto& c : cases) {
        level_(c.levelno);
        EventManager::saveVehicleIndex = c.saved;
        // Cleared so that a target left by the previous case cannot satisfy the check.
        orbit->target = nullptr;
        controler->ChangeCamera();
        EXPECT_EQ(orbit->target.get(), aim[c.aimed]) << c.levelno << "/" << c.saved;
        controler->ChangeCamera();  // back to the follow view for the next case
    }
}

TEST_F(CameraFixture, NoUsableVehicleLeavesTheCamerasButAdvancesTheView) {
    struct Case {
        const char* name;
        std::function<void(CameraFixture&)> arrange;
    } cases[] = {
        {"saved index past the list", [](CameraFixture&) { EventManager::saveVehicleIndex = 2; }},
        {"negative saved index", [](CameraFixture&) { EventManager::saveVehicleIndex = -1; }},
        {"no level manager", [](CameraFixture&) { LevelManager::instance.reset(); }},
        {"anchor without a child", [](CameraFixture& f) { f.level->Player[0] = f.bare; }},
        {"vehicle without an anchor",
         [](CameraFixture& f) { f.level->Player[0] = &f.engine.createObject("plain"); }},
        {"new-dumper list too short", [](CameraFixture& f) {
             f.level_(13);
             f.level->NewDumper.resize(1);
         }}};
    for (const auto& c : cases) {
        TearDown();
        // Reloading replaces every object the previous case altered, and the builder points the
        // fixture at the new ones. The instance still refers to the old level manager until the
        // next line sets it.
        engine.loadSceneNow(0);
        LevelManager::instance = level;
        level_(1);
        // Runs after the defaults are in place, so a case can override the level number, the
        // instance or a list. The last case picks level 13, which needs NewDumper[1], and leaves
        // that list with one entry.
        c.arrange(*this);
        controler->ChangeCamera();
        EXPECT_TRUE(follow->enabled()) << c.name;
        EXPECT_FALSE(orbit->enabled()) << c.name;
        EXPECT_EQ(orbit->target.get(), nullptr) << c.name;
        // The view index moved on: once a vehicle is usable, the next press shows follow.
        EventManager::saveVehicleIndex = 0;
        LevelManager::instance = level;
        // Undoes what the case did to the lists. Each look-at point sits under "campos", which
        // sits under the vehicle, hence two steps up.
        level->Player = {aim[0]->parent()->parent(), aim[1]->parent()->parent()};
        level->NewDumper = {aim[2]->parent()->parent(), aim[3]->parent()->parent()};
        controler->ChangeCamera();
        // Had the failed press not counted, this one would be the first and would show the orbit
        // view.
        EXPECT_TRUE(follow->enabled()) << c.name;
        EXPECT_FALSE(orbit->enabled()) << c.name;
    }
}

TEST_F(CameraFixture, AVehicleSwitchRetargetsOnTheNextPressOnly) {
    level_(1);
    controler->ChangeCamera();
    ASSERT_EQ(orbit->target.get(), aim[0]);
    EventManager::saveVehicleIndex = 1;
    // Changing the saved index moves nothing by itself. The target is chosen during a press, even
    // one that returns to the follow view.
    EXPECT_EQ(orbit->target.get(), aim[0]);
    controler->ChangeCamera();
    EXPECT_EQ(orbit->target.get(), aim[1]);
}

TEST_F(CameraFixture, CameraButtonCallsByName) {
    level_(1);
    auto& button = engine.createObject("camera").addComponent<gw::Button>();
    // The operation is registered as "CameraControler", not under the C++ class name, and the
    // binding must use that spelling.
    button.onClick.push_back({&controler->gameObject(), "CameraControler.ChangeCamera", {}});
    button.click();
    EXPECT_TRUE(orbit->enabled());
    EXPECT_EQ(orbit->target.get(), aim[0]);
    button.click();
    EXPECT_TRUE(follow->enabled());
    EXPECT_FALSE(orbit->enabled());
}

}  // namespace
