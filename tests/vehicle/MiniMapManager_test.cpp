// Minimap retargeting: marker lit, target set, nothing while disabled; the older MapManager
// listener takes no action.
#include "vehicle/MiniMapManager.h"

#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "platform/store.h"
#include "tests/support/engine_test.h"
#include "vehicle/MapManager.h"

namespace {

// Raises vehicle events and checks which object the minimap follows and which markers are lit.
// Both MiniMapTargetEvent and SwitchVehicleControlsEvent lead to the manager, which lights the
// marker under the vehicle's VMapPoint and sets the map's target. The last test covers levels
// without such an event, where the manager itself watches the level's extra vehicles from frame to
// frame. Each vehicle here is a small tree of vehicle, VMapPoint and marker, with the marker off
// so that lighting it can be seen.
struct MiniMapFixture : gwtest::EngineTest {
    MiniMapManager* manager = nullptr;
    gw::MiniMap* map = nullptr;
    gw::GameObject* car = nullptr;
    gw::GameObject* carMarker = nullptr;
    gw::GameObject* digger = nullptr;
    gw::GameObject* diggerMarker = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        gwtest::loadScene(engine, [this](gw::Engine& e) {
            map = &e.createObject("minimap camera").addComponent<gw::MiniMap>();
            // Takes the marker pointer by reference so that the fixture's own fields are filled
            // in.
            auto vehicle = [&e](const char* name, gw::GameObject*& marker) {
                auto& v = e.createObject(name);
                auto& point = e.createObject("VMapPoint", &v);
                marker = &e.createObject("marker", &point);
                marker->setActive(false);
                return &v;
            };
            car = vehicle("car", carMarker);
            digger = vehicle("digger", diggerMarker);
            // Shares the scene with the minimap manager, so anything it did on these events could
            // disturb the results below.
            e.createObject("map manager").addComponent<MapManager>();
            manager = &e.createObject("minimap manager").addComponent<MiniMapManager>();
            manager->target = map;
        });
    }
};

TEST_F(MiniMapFixture, TargetEventLightsTheMarkerAndRetargets) {
    EventManager::MiniMapTargetEvent.Raise(car);
    EXPECT_TRUE(carMarker->activeSelf());
    EXPECT_EQ(map->target.get(), car);
    EventManager::MiniMapTargetEvent.Raise(digger);
    EXPECT_TRUE(diggerMarker->activeSelf());
    EXPECT_TRUE(carMarker->activeSelf()) << "the old marker stays lit";
    EXPECT_EQ(map->target.get(), digger);
}

// The switch event alone is enough: no separate target event is needed to move the map and light
// the marker.
TEST_F(MiniMapFixture, FollowsTheVehicleSwitch) {
    EventManager::SwitchVehicleControlsEvent.Raise(digger);
    EXPECT_EQ(map->target.get(), digger);
    EXPECT_TRUE(diggerMarker->activeSelf());
}

TEST_F(MiniMapFixture, DisabledManagerLeavesTheTarget) {
    // Raised while the manager is still enabled, to give the map a known target that differs from
    // the digger.
    EventManager::MiniMapTargetEvent.Raise(car);
    manager->setEnabled(false);
    EventManager::MiniMapTargetEvent.Raise(digger);
    // Both events are tried, since a disabled manager has to ignore the one as well as the other.
    EventManager::SwitchVehicleControlsEvent.Raise(digger);
    EXPECT_EQ(map->target.get(), car);
    EXPECT_FALSE(diggerMarker->activeSelf());
}

// A vehicle without a VMapPoint still becomes the target, just with no marker to light. A null
// vehicle is ignored and leaves the former target in place.
TEST_F(MiniMapFixture, VehicleWithoutMarkerOrNullStillSafe) {
    auto& plain = engine.createObject("plain");
    EventManager::MiniMapTargetEvent.Raise(&plain);
    EXPECT_EQ(map->target.get(), &plain);
    EventManager::MiniMapTargetEvent.Raise(nullptr);
    EXPECT_EQ(map->target.get(), &plain);
}

// Levels 11, 13, 14 and 15 raise no vehicle switch: the minimap takes the extra vehicle once the
// level setup shows it, and only once.
TEST(MiniMapExtraVehicle, FollowsTheShownExtraVehicle) {
    // Levels 11 and 14 follow entry 0, levels 13 and 15 entry 1. {13, -1, -1} shows nothing and so
    // keeps the scene target; {12, 0, -1} and {5, 1, -1} show a vehicle, but on levels where the
    // manager must not take it.
    struct Case {
        int levelno;
        int shown;     // index into the new-dumper list the setup shows, -1 none
        int followed;  // index of the vehicle the minimap ends on, -1 its scene target
    } cases[] = {{11, 0, 0},   {14, 0, 0},  {13, 1, 1}, {15, 1, 1},
                 {13, -1, -1}, {12, 0, -1}, {5, 1, -1}};
    for (const auto& c : cases) {
        // A new engine for each case, so a manager that has already taken its vehicle does not
        // affect the next one.
        gw::Engine engine;
        engine.store().setInt("levelno", c.levelno);
        gw::MiniMap* map = nullptr;
        gw::GameObject* dumper = nullptr;
        gw::GameObject* extra[2] = {};
        LevelManager* level = nullptr;
        gwtest::loadScene(
            engine,
            [&](gw::Engine& e) {
                map = &e.createObject("minimap camera").addComponent<gw::MiniMap>();
                dumper = &e.createObject("dumper");
                // A target set by the scene makes "left alone" different from "never set".
                map->target = dumper;
                // The reference to the pointer lets the loop fill the extra array itself.
                for (auto*& v : extra) {
                    v = &e.createObject("extra");
                    e.createObject("marker", &e.createObject("VMapPoint", v)).setActive(false);
                    v->setActive(false);
                }
                auto& lm = e.createObject("level");
                lm.setActive(false);
                level = &lm.addComponent<LevelManager>();
                level->NewDumper = {extra[0], extra[1]};
                e.createObject("minimap manager").addComponent<MiniMapManager>().target = map;
            },
            "L");
        LevelManager::instance = level;
        // Two frames pass with nothing shown: the manager has to go on waiting and not use up its
        // single retarget on a hidden vehicle.
        engine.runFrames(2);
        EXPECT_EQ(map->target.get(), dumper) << c.levelno << ": nothing shown yet";
        if (c.shown >= 0) extra[c.shown]->setActive(true);
        engine.runFrames(1);
        gw::GameObject* expected = c.followed >= 0 ? extra[c.followed] : dumper;
        EXPECT_EQ(map->target.get(), expected) << c.levelno;
        if (c.followed >= 0) {
            EXPECT_TRUE(expected->findChild("VMapPoint/marker")->activeSelf()) << c.levelno;
            // Once only: a later retarget (a switch) is not undone.
            EventManager::MiniMapTargetEvent.Raise(dumper);
            // Two more frames with the extra vehicle still shown would let a repeated check take
            // the map back from the dumper.
            engine.runFrames(2);
            EXPECT_EQ(map->target.get(), dumper) << c.levelno;
        }
        // The instance is shared by the class and outlives the local engine, so it is cleared
        // before that engine goes away.
        LevelManager::instance.reset();
    }
}

}  // namespace
