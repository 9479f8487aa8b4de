// The game's class-wide values under the one snapshot and restore: a level in play changes many
// of them, and putting them back brings every one back; every class-wide field a script can
// reach is among the registered values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "GameWorld.h"
#include "ads/AdsManager.h"
#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "frontend/MainMenuScipt.h"
#include "kit/vehicle_kit.h"
#include "platform/class_wide.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "sitework/ExcavatorDiging.h"
#include "sitework/ExcavatorToolsWorking.h"
#include "ui/UIManager.h"
#include "vehicle/Constants.h"
#include "vehicle/SteeringWheelScript.h"

namespace {

// Hears one event of the bus.
class PauseListener : public gw::Component {
    GW_COMPONENT(PauseListener)
public:
    int heard = 0;
    void OnEnable() override { EventManager::GamePauseEvent.Subscribe(this, &PauseListener::On); }
    void On(bool) { ++heard; }
};

// The values this test changes, read back in one go.
struct Values {
    bool levelManager, adsManager;
    int dumperTasks, totalTasks, saveVehicleIndex;
    bool steeringWheel, steerTilt, shovelUp, digging, adBreak, rewardOnce, openAppOnce;
    bool kitWheel;
    float maximumSteeringAngle;
    bool observer;
    static Values now() {
        return {LevelManager::instance.get() != nullptr,
                AdsManager::instance.get() != nullptr,
                LevelManager::dumperTasks,
                LevelManager::totalTasks,
                EventManager::saveVehicleIndex,
                Constants::isSteeringWheel,
                Constants::isSteertilt,
                ExcavatorToolsWorking::isShovelUp,
                ExcavatorDiging::isdigg,
                UIManager::Adbreakcheck,
                AdsManager::rewardonce,
                MainMenuScipt::openAppOnce,
                gw::VehicleKitSettings::useSteeringWheel,
                SteeringWheelScript::maximumSteeringAngle,
                static_cast<bool>(BusObserver::onRaise)};
    }
    friend bool operator==(const Values&, const Values&) = default;
};

struct ClassWideValues : ::testing::Test {
    void SetUp() override { gw::classwide::resetAll(); }
    void TearDown() override { gw::classwide::resetAll(); }
};

TEST_F(ClassWideValues, ALevelInPlayAndHandChangesAreAllPutBack) {
    const Values start = Values::now();
    const gw::classwide::Snapshot atStart = gw::classwide::snapshot();
    Values during{};
    gw::classwide::Snapshot inPlay;
    {
        GameWorld w;
        w.engine.store().setInt("levelno", 1);
        w.engine.store().setString("Mode_selection", "CareerMode");
        w.load(0, 90);  // the launch scene brings the ad manager up
        w.load(4);      // the gameplay scene sets the level's task counts
        LevelManager::dumperTasks = 3;
        EventManager::saveVehicleIndex = 1;
        Constants::isSteeringWheel = true;
        Constants::isSteertilt = true;
        ExcavatorToolsWorking::isShovelUp = true;
        ExcavatorDiging::isdigg = true;
        UIManager::Adbreakcheck = true;
        AdsManager::rewardonce = true;
        MainMenuScipt::openAppOnce = true;
        gw::VehicleKitSettings::useSteeringWheel = true;
        SteeringWheelScript::maximumSteeringAngle = 90;
        BusObserver::onRaise = [](std::string_view, std::string_view) {};
        during = Values::now();
        inPlay = gw::classwide::snapshot();
        ASSERT_TRUE(during.levelManager) << "the level's manager is the class-wide instance";
        ASSERT_TRUE(during.adsManager);
        ASSERT_GT(during.totalTasks, 0) << "the level set its task count";
    }
    // Each value differs from its start, so seeing it back means it was put back.
    Values changed = Values::now();
    EXPECT_NE(changed.dumperTasks, start.dumperTasks);
    EXPECT_NE(changed.maximumSteeringAngle, start.maximumSteeringAngle);

    gw::classwide::restore(atStart);
    EXPECT_EQ(Values::now(), start);

    // The handles of a snapshot taken in play read as empty once their objects are gone; the
    // plain values come back as they were then.
    gw::classwide::restore(inPlay);
    Values back = Values::now();
    Values expected = during;
    expected.levelManager = expected.adsManager = false;
    EXPECT_EQ(back, expected);

    gw::classwide::resetAll();
    EXPECT_EQ(Values::now(), start);
}

TEST_F(ClassWideValues, AnEventsListenersArePartOfTheSnapshot) {
    gw::Engine engine;
    const gw::classwide::Snapshot before = gw::classwide::snapshot();
    auto& listener = engine.createObject("listener").addComponent<PauseListener>();
    const gw::classwide::Snapshot subscribed = gw::classwide::snapshot();

    gw::classwide::restore(before);
    EventManager::GamePauseEvent.Raise(true);
    EXPECT_EQ(listener.heard, 0) << "the list as it was before the subscription";

    gw::classwide::restore(subscribed);
    EventManager::GamePauseEvent.Raise(true);
    EXPECT_EQ(listener.heard, 1);
}

TEST(ClassWideRegistration, EveryClassWideFieldAScriptCanReachIsRegisteredOnce) {
    gw::Registry registry;
    registerGameClasses(registry);
    const std::vector<std::string> names = gw::classwide::names();
    int fields = 0;
    for (const auto& [className, info] : registry.classes()) {
        for (const auto& [fieldName, field] : info.fields) {
            if (!field.classWide) continue;
            ++fields;
            const std::string name = className + "::" + fieldName;
            EXPECT_EQ(std::count(names.begin(), names.end(), name), 1)
                << name << " is not registered as a class-wide value";
        }
    }
    EXPECT_GT(fields, 0);
    for (const char* name :
         {"LevelManager::instance", "EventManager::GamePauseEvent", "BusObserver::onRaise",
          "AdsManager::rewardUnlockHook", "VehicleKitSettings::useSteeringWheel"})
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
}

}  // namespace
