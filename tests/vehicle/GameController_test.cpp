// The pedal and turn buttons on the input record, and which vehicle they drive.
#include "vehicle/GameController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "tests/support/engine_test.h"
#include "tests/support/recording.h"
#include "vehicle/Inputs.h"
#include "vehicle/Lighting.h"

namespace {

// Drives the panel's pedal and turn calls and reads the result back from each vehicle's input
// record. The fixture builds four vehicles, two shown and two hidden, in a scene that can be
// loaded repeatedly; each load runs the builder again and repoints the fixture's pointers at the
// new objects. A test picks the driven vehicle by raising the switch event, or leaves it to the
// stored level number and the vehicle that is shown. Tests that press after a reload first set
// LevelManager::instance again, because the builder does not.
struct GameControllerFixture : gwtest::EngineTest {
    GameController* panel = nullptr;
    gw::GameObject* dumper = nullptr;
    gw::GameObject* excavator = nullptr;
    gw::GameObject* newDumper = nullptr;
    gw::GameObject* mixer = nullptr;
    LevelManager* level = nullptr;
    gwtest::LogLines logs{engine};
    int builds = 0;

    void SetUp() override {
        EngineTest::SetUp();
        auto build = [this](gw::Engine& e) {
            ++builds;
            auto vehicle = [&e](const char* name, bool shown) {
                auto& o = e.createObject(name);
                o.addComponent<gw::WheeledVehicleController>(
                    gw::VehicleRecords{std::make_unique<Inputs>(), std::make_unique<Lighting>()});
                o.setActive(shown);
                return &o;
            };
            dumper = vehicle("dumper", true);
            excavator = vehicle("excavator", true);
            newDumper = vehicle("new dumper", false);
            mixer = vehicle("mixer", false);
            auto& lmObject = e.createObject("level");
            lmObject.setActive(false);  // its own setup is not under test here
            level = &lmObject.addComponent<LevelManager>();
            level->Player = {dumper, excavator};
            level->NewDumper = {newDumper, mixer};
            panel = &e.createObject("panel").addComponent<GameController>();
        };
        // Menu takes index 0 and Level index 1, so a restart that went to the first scene instead
        // of the current one would be noticed.
        engine.scenes().add("Menu", [](gw::Engine& e) { e.createObject("menu"); });
        engine.scenes().add("Level", build);
        engine.loadSceneNow(1);
        // The level object is inactive, so the instance is set by hand instead of relying on the
        // component's own setup.
        LevelManager::instance = level;
    }
    void TearDown() override { EngineTest::TearDown(); }
    gw::InputRecord& rec(gw::GameObject* v) {
        return v->getComponent<gw::WheeledVehicleController>()->inputs();
    }
};

// Plays each row's calls in order on a zeroed record. A release writes 0 and does not restore a
// pedal still held: race sets y to 1, reverse sets it to -1, and releasing reverse leaves 0. The
// last turn wins in the same way, so left then right ends at x 1.
TEST_F(GameControllerFixture, EachOperationOnTheRecord) {
    using Op = void (GameController::*)();
    struct Case {
        const char* name;
        std::vector<Op> ops;
        float x, y;
        bool brake;
        std::vector<std::string> log;
    } cases[] = {
        {"race", {&GameController::RacePressed}, 0, 1, false, {}},
        {"race released",
         {&GameController::RacePressed, &GameController::RaceRelease},
         0,
         0,
         false,
         {}},
        {"reverse", {&GameController::ReversePressed}, 0, -1, false, {}},
        {"reverse released",
         {&GameController::ReversePressed, &GameController::ReverseRelease},
         0,
         0,
         false,
         {}},
        {"race held, reverse pressed and released",
         {&GameController::RacePressed, &GameController::ReversePressed,
          &GameController::ReverseRelease},
         0,
         0,
         false,
         {}},
        {"reverse held, race pressed and released",
         {&GameController::ReversePressed, &GameController::RacePressed,
          &GameController::RaceRelease},
         0,
         0,
         false,
         {}},
        {"brake", {&GameController::BreakPressed}, 0, 0, true, {}},
        {"brake released",
         {&GameController::BreakPressed, &GameController::BreakReleased},
         0,
         0,
         false,
         {}},
        {"left", {&GameController::LeftTurn}, -1, 0, false, {"ButtonPressed"}},
        {"right", {&GameController::RightTurn}, 1, 0, false, {"ButtonReleased"}},
        {"left released",
         {&GameController::LeftTurn, &GameController::Turnreleased},
         0,
         0,
         false,
         {"ButtonPressed"}},
        {"left then right",
         {&GameController::LeftTurn, &GameController::RightTurn},
         1,
         0,
         false,
         {"ButtonPressed", "ButtonReleased"}},
    };
    EventManager::SwitchVehicleControlsEvent.Raise(dumper);
    for (const auto& c : cases) {
        auto& r = rec(dumper);
        // The rows share one record, and rows such as race end with a pedal held, so the state is
        // zeroed before each.
        r.xAxis = r.yAxis = 0;
        r.BreakPress = false;
        logs.lines.clear();
        GameController& p = *panel;
        for (Op op : c.ops) std::invoke(op, p);
        EXPECT_EQ(r.xAxis, c.x) << c.name;
        EXPECT_EQ(r.yAxis, c.y) << c.name;
        EXPECT_EQ(r.BreakPress, c.brake) << c.name;
        EXPECT_EQ(logs.lines, c.log) << c.name;
    }
}

TEST_F(GameControllerFixture, PanelButtonsReachEveryOperationByName) {
    EventManager::SwitchVehicleControlsEvent.Raise(dumper);
    auto& r = rec(dumper);
    auto button = [this](const char* down, const char* up) {
        auto& b = engine.createObject(down).addComponent<gw::Button>();
        gw::Ref<gw::GameObject> target(&panel->gameObject());
        // The call is bound as text, component then method, so the compiler cannot catch a
        // misspelt name; only pressing the button does.
        b.onPointerDown.push_back({target, std::string("GameController.") + down, {}});
        b.onPointerUp.push_back({target, std::string("GameController.") + up, {}});
        return &b;
    };
    auto* race = button("RacePressed", "RaceRelease");
    auto* reverse = button("ReversePressed", "ReverseRelease");
    auto* brake = button("BreakPressed", "BreakReleased");
    auto* left = button("LeftTurn", "Turnreleased");
    auto* right = button("RightTurn", "Turnreleased");
    race->press();
    EXPECT_EQ(r.yAxis, 1);
    reverse->press();
    EXPECT_EQ(r.yAxis, -1);
    reverse->release();
    EXPECT_EQ(r.yAxis, 0) << "race is still held, yet the release writes 0";
    race->release();
    brake->press();
    EXPECT_TRUE(r.BreakPress);
    brake->release();
    EXPECT_FALSE(r.BreakPress);
    left->press();
    EXPECT_EQ(r.xAxis, -1);
    left->release();
    EXPECT_EQ(r.xAxis, 0);
    right->press();
    EXPECT_EQ(r.xAxis, 1);
    right->release();
    EXPECT_EQ(r.xAxis, 0);
    EXPECT_EQ(logs.lines, (std::vector<std::string>{"ButtonPressed", "ButtonReleased"}))
        << "no line about an unknown operation";
}

// With no switch raised and level 5 stored, no vehicle is found, so each press has to return
// before it writes a record or logs. Left and right would otherwise each log a line.
TEST_F(GameControllerFixture, EmptyCarControlsDoesNothing) {
    engine.store().setInt("levelno", 5);
    ASSERT_FALSE(panel->carControls);
    panel->RacePressed();
    panel->BreakPressed();
    panel->LeftTurn();
    panel->RightTurn();
    for (auto* v : {dumper, excavator, newDumper, mixer}) {
        EXPECT_EQ(rec(v).yAxis, 0);
        EXPECT_EQ(rec(v).xAxis, 0);
        EXPECT_FALSE(rec(v).BreakPress);
    }
    EXPECT_TRUE(logs.lines.empty()) << "not even the debug line";
}

// Later presses go to the newly switched vehicle only. The switch does not zero the record it
// leaves: excavator stays at 1 while dumper goes to -1.
TEST_F(GameControllerFixture, FollowsTheVehicleSwitch) {
    EventManager::SwitchVehicleControlsEvent.Raise(excavator);
    panel->RacePressed();
    EXPECT_EQ(rec(excavator).yAxis, 1);
    EventManager::SwitchVehicleControlsEvent.Raise(dumper);
    panel->ReversePressed();
    EXPECT_EQ(rec(dumper).yAxis, -1);
    EXPECT_EQ(rec(excavator).yAxis, 1) << "the old vehicle keeps its last demand";
}

// No switch is raised here, so the vehicle has to come from the level number, and it is taken only
// if it is active. In level 13 a shown mixer gets y 1, while a hidden one leaves all four records
// at 0.
TEST_F(GameControllerFixture, ExtraVehicleLevelsDriveTheVehicleTheSetupShowed) {
    struct Case {
        int levelno;
        // Pointers to members, not to objects: each row reloads the scene, and the fixture field
        // is read only after the reload has filled it with the new vehicle.
        gw::GameObject* GameControllerFixture::*shown;
        gw::GameObject* GameControllerFixture::*driven;  // null: nothing is driven
    } cases[] = {
        {11, &GameControllerFixture::newDumper, &GameControllerFixture::newDumper},
        {14, &GameControllerFixture::newDumper, &GameControllerFixture::newDumper},
        {13, &GameControllerFixture::mixer, &GameControllerFixture::mixer},
        {15, &GameControllerFixture::mixer, &GameControllerFixture::mixer},
        {13, nullptr, nullptr},                            // the setup has not shown the mixer
        {12, &GameControllerFixture::newDumper, nullptr},  // level 12 switches vehicles
    };
    for (const auto& c : cases) {
        engine.store().setInt("levelno", c.levelno);
        // A fresh scene gives zeroed records and hides the extra vehicles again, so no row sees
        // the previous one's press.
        engine.loadSceneNow(1);
        LevelManager::instance = level;
        if (c.shown) (this->*c.shown)->setActive(true);
        panel->RacePressed();
        for (auto* v : {dumper, excavator, newDumper, mixer}) {
            bool expected = c.driven && v == this->*c.driven;
            EXPECT_EQ(rec(v).yAxis, expected ? 1 : 0) << c.levelno << " " << v->name();
        }
    }
}

// A panel disabled before the switch is raised does not take up the vehicle, so carControls stays
// empty.
TEST_F(GameControllerFixture, DisabledPanelIgnoresTheSwitch) {
    panel->setEnabled(false);
    EventManager::SwitchVehicleControlsEvent.Raise(dumper);
    EXPECT_FALSE(panel->carControls);
}

TEST_F(GameControllerFixture, RestartReloadsTheCurrentScene) {
    engine.setTimeScale(0.f);
    int before = builds;
    panel->Restart();
    EXPECT_EQ(engine.timeScale(), 0.f) << "the time scale is left alone";
    // The reload is checked after a frame has run; a time scale of 0 must not hold it back.
    engine.frame(1.0 / 60);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(builds, before + 1);
}

}  // namespace
