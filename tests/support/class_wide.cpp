// The start-up values of every class-wide value of the game, one place for all the tests.
#include "tests/support/class_wide.h"

#include "ads/AdShowInterstitial.h"
#include "ads/AdsManager.h"
#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "frontend/LevelSelectionScript.h"
#include "frontend/MainMenuScipt.h"
#include "platform/reflect.h"
#include "platform/vehicle_kit.h"
#include "sitework/DumperToolWorking.h"
#include "sitework/ExcavatorDiging.h"
#include "sitework/ExcavatorToolsWorking.h"
#include "ui/UIManager.h"
#include "vehicle/Constants.h"
#include "vehicle/Controls.h"
#include "vehicle/SteeringWheelScript.h"

namespace gwtest {

void resetClassWideValues() {
    BusObserver::onRaise = nullptr;
    EventManager::saveVehicleIndex = 0;

    LevelManager::instance.reset();
    LevelManager::dumperTasks = 0;
    LevelManager::excavatorTasks = 0;
    LevelManager::dumperTotalTasks = 0;
    LevelManager::excavatorTotalTasks = 0;
    LevelManager::totalTasks = 0;

    DumperToolWorking::instance.reset();
    ExcavatorDiging::hitPoint = {};
    ExcavatorDiging::isdigg = false;
    ExcavatorToolsWorking::isShovelUp = false;

    Constants::isSteeringWheel = false;
    Constants::isSteerButton = false;
    Constants::isSteertilt = false;
    Controls::instance.reset();
    SteeringWheelScript::maximumSteeringAngle = 200;
    {
        // The wheel's shared angle is private to its class; the registry reaches it.
        gw::Registry registry;
        registry.add<SteeringWheelScript>();
        for (const char* field :
             {"SteeringWheelScript.wheelAngle", "SteeringWheelScript.wheelPrevAngle"})
            registry.findField(field)->set(nullptr, 0.f);
    }
    gw::VehicleKitSettings::useSteeringWheel = false;
    gw::VehicleKitSettings::useAccelerometer = false;

    UIManager::Adbreakcheck = false;
    MainMenuScipt::openAppOnce = false;
    LevelSelectionScript::instance.reset();
    AdShowInterstitial::instance.reset();
    AdsManager::instance.reset();
    AdsManager::rewardonce = false;
    AdsManager::rewardUnlockHook = {};
}

}  // namespace gwtest
