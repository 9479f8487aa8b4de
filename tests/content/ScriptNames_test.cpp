// The names the scenes, the scenario scripts and the widgets' bindings reach the game's classes
// by: a class renamed in C++ keeps its script name, and a class added or dropped shows here.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ads/AdShowInterstitial.h"
#include "ads/AdsManager.h"
#include "ads/MrecEnabled.h"
#include "audio/LightningEffect.h"
#include "audio/SoundManager.h"
#include "content/AnalogDrive.h"
#include "content/AudioPreferences.h"
#include "content/ChosenModeMark.h"
#include "content/EngineSoundPitch.h"
#include "content/FollowCameraTarget.h"
#include "content/GameScenes.h"
#include "content/HydraulicRam.h"
#include "content/InputHelp.h"
#include "content/LoadFeedback.h"
#include "content/MachineDust.h"
#include "content/PanelToggle.h"
#include "content/SandStream.h"
#include "content/SoilGauge.h"
#include "content/TrackTravel.h"
#include "content/TyreMarks.h"
#include "core/EventManager.h"
#include "core/Game_EndStatus_Manager.h"
#include "core/LevelManager.h"
#include "core/VehicleManager.h"
#include "frontend/LevelSelectionScript.h"
#include "frontend/MainMenuScript.h"
#include "frontend/ModeSelection.h"
#include "frontend/SplashLoader.h"
#include "kit/vehicle_kit.h"
#include "platform/physics/physics.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "platform/virtual_joystick.h"
#include "platform/visuals.h"
#include "sitework/BucketGrip.h"
#include "sitework/CraterStamp.h"
#include "sitework/DumperToolWorking.h"
#include "sitework/DumperTruckTasks.h"
#include "sitework/ExcavatorChain.h"
#include "sitework/ExcavatorDigging.h"
#include "sitework/ExcavatorScript.h"
#include "sitework/ExcavatorTasks.h"
#include "sitework/ExcavatorToolsWorking.h"
#include "sitework/FinishPointHandling.h"
#include "sitework/LoadingStone.h"
#include "sitework/Parking.h"
#include "sitework/SoilLedger.h"
#include "sitework/SoilPile.h"
#include "sitework/TextureChanger.h"
#include "sitework/WaterMovement.h"
#include "ui/ContextHints.h"
#include "ui/GameControl.h"
#include "ui/GhostRun.h"
#include "ui/InLevelButtons.h"
#include "ui/LevelResults.h"
#include "ui/SteerLayout.h"
#include "ui/UIManager.h"
#include "vehicle/AxleToggle.h"
#include "vehicle/COM.h"
#include "vehicle/CameraController.h"
#include "vehicle/CargoWeight.h"
#include "vehicle/Constants.h"
#include "vehicle/Controls.h"
#include "vehicle/Cursors.h"
#include "vehicle/FPSDisplay.h"
#include "vehicle/GUIController.h"
#include "vehicle/GameController.h"
#include "vehicle/MapController.h"
#include "vehicle/MapManager.h"
#include "vehicle/MiniMapManager.h"
#include "vehicle/SteeringWheelScript.h"
#include "vehicle/TrackSupports.h"

