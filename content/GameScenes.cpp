// The scene table and the classes scripts may name, in the order the game loads them.
#include "content/GameScenes.h"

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
#include "content/FrontEndScenes.h"
#include "content/GameLevels.h"
#include "content/GameplayScene.h"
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
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/terrain.h"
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

// Ties the game to the engine in two halves: this function pairs scene names with the functions
// that build them, and registerGameClasses enters the component types. The builders are handed
// over as functions, not called here, so a scene's objects come into being only when its builder
// runs. A name string here is the scene's key, so renaming one means changing whatever asks for
// it.
void registerGameScenes(gw::Engine& engine) {
    // Stands before the scenes because the level selection builder sizes its grid from
    // levels::table(). Only a function is installed here; the table itself is made when first
    // asked for, and falls back to the built-in levels if the data cannot be read.
    useGameLevelTable();
    // This builder also creates the two ad objects, which the other three front-end builders do
    // not.
    engine.scenes().add("Splash", buildLaunchScene);
    engine.scenes().add("MainMenu", buildMainMenuScene);
    engine.scenes().add("ModeSelection", buildModeSelectionScene);
    // The tile count follows the level table: 15 levels give five columns and three rows. Without
    // touch sizing, 20 levels give six columns and four rows, with tiles 140 high instead of 200.
    engine.scenes().add("LevelSelection", buildLevelSelectionScene);
    engine.scenes().add("Gameplay", buildGameplayScene);
}

// Attaches nothing to any object; the scene builders do that with addComponent.
void registerGameClasses(gw::Registry& registry) {
    registry.add<AdShowInterstitial>();
    registry.add<AdsManager>();
    registry.add<MrecEnabled>();
    registry.add<LightningEffect>();
    registry.add<SoundManager>();
    registry.add<EngineSoundPitch>();
    registry.add<AnalogDrive>();
    registry.add<EventManager>();
    registry.add<Game_EndStatus_Manager>();
    registry.add<LevelManager>();
    registry.add<VehicleManager>();
    // Its bound calls count levels differently: for level 9, LevelSelect receives 9 but
    // UnLock_Video receives 8.
    registry.add<LevelSelectionScript>();
    registry.add<MainMenuScript>();
    registry.add<ModeSelection>();
    registry.add<SplashLoader>();
    registry.add<BucketGrip>();
    registry.add<CraterStamp>();
    registry.add<DumperToolWorking>();
    registry.add<DumperTruckTasks>();
    registry.add<ExcavatorDigging>();
    registry.add<ExcavatorScript>();
    registry.add<ExcavatorTasks>();
    registry.add<ExcavatorToolsWorking>();
    registry.add<ExcavatorChain>();
    registry.add<FinishPointHandling>();
    registry.add<LoadingStone>();
    registry.add<Parking>();
    registry.add<TextureChanger>();
    registry.add<SoilLedger>();
    registry.add<SoilPile>();
    registry.add<WaterMovement>();
    registry.add<COM>();
    registry.add<CargoWeight>();
    registry.add<CameraController>();
    registry.add<Constants>();
    registry.add<Controls>();
    registry.add<Cursors>();
    registry.add<FPSDisplay>();
    registry.add<GUIController>();
    registry.add<AxleToggle>();
    registry.add<GameController>();
    registry.add<MapController>();
    registry.add<MapManager>();
    registry.add<MiniMapManager>();
    registry.add<SteeringWheelScript>();
    registry.add<TrackSupports>();
    registry.add<GameControl>();
    registry.add<InLevelButtons>();
    registry.add<UIManager>();
    registry.add<SteerLayout>();
    // Level selection uses its static EarnedStars and colours without an instance: two earned
    // stars light indexes 0 and 1 and leave 2 unlit.
    registry.add<LevelResults>();
    registry.add<GhostRun>();
    registry.add<ContextHints>();
    // The menu's sound and music buttons reach this class through the string
    // "AudioPreferences.Apply", after the menu's own handler, so the compiler will not catch a
    // renamed class or operation.
    registry.add<AudioPreferences>();
    // Its Describe exposes Aim as an operation, so a bound call can aim the cameras as well as the
    // vehicle-switch event.
    registry.add<FollowCameraTarget>();
    registry.add<LoadFeedback>();
    registry.add<MachineDust>();
    registry.add<HydraulicRam>();
    registry.add<TrackTravel>();
    registry.add<TyreMarks>();
    registry.add<SandStream>();
    registry.add<PanelToggle>();
    registry.add<SoilGauge>();
    registry.add<InputHelp>();
    registry.add<ChosenModeMark>();
    // From here down come the platform's own components, which the game's classes above build on.
    registry.add<gw::Button>();
    registry.add<gw::Image>();
    registry.add<gw::Slider>();
    registry.add<gw::Text>();
    registry.add<gw::Animator>();
    registry.add<gw::BoxCollider>();
    registry.add<gw::Rigidbody>();
    registry.add<gw::WheeledVehicleController>();
    // FollowCameraTarget looks for this and OrbitCamera on its own object and skips whichever is
    // absent.
    registry.add<gw::FollowCamera>();
    registry.add<gw::FollowCameraView>();
    registry.add<gw::OrbitCamera>();
    registry.add<gw::MiniMap>();
    registry.add<gw::VirtualJoystick>();
}
