// The scene table and the classes scripts may name, in the order the game loads them.
#include "content/GameScenes.h"

#include "ads/AdShowInterstitial.h"
#include "ads/AdsManager.h"
#include "ads/MrecEnabled.h"
#include "audio/LightningEffect.h"
#include "audio/SoundManager.h"
#include "content/FrontEndScenes.h"
#include "core/EventManager.h"
#include "core/Game_EndStatus_Manager.h"
#include "core/LevelManager.h"
#include "core/VehicleManager.h"
#include "frontend/LevelSelectionScript.h"
#include "frontend/MainMenuScipt.h"
#include "frontend/ModeSelection.h"
#include "frontend/SplashLoader.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/visuals.h"
#include "sitework/Digg.h"
#include "sitework/DumperToolWorking.h"
#include "sitework/DumperTruckTasks.h"
#include "sitework/ExcavatorDiging.h"
#include "sitework/ExcavatorScript.h"
#include "sitework/ExcavatorTasks.h"
#include "sitework/ExcavatorToolsWorking.h"
#include "sitework/Excavatorchain.h"
#include "sitework/FinishPointHandling.h"
#include "sitework/LoadingStone.h"
#include "sitework/Parking.h"
#include "sitework/TextureChanger.h"
#include "sitework/WaterMovement.h"
#include "vehicle/COM.h"
#include "vehicle/CameraControler.h"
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

void registerGameScenes(gw::Engine& engine) {
    engine.scenes().add("Splash", buildLaunchScene);
    engine.scenes().add("MainMenu", buildMainMenuScene);
    engine.scenes().add("ModeSelection", buildModeSelectionScene);
    engine.scenes().add("LevelSelection", buildLevelSelectionScene);
    engine.scenes().add("Gameplay", [](gw::Engine& e) { e.createObject("Gameplay"); });
}

void registerGameClasses(gw::Registry& registry) {
    registry.add<AdShowInterstitial>();
    registry.add<AdsManager>();
    registry.add<MrecEnabled>();
    registry.add<LightningEffect>();
    registry.add<SoundManager>();
    registry.add<EventManager>();
    registry.add<Game_EndStatus_Manager>();
    registry.add<LevelManager>();
    registry.add<VehicleManager>();
    registry.add<LevelSelectionScript>();
    registry.add<MainMenuScipt>();
    registry.add<ModeSelection>();
    registry.add<SplashLoader>();
    registry.add<DumperToolWorking>();
    registry.add<ExcavatorScript>();
    registry.add<ExcavatorToolsWorking>();
    registry.add<WaterMovement>();
    registry.add<TextureChanger>();
    registry.add<Parking>();
    registry.add<LoadingStone>();
    registry.add<FinishPointHandling>();
    registry.add<Excavatorchain>();
    registry.add<ExcavatorTasks>();
    registry.add<ExcavatorDiging>();
    registry.add<DumperTruckTasks>();
    registry.add<Digg>();
    registry.add<COM>();
    registry.add<CameraControler>();
    registry.add<Constants>();
    registry.add<Controls>();
    registry.add<Cursors>();
    registry.add<FPSDisplay>();
    registry.add<GUIController>();
    registry.add<GameController>();
    registry.add<MapController>();
    registry.add<MapManager>();
    registry.add<MiniMapManager>();
    registry.add<SteeringWheelScript>();
    registry.add<gw::Button>();
    registry.add<gw::Image>();
    registry.add<gw::Slider>();
    registry.add<gw::Text>();
    registry.add<gw::Animator>();
}
