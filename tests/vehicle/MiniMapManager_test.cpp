// Minimap retargeting: marker lit, target set, nothing while disabled; the older MapManager
// listener takes no action.
#include "vehicle/MiniMapManager.h"

#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "vehicle/MapManager.h"

namespace {

struct MiniMapFixture : ::testing::Test {
    gw::Engine engine;
    MiniMapManager* manager = nullptr;
    gw::MiniMap* map = nullptr;
    gw::GameObject* car = nullptr;
    gw::GameObject* carMarker = nullptr;
    gw::GameObject* digger = nullptr;
    gw::GameObject* diggerMarker = nullptr;

    void SetUp() override {
        engine.scenes().add("T", [this](gw::Engine& e) {
            map = &e.createObject("minimap camera").addComponent<gw::MiniMap>();
            auto vehicle = [&e](const char* name, gw::GameObject*& marker) {
                auto& v = e.createObject(name);
                auto& point = e.createObject("VMapPoint", &v);
                marker = &e.createObject("marker", &point);
                marker->setActive(false);
                return &v;
            };
            car = vehicle("car", carMarker);
            digger = vehicle("digger", diggerMarker);
            e.createObject("map manager").addComponent<MapManager>();
            manager = &e.createObject("minimap manager").addComponent<MiniMapManager>();
            manager->target = map;
        });
        engine.loadSceneNow(0);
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

TEST_F(MiniMapFixture, FollowsTheVehicleSwitch) {
    EventManager::SwitchVehicleControlsEvent.Raise(digger);
    EXPECT_EQ(map->target.get(), digger);
    EXPECT_TRUE(diggerMarker->activeSelf());
}

TEST_F(MiniMapFixture, DisabledManagerLeavesTheTarget) {
    EventManager::MiniMapTargetEvent.Raise(car);
    manager->setEnabled(false);
    EventManager::MiniMapTargetEvent.Raise(digger);
    EventManager::SwitchVehicleControlsEvent.Raise(digger);
    EXPECT_EQ(map->target.get(), car);
    EXPECT_FALSE(diggerMarker->activeSelf());
}

TEST_F(MiniMapFixture, VehicleWithoutMarkerOrNullStillSafe) {
    auto& plain = engine.createObject("plain");
    EventManager::MiniMapTargetEvent.Raise(&plain);
    EXPECT_EQ(map->target.get(), &plain);
    EventManager::MiniMapTargetEvent.Raise(nullptr);
    EXPECT_EQ(map->target.get(), &plain);
}

}  // namespace