namespace {

// One row ties the name a class carries in code to a literal copy of it kept in this test. The
// rows are filled by position and both members are plain C strings, so swapping the columns still
// compiles; the equality check would not notice either, and the pinned set would then be built
// from the class's side instead of the literal.
struct ScriptName {
    const char* className;   // what the class registers as
    // Must not be null: the test builds a std::string from it even when the comparison before it
    // has failed.
    const char* scriptName;  // what scenes and scripts call it
};

// Each literal is matched exactly, case and spelling included, so the odd ones are deliberate
// values here: MainMenuScript goes with "MainMenuScipt", ExcavatorChain with "Excavatorchain",
// CraterStamp with "Digg" and InLevelButtons with "Generic_UI_Controllers". Tidying a literal
// alone fails the test. Row order doesn't matter, but a script name may appear once only. Platform
// classes such as gw::Button need their rows too, because the registry is compared as a whole.
const ScriptName kScriptNames[] = {
    {AdShowInterstitial::kClassName, "AdShowInterstitial"},
    {AdsManager::kClassName, "AdsManager"},
    {MrecEnabled::kClassName, "MrecEnabled"},
    {LightningEffect::kClassName, "LightningEffect"},
    {SoundManager::kClassName, "SoundManager"},
    {EngineSoundPitch::kClassName, "EngineSoundPitch"},
    {AnalogDrive::kClassName, "AnalogDrive"},
    {EventManager::kClassName, "EventManager"},
    {Game_EndStatus_Manager::kClassName, "Game_EndStatus_Manager"},
    {LevelManager::kClassName, "LevelManager"},
    {VehicleManager::kClassName, "VehicleManager"},
    {LevelSelectionScript::kClassName, "LevelSelectionScript"},
    {MainMenuScript::kClassName, "MainMenuScipt"},
    {ModeSelection::kClassName, "ModeSelection"},
    {SplashLoader::kClassName, "SplashLoader"},
    {BucketGrip::kClassName, "BucketGrip"},
    {CraterStamp::kClassName, "Digg"},
    {DumperToolWorking::kClassName, "DumperToolWorking"},
    {DumperTruckTasks::kClassName, "DumperTruckTasks"},
    {ExcavatorDigging::kClassName, "ExcavatorDiging"},
    {ExcavatorScript::kClassName, "ExcavatorScript"},
    {ExcavatorTasks::kClassName, "ExcavatorTasks"},
    {ExcavatorToolsWorking::kClassName, "ExcavatorToolsWorking"},
    {ExcavatorChain::kClassName, "Excavatorchain"},
    {FinishPointHandling::kClassName, "FinishPointHandling"},
    {LoadingStone::kClassName, "LoadingStone"},
    {Parking::kClassName, "Parking"},
    {TextureChanger::kClassName, "TextureChanger"},
    {SoilLedger::kClassName, "SoilLedger"},
    {SoilPile::kClassName, "SoilPile"},
    {WaterMovement::kClassName, "WaterMovement"},
    {COM::kClassName, "COM"},
    {CargoWeight::kClassName, "CargoWeight"},
    {CameraController::kClassName, "CameraControler"},
    {Constants::kClassName, "Constants"},
    {Controls::kClassName, "Controls"},
    {Cursors::kClassName, "Cursors"},
    {FPSDisplay::kClassName, "FPSDisplay"},
    {GUIController::kClassName, "GUIController"},
    {AxleToggle::kClassName, "AxleToggle"},
    {GameController::kClassName, "GameController"},
    {MapController::kClassName, "MapController"},
    {MapManager::kClassName, "MapManager"},
    {MiniMapManager::kClassName, "MiniMapManager"},
    {SteeringWheelScript::kClassName, "SteeringWheelScript"},
    {TrackSupports::kClassName, "TrackSupports"},
    {GameControl::kClassName, "GameControl"},
    {InLevelButtons::kClassName, "Generic_UI_Controllers"},
    {UIManager::kClassName, "UIManager"},
    {SteerLayout::kClassName, "SteerLayout"},
    {LevelResults::kClassName, "LevelResults"},
    {GhostRun::kClassName, "GhostRun"},
    {ContextHints::kClassName, "ContextHints"},
    {AudioPreferences::kClassName, "AudioPreferences"},
    {FollowCameraTarget::kClassName, "FollowCameraTarget"},
    {LoadFeedback::kClassName, "LoadFeedback"},
    {MachineDust::kClassName, "MachineDust"},
    {HydraulicRam::kClassName, "HydraulicRam"},
    {TrackTravel::kClassName, "TrackTravel"},
    {PanelToggle::kClassName, "PanelToggle"},
    {SoilGauge::kClassName, "SoilGauge"},
    {InputHelp::kClassName, "InputHelp"},
    {ChosenModeMark::kClassName, "ChosenModeMark"},
    {TyreMarks::kClassName, "TyreMarks"},
    {SandStream::kClassName, "SandStream"},
    {gw::Button::kClassName, "Button"},
    {gw::Image::kClassName, "Image"},
    {gw::Slider::kClassName, "Slider"},
    {gw::Text::kClassName, "Text"},
    {gw::Animator::kClassName, "Animator"},
    {gw::BoxCollider::kClassName, "BoxCollider"},
    {gw::Rigidbody::kClassName, "Rigidbody"},
    {gw::WheeledVehicleController::kClassName, "WheeledVehicleController"},
    {gw::FollowCamera::kClassName, "FollowCamera"},
    {gw::FollowCameraView::kClassName, "FollowCameraView"},
    {gw::OrbitCamera::kClassName, "OrbitCamera"},
    {gw::MiniMap::kClassName, "MiniMap"},
    {gw::VirtualJoystick::kClassName, "VirtualJoystick"},
};

// Checks the table against itself first, then against a filled registry in both directions, so the
// two sets of names must be equal. Comparing sizes would not do: one class added and another
// dropped leaves the count unchanged. The checks are EXPECTs, not ASSERTs, so a single run reports
// every name that is out of step.
TEST(ScriptNames, EveryClassTheGameRegistersIsKnownByItsScriptName) {
    // Filled from the literals, not from kClassName. If CraterStamp's constant changed and it were
    // registered under the new name, the new name would be reported as unpinned and "Digg" as
    // unregistered, on top of the failed row.
    std::set<std::string> pinned;
    for (const ScriptName& row : kScriptNames) {
        // Compares the characters; EXPECT_EQ on two const char* would compare the pointers.
        EXPECT_STREQ(row.className, row.scriptName);
        // insert() gives false in second when the name is already in the set. A row pasted twice
        // unchanged passes the comparison above and would vanish silently in the set, so this is
        // the only check that catches it.
        EXPECT_TRUE(pinned.insert(row.scriptName).second) << row.scriptName << " twice";
    }
    gw::Registry registry;
    // Has to run before classes() is read below, since the loops judge what the registry holds
    // after this call.
    registerGameClasses(registry);
    // Collects the registry's keys for the reverse check, which can only run once the loop below
    // has seen them all.
    std::set<std::string> registered;
    for (const auto& [name, info] : registry.classes()) {
        registered.insert(name);
        // The key and the name stored in the entry are separate values; a class filed under one
        // name while its entry reports another fails here, even if the key itself is pinned.
        EXPECT_EQ(info.name, name);
        // Catches a class added to the game without a row in the table.
        EXPECT_TRUE(pinned.contains(name))
            << name << " is registered but has no pinned script name";
    }
    // The other direction: a row whose class is no longer registered, which the loop over the
    // registry can't see because it never meets that name.
    for (const std::string& name : pinned)
        EXPECT_TRUE(registered.contains(name)) << name << " is pinned but not registered";
}

}  // namespace
