// The pieces of the gameplay scene, built in a fixed order by buildGameplayScene: each builder
// fills in the objects the later ones point their fields at.
#pragma once

#include <vector>

#include "content/SiteData.h"
#include "content/SoundBank.h"
#include "core/CheckPointClass.h"
#include "core/LevelManager.h"
#include "platform/objects.h"
#include "platform/visuals.h"
#include "sitework/FinishPointHandling.h"
#include "sitework/SoilPile.h"

// The excavator's boom from its foot to the stick's joint, in metres (a 20 t machine's).
inline constexpr float kBoomLength = 5.5f;

struct GameplayObjects {
    // environment
    gw::GameObject* rain = nullptr;
    gw::GameObject* dimLight = nullptr;
    gw::GameObject* brightLight = nullptr;
    gw::GameObject* rainEnv = nullptr;
    gw::GameObject* careerEnv = nullptr;
    gw::GameObject* terrainPatch = nullptr;  // moved in levels 5 and 7
    SoilPile* soilPile = nullptr;            // the tipped soil on the terrain
    gw::GameObject* terrainPatchPos = nullptr;
    gw::Vec3 playedSite;  // the origin of the played level's site, the terrain's middle
    SiteLook playedLook;  // the played level's light, ground and horizon

    // sites
    gw::GameObject* levelRoot = nullptr;
    std::vector<CheckPointClass> routes;
    // The extra levels' own sites and vehicle markers, by the entries the level table gives.
    std::vector<gw::GameObject*> newLevels;
    std::vector<gw::GameObject*> newLevelsPos;
    gw::GameObject* arrowEnd12 = nullptr;
    gw::GameObject* dummyDumper = nullptr;
    gw::ParticleEffect* checkPointEffect = nullptr;

    // vehicles
    gw::GameObject* vehicles = nullptr;  // the vehicle manager's object: 0 dumper, 1 excavator
    gw::GameObject* dumper = nullptr;
    gw::GameObject* excavator = nullptr;
    gw::GameObject* excavatorSand = nullptr;
    std::vector<gw::GameObject*> extraVehicles;  // 0 new dumper, 1 mixer, 2 dumper of level 12
    gw::GameObject* extraStones = nullptr;       // the new dumper's stone load (level 14)
    gw::GameObject* vehicleSounds = nullptr;     // "All Audio Sources"

    // cameras
    gw::GameObject* camera = nullptr;  // follow and orbit camera
    gw::GameObject* miniMapCamera = nullptr;
    gw::GameObject* mapCamera = nullptr;

    // interface
    gw::GameObject* canvas = nullptr;
    gw::GameObject* controlsRoot = nullptr;     // N_V_control
    gw::GameObject* playerControls = nullptr;   // Tuch_Off
    gw::GameObject* extraControls = nullptr;    // NewdControl
    gw::GameObject* extraSteering = nullptr;    // Steering
    gw::GameObject* dumperControl12 = nullptr;  // Dumpar_Control
    gw::GameObject* newSetting = nullptr;
    gw::GameObject* oldSetting = nullptr;

    gw::GameObject* fade = nullptr;

    LevelManager* levelManager = nullptr;
    FinishPointHandling* finishPoint = nullptr;
};

// The level data shipped with the game; empty levels when the file could not be read (the
// command checks the file before it starts anything).
const SiteData& gameSiteData();

// In this order: the world, the vehicles, the level manager, the cut scene, the interface.
void buildEnvironment(gw::Engine& e, const SiteData& data, GameplayObjects& g);
void buildSites(gw::Engine& e, const SiteData& data, GameplayObjects& g);
void buildVehicles(gw::Engine& e, GameplayObjects& g);
void buildCameras(gw::Engine& e, GameplayObjects& g);
// Creates the level manager early, so that it sets the level up before the dialog buttons
// look at its objects; its fields are filled in once the interface exists.
void buildLevelManager(GameplayObjects& g);
// Fills in the fields that point across the pieces, once every piece exists.
void wireScene(GameplayObjects& g);
void buildCutScene(gw::Engine& e, GameplayObjects& g);
// The soil ledger and the spill heap it draws, last of all, so no object before them moves.
void buildSoilLedger(gw::Engine& e, GameplayObjects& g);
void buildHud(gw::Engine& e, GameplayObjects& g);
// Last: how everything looks (renderer sizes and colours, visual parts, lights, cameras).
void buildLooks(gw::Engine& e, GameplayObjects& g);
