// The game's class-wide values belong to one game each: a level in play changes those of its own
// engine and no other, a new engine starts from the defaults, an event's listeners are its own
// game's, and every class-wide field a script can reach reads and writes the current game's.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "GameWorld.h"
#include "ads/AdsManager.h"
#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "frontend/MainMenuScript.h"
#include "kit/vehicle_kit.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "sitework/ExcavatorDigging.h"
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

// The values this test changes, read back in one go from the current game.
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
                ExcavatorDigging::isdigg,
                UIManager::Adbreakcheck,
                AdsManager::rewardonce,
                MainMenuScript::openAppOnce,
                gw::VehicleKitSettings::useSteeringWheel,
                SteeringWheelScript::maximumSteeringAngle,
                static_cast<bool>(EventManager::observer)};
    }
    friend bool operator==(const Values&, const Values&) = default;
};

// A level of the career in play, and every value above changed by hand.
void playAndChange(GameWorld& w) {
    w.engine.store().setInt("levelno", 1);
    w.engine.store().setString("Mode_selection", "CareerMode");
    w.load(0, 90);  // the launch scene brings the ad manager up
    w.load(4);      // the gameplay scene sets the level's task counts
    gw::Engine::Playing playing(w.engine);
    LevelManager::dumperTasks = 3;
    EventManager::saveVehicleIndex = 1;
    Constants::isSteeringWheel = true;
    Constants::isSteertilt = true;
    ExcavatorToolsWorking::isShovelUp = true;
    ExcavatorDigging::isdigg = true;
    UIManager::Adbreakcheck = true;
    AdsManager::rewardonce = true;
    MainMenuScript::openAppOnce = true;
    gw::VehicleKitSettings::useSteeringWheel = true;
    SteeringWheelScript::maximumSteeringAngle = 90;
    EventManager::observer = [](std::string_view, std::string_view) {};
}

Values valuesOf(gw::Engine& engine) {
    gw::Engine::Playing playing(engine);
    return Values::now();
}

TEST(PerGameValues, ALevelInPlayChangesItsOwnGameAndNoOther) {
    const Values defaults = [] {
        gw::Engine fresh;
        return Values::now();
    }();
    GameWorld played;
    GameWorld other;  // made before the first one plays
    playAndChange(played);
    const Values during = valuesOf(played.engine);
    ASSERT_TRUE(during.levelManager) << "the level's manager is its game's instance";
    ASSERT_TRUE(during.adsManager);
    ASSERT_GT(during.totalTasks, 0) << "the level set its task count";
    // Each value differs from its default, so a default seen elsewhere was never shared.
    EXPECT_NE(during.dumperTasks, defaults.dumperTasks);
    EXPECT_NE(during.maximumSteeringAngle, defaults.maximumSteeringAngle);
    EXPECT_FALSE(defaults.observer);

    EXPECT_EQ(valuesOf(other.engine), defaults) << "a game made before the other played";
    {
        gw::Engine later;
        EXPECT_EQ(Values::now(), defaults) << "a game made while the other is in play";
    }
    EXPECT_EQ(valuesOf(played.engine), during) << "the played game keeps its values";
}

TEST(PerGameValues, AnEventsListenersAreItsOwnGames) {
    gw::Engine mine;
    auto& listener = mine.createObject("listener").addComponent<PauseListener>();
    gw::Engine other;
    EventManager::GamePauseEvent.Raise(true);  // the newest engine's bus
    EXPECT_EQ(listener.heard, 0) << "another game's raise";
    {
        gw::Engine::Playing playing(mine);
        EventManager::GamePauseEvent.Raise(true);
    }
    EXPECT_EQ(listener.heard, 1);
}

// A value of the field's kind other than the one a fresh game starts with.
gw::FieldValue changed(const gw::FieldValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) return !*b;
    if (const int* i = std::get_if<int>(&v)) return *i + 7;
    if (const float* f = std::get_if<float>(&v)) return *f + 7.5f;
    if (const std::string* s = std::get_if<std::string>(&v)) return *s + "x";
    if (const gw::Vec3* p = std::get_if<gw::Vec3>(&v)) return gw::Vec3{p->x + 1, p->y, p->z};
    return v;
}

TEST(PerGameValues, EveryClassWideFieldAScriptCanReachIsTheCurrentGames) {
    gw::Registry registry;
    registerGameClasses(registry);
    gw::Engine first;
    gw::Engine second;
    std::vector<std::string> seen;
    for (const auto& [className, info] : registry.classes()) {
        for (const auto& [fieldName, field] : info.fields) {
            if (!field.classWide || field.kind == gw::FieldKind::Object ||
                field.kind == gw::FieldKind::ObjectList)
                continue;
            const std::string name = className + "." + fieldName;
            seen.push_back(name);
            gw::FieldValue start;
            {
                gw::Engine::Playing playing(first);
                start = field.get(nullptr);
            }
            const gw::FieldValue other = changed(start);
            {
                gw::Engine::Playing playing(second);
                ASSERT_TRUE(field.set(nullptr, other)) << name;
                EXPECT_EQ(field.get(nullptr), other) << name << " reads back what was written";
            }
            gw::Engine::Playing playing(first);
            EXPECT_EQ(field.get(nullptr), start) << name << " is shared between games";
        }
    }
    for (const char* name : {"LevelManager.dumperTasks", "EventManager.saveVehicleIndex"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
}

}  // namespace
