// The gameplay scene's world: lights and weather, the terrain, the fifteen level sites with their
// routes and zones, the cameras, the level manager and the parking cut scene.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/LightningEffect.h"
#include "content/AudioPreferences.h"
#include "content/FollowCameraTarget.h"
#include "content/GameplayParts.h"
#include "content/LoadFeedback.h"
#include "content/Machines.h"
#include "content/SceneKit.h"
#include "content/SiteHorizon.h"
#include "content/SitePalette.h"
#include "content/SiteProps.h"
#include "content/SiteTerrain.h"
#include "content/SiteTopView.h"
#include "core/LevelTable.h"
#include "kit/vehicle_kit.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "platform/terrain.h"
#include "platform/visuals.h"
#include "sitework/CraterStamp.h"
#include "sitework/FinishPointHandling.h"
#include "sitework/LoadingStone.h"
#include "sitework/SoilLedger.h"
#include "sitework/TextureChanger.h"
#include "sitework/WaterMovement.h"
#include "vehicle/CameraController.h"
#include "vehicle/MiniMapManager.h"

using scenekit::object;

namespace {

// Crater and paint stamps of the excavator's bucket, in terrain cells (even sizes).
constexpr int kCraterCells = 6;
constexpr int kPaintCells = 6;
// Fraction of the terrain's height range taken away per digging frame under the bucket.
constexpr float kDigDepth = 0.0004f;
// The guide arrow's middle above the stone it points at: its head clears the stone.
constexpr float kArrowAboveStone = 2.0f;

// The stone nearest the loading zone (with no stones or no zone, where the arrow always was).
gw::Vec3 firstStoneToLift(const LevelSite& l) {
    if (l.stones.empty() || !l.stoneZone) return {4, 4 - kArrowAboveStone, 2};
    const gw::Vec3 zone = l.stoneZone->position;
    gw::Vec3 best = l.stones.front();
    for (const gw::Vec3& s : l.stones)
        if (gw::distance(s, zone) < gw::distance(best, zone)) best = s;
    return best;
}

gw::GameObject& at(gw::GameObject& o, gw::Vec3 local, float yaw = 0) {
    o.transform().setLocalPosition(local);
    if (yaw != 0) o.transform().setLocalEulerAngles({0, yaw, 0});
    return o;
}

gw::GameObject& box(gw::Engine& e, const std::string& name, gw::GameObject* parent, gw::Vec3 pos,
                    gw::Vec3 size, bool trigger, const std::string& tag = {}, bool active = true) {
    gw::GameObject& o = at(object(e, name, parent, active), pos);
    o.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = size, .trigger = trigger});
    o.addComponent<gw::MeshRenderer>();
    if (!tag.empty()) o.setTag(tag);
    return o;
}

std::shared_ptr<gw::TerrainData> makeTerrainData(const TerrainSpec& t, const LevelSite& site) {
    SiteTerrainMaps maps = generateSiteTerrain(t, site);
    auto td = std::make_shared<gw::TerrainData>(t.resolution, t.size, maps.alphaWidth, maps.layers);
    gw::HeightBlock heights(maps.resolution, maps.resolution);
    heights.values = std::move(maps.heights);
    td->setHeights(0, 0, heights);
    gw::AlphaBlock alphas(maps.alphaWidth, maps.alphaHeight, maps.layers);
    alphas.values = std::move(maps.alphas);
    td->setAlphamaps(0, 0, alphas);
    td->takeDirtyHeights();
    return td;
}

// The crater's shape as a 0..1 mask: the bucket takes the most out at its centre.
CraterStamp::Texture craterTexture() {
    std::vector<float> crater = makeCraterStamp(kCraterCells, 1.0f);
    for (float& v : crater) v = -v;
    return CraterStamp::Texture::FromAlpha(kCraterCells, kCraterCells, crater);
}

// The level's site in the data, if it has one.
const LevelSite* siteOf(const SiteData& data, int level) {
    if (level < 1 || static_cast<std::size_t>(level) > data.levels.size()) return nullptr;
    return &data.levels[static_cast<std::size_t>(level - 1)];
}

// The last level with the flag set, or 0.
int lastLevelWhere(bool levels::LevelRules::*flag) {
    const levels::LevelTable& table = levels::table();
    int found = 0;
    for (int n = 1; n <= table.count(); ++n)
        if (table.find(n)->*flag) found = n;
    return found;
}

// For each entry of one of the level manager's extra lists (sites or markers), the level whose
// extra vehicle uses it; 0 for an entry no level uses.
std::vector<int> levelsBySlot(int levels::ExtraVehicle::*slot) {
    const levels::LevelTable& table = levels::table();
    std::vector<int> bySlot;
    for (int n = 1; n <= table.count(); ++n) {
        const auto& extra = table.find(n)->extra;
        if (!extra || (*extra).*slot < 0) continue;
        const auto i = static_cast<std::size_t>((*extra).*slot);
        if (i >= bySlot.size()) bySlot.resize(i + 1, 0);
        if (bySlot[i] == 0) bySlot[i] = n;
    }
    return bySlot;
}

}  // namespace

void buildEnvironment(gw::Engine& e, const SiteData& data, GameplayObjects& g) {
    // Both modes' dressing; the level setup shows the one the menus chose.
    gw::GameObject& bright = object(e, "HightLight");
    bright.addComponent<gw::Light>().intensity = 1.2f;
    g.brightLight = &bright;
    gw::GameObject& dim = object(e, "DimLight", nullptr, false);
    dim.addComponent<gw::Light>().intensity = 0.45f;
    g.dimLight = &dim;
    gw::GameObject& rain = object(e, "Rain", nullptr, false);
    rain.addComponent<gw::ParticleEffect>().playOnAwake = true;
    g.rain = &rain;

    // The storm runs only where the rain environment is shown.
    gw::GameObject& rainEnv = object(e, "rainEnv", nullptr, false);
    object(e, "WetGround", &rainEnv).addComponent<gw::MeshRenderer>().shape = gw::MeshShape::Plane;
    gw::GameObject& flash = object(e, "LightningLight", &rainEnv);
    auto& flashLight = flash.addComponent<gw::Light>();
    flashLight.intensity = 0;
    auto& storm = rainEnv.addComponent<LightningEffect>();
    storm.lightningLight = &flashLight;
    // The sound manager's own thunder source, so the end of the level silences the storm too.
    if (gw::GameObject* sounds = e.find("SoundManager"))
        if (gw::GameObject* thunder = sounds->findChild("Thunder"))
            storm.thunderAudio = thunder->getComponent<gw::AudioSource>();
    g.rainEnv = &rainEnv;

    gw::GameObject& careerEnv = object(e, "CarrierEnv", nullptr, false);
    object(e, "DryGround", &careerEnv).addComponent<gw::MeshRenderer>().shape =
        gw::MeshShape::Plane;
    g.careerEnv = &careerEnv;

    // The terrain the excavator digs: tagged so the bucket's probe recognises it. It is laid
    // around the site of the level being played (the scene is built anew for every level).
    const LevelSite& played = siteForLevel(data, e.store().getInt("levelno"));
    g.playedSite = played.origin;
    g.playedLook = played.look;
    gw::GameObject& ground = object(e, "Terrain");
    ground.setTag("terrain");
    ground.transform().setPosition(terrainCorner(data.terrain, played));
    std::shared_ptr<gw::TerrainData> groundData = makeTerrainData(data.terrain, played);
    // Rain soaks the ground: its paint darker, its surface mirroring the grey sky.
    const bool rainy = e.store().getString("Mode_selection") == "RainyMode";
    groundData->layerColors =
        rainy ? wetSoilColors(played.look.soil) : soilColors(played.look.soil);
    groundData->wetness = rainy ? 1.0f : 0.0f;
    buildSiteHorizon(e, data.terrain, played, *groundData);
    {
        // Only the dry levels show them: under the career mode's own dressing.
        gw::GameObject& clouds = object(e, "Clouds", g.careerEnv);
        clouds.transform().setPosition(played.origin);
        auto& mr = clouds.addComponent<gw::MeshRenderer>();
        mr.shape = gw::MeshShape::Custom;
        mr.mesh = std::make_shared<const gw::MeshData>(makeSkyClouds(played));
        mr.castShadows = false;
    }
    {
        // Only the rain shows them: under the rain's own dressing.
        gw::GameObject& puddles = object(e, "Puddles", &rainEnv);
        puddles.transform().setPosition(played.origin);
        auto& mr = puddles.addComponent<gw::MeshRenderer>();
        mr.shape = gw::MeshShape::Custom;
        mr.mesh = std::make_shared<const gw::MeshData>(makeRoadPuddles(played));
        mr.castShadows = false;
        // And in the ground's hollows, off the road.
        const gw::Vec3 corner = terrainCorner(data.terrain, played);
        gw::GameObject& hollows = object(e, "HollowPuddles", &rainEnv);
        hollows.transform().setPosition(corner);
        auto& water = hollows.addComponent<gw::MeshRenderer>();
        water.shape = gw::MeshShape::Custom;
        water.mesh = std::make_shared<const gw::MeshData>(
            makeHollowPuddles(findHollowPuddles(played, *groundData, corner - played.origin)));
        water.castShadows = false;
    }
    ground.addComponent<gw::Terrain>(std::move(groundData));
    buildSiteTopView(e, data.terrain, played);
    ground.addComponent<gw::TerrainCollider>();
    auto& digg = ground.addComponent<CraterStamp>();
    digg.DepthofDigg = kDigDepth;
    digg.DiggTexture = craterTexture();
    auto& paint = ground.addComponent<TextureChanger>();
    paint.tex =
        CraterStamp::Texture::FromAlpha(kPaintCells, kPaintCells, makePaintStamp(kPaintCells));
    g.soilPile = &ground.addComponent<SoilPile>();

    // The mound the levels that move it bring next to the site, and where it goes: beside the
    // last of them.
    g.terrainPatch = &box(e, "Terain", nullptr, {0, -30, 0}, {12, 2, 12}, false);
    g.terrainPatchPos = &object(e, "Postion");
    if (const LevelSite* l = siteOf(data, lastLevelWhere(&levels::LevelRules::movesTerrainPatch)))
        g.terrainPatchPos->transform().setPosition(l->origin + gw::Vec3{-14, 0, 10});
}

void buildSites(gw::Engine& e, const SiteData& data, GameplayObjects& g) {
    auto effectObject = &object(e, "CheckPointEffect");
    g.checkPointEffect = &effectObject->addComponent<gw::ParticleEffect>();

    // The level root's children are the levels in order; each holds its start marker, route and
    // zones at world positions (the children themselves sit at the origin), so the parking cut
    // scene can copy a zone's local pose onto an object at the scene root.
    gw::GameObject& root = object(e, "Levels");
    g.levelRoot = &root;
    gw::GameObject& waterSurface = object(e, "WaterSurface");
    auto& water = waterSurface.addComponent<WaterMovement>();
    water.water = std::make_shared<gw::Material>();
    water.water->name = "water";

    for (const LevelSite& l : data.levels) {
        const std::string n = std::to_string(l.number);
        gw::GameObject& site = object(e, "Level" + n, &root, false);
        at(object(e, "vehiclepos", &site), l.origin + l.start.position, l.start.yaw);
        if (l.dumperStart)
            at(object(e, "dumperpos", &site), l.origin + l.dumperStart->position,
               l.dumperStart->yaw);

        gw::GameObject& route = object(e, "CheckPoints", &site);
        for (std::size_t i = 0; i < l.checkpoints.size(); ++i)
            box(e, "CheckPoint" + std::to_string(i + 1), &route, l.origin + l.checkpoints[i],
                {5, 3, 2}, true, "CheckPoint");
        g.routes.push_back(CheckPointClass{&route});

        if (l.parking) {
            gw::GameObject& zone = box(e, "ParkingZone", &site, l.origin + l.parking->position,
                                       l.parking->size, true, "parking");
            zone.transform().setLocalEulerAngles({0, l.parking->yaw, 0});
        }
        for (std::size_t i = 0; i < l.water.size(); ++i) {
            gw::GameObject& w = box(e, "Water" + std::to_string(i + 1), &site,
                                    l.origin + l.water[i].position, l.water[i].size, true, "water");
            w.transform().setLocalEulerAngles({0, l.water[i].yaw, 0});
            w.getComponent<gw::MeshRenderer>()->sharedMaterial = water.water;
        }
        for (std::size_t i = 0; i < l.stones.size(); ++i) {
            gw::GameObject& stone = box(e, "Stone" + std::to_string(i + 1), &site,
                                        l.origin + l.stones[i], {0.6f, 0.6f, 0.6f}, false, "stone");
            auto& body = stone.addComponent<gw::Rigidbody>();
            body.setMass(60);
            // A stone lies still until a machine comes to it: asleep it costs next to nothing.
            body.setSleepsAtRest(true);
            // A loose box on the ground: the cheap contact fit for it.
            stone.getComponent<gw::BoxCollider>()->setSimpleGroundContact(true);
        }
        if (l.stoneZone) {
            gw::GameObject& zone = box(e, "StoneLoadingZone", &site,
                                       l.origin + l.stoneZone->position, l.stoneZone->size, true);
            zone.transform().setLocalEulerAngles({0, l.stoneZone->yaw, 0});
            zone.addComponent<LoadingStone>();
        }
        buildSiteProps(e, l, site);
    }

    // The later levels' own sites and markers, in the order of the level manager's lists.
    for (int level : levelsBySlot(&levels::ExtraVehicle::site)) {
        if (level == 0) {
            g.newLevels.push_back(nullptr);
            continue;
        }
        gw::GameObject& s = object(e, "NewLevel" + std::to_string(level), nullptr, false);
        if (const LevelSite* l = siteOf(data, level)) at(s, l->origin);
        box(e, "MaterialYard", &s, {-20, 1, 66}, {6, 2, 6}, false);
        g.newLevels.push_back(&s);
    }
    for (int level : levelsBySlot(&levels::ExtraVehicle::marker)) {
        if (level == 0) {
            g.newLevelsPos.push_back(nullptr);
            continue;
        }
        gw::GameObject& m = object(e, "NewLevelPos" + std::to_string(level), nullptr, false);
        if (const LevelSite* l = siteOf(data, level)) {
            SitePose pose = l->extraVehicle ? *l->extraVehicle : l->start;
            at(m, l->origin + pose.position, pose.yaw);
        }
        g.newLevelsPos.push_back(&m);
    }
    // The stone-loading level's guide arrow and stand-in dumper. The arrow points down, from
    // just above it, at the stone nearest where the stones go: the one to lift first.
    const LevelSite* stones = siteOf(data, lastLevelWhere(&levels::LevelRules::loadsStones));
    gw::GameObject& arrow = object(e, "arrowEnd12", nullptr, false);
    if (stones)
        at(arrow, stones->origin + firstStoneToLift(*stones) + gw::Vec3{0, kArrowAboveStone, 0});
    arrow.addComponent<gw::MeshRenderer>().shape = gw::MeshShape::Box;
    g.arrowEnd12 = &arrow;
    gw::GameObject& dummy = object(e, "Dummy_Dumper", nullptr, false);
    if (stones) at(dummy, stones->origin + gw::Vec3{-10, 0.5f, 12});
    dummy.addComponent<gw::MeshRenderer>();
    g.dummyDumper = &dummy;
}

void buildCameras(gw::Engine& e, GameplayObjects& g) {
    // Both views on one camera object; the level manager shows it for the levels it drives.
    gw::GameObject& cam = object(e, "Main Camera", nullptr, false);
    auto& follow = cam.addComponent<gw::FollowCamera>();
    auto& orbit = cam.addComponent<gw::OrbitCamera>();
    orbit.setEnabled(false);
    auto& views = cam.addComponent<CameraController>();
    views.cam = &follow;
    views.orbitCam = &orbit;
    cam.addComponent<FollowCameraTarget>();
    auto& feedback = cam.addComponent<LoadFeedback>();
    feedback.thud = &scenekit::audioSource(object(e, "ThudSound", &cam), gameSounds().thud, false);
    // The thud follows the player's sound setting, like the machines' sounds.
    if (gw::GameObject* soundManager = e.find("SoundManager"))
        if (auto* prefs = soundManager->getComponent<AudioPreferences>())
            prefs->sounds.emplace_back(feedback.thud);
    g.camera = &cam;

    gw::GameObject& mini = object(e, "MiniMapCamera");
    auto& miniMap = mini.addComponent<gw::MiniMap>();
    auto& manager = mini.addComponent<MiniMapManager>();
    manager.target = &miniMap;
    g.miniMapCamera = &mini;

    gw::GameObject& mapCam = object(e, "MapCamera", nullptr, false);
    // Over the played site, where the terrain lies.
    at(mapCam, g.playedSite + gw::Vec3{0, 300, 0});
    mapCam.transform().setLocalEulerAngles({90, 0, 0});
    g.mapCamera = &mapCam;
}

void buildLevelManager(GameplayObjects& g) {
    g.levelManager = &g.levelRoot->addComponent<LevelManager>();
}

void wireScene(GameplayObjects& g) {
    LevelManager& lm = *g.levelManager;
    lm.Player = {g.dumper, g.excavator};
    for (auto* v : g.extraVehicles) lm.NewDumper.emplace_back(v);
    lm.Follow_Cam = g.camera;
    for (auto* s : g.newLevels) lm.NewLevels.emplace_back(s);
    for (auto* m : g.newLevelsPos) lm.NewLevelsPos.emplace_back(m);
    lm.Stones = g.extraStones;
    lm.NewdControl = g.extraControls;
    lm.Dumpar_Control = g.dumperControl12;
    lm.Dummy_Dumper = g.dummyDumper;
    lm.rainEnv = g.rainEnv;
    lm.CarrierEnv = g.careerEnv;
    lm.Steering = g.extraSteering;
    lm.NewSetting = g.newSetting;
    lm.OldSetting = g.oldSetting;
    lm.N_V_control = g.controlsRoot;
    lm.Tuch_Off = g.playerControls;
    lm.Rain = g.rain;
    lm.DimLight = g.dimLight;
    lm.HightLight = g.brightLight;
    lm.arrowEnd12 = g.arrowEnd12;
    lm.chkPointParticle = g.checkPointEffect;
    lm.checkPointParents = g.routes;
    g.finishPoint->fadeInOut = g.fade;
    g.finishPoint->controlsUI = g.controlsRoot;
}

void buildCutScene(gw::Engine& e, GameplayObjects& g) {
    // Placed onto the parking zone when the scene plays; everything below is relative to it.
    gw::GameObject& finish = object(e, "FinishPoint");
    auto& fp = finish.addComponent<FinishPointHandling>();
    gw::GameObject& marker = object(e, "ParkingPoint", &finish, false);
    marker.addComponent<gw::MeshRenderer>().shape = gw::MeshShape::Plane;
    gw::GameObject& rig = object(e, "CutSceneCamera", &finish, false);
    at(rig, {8, 6, -12});
    rig.addComponent<gw::Animator>().addState(0, "CutScenePan", 6.9f);
    gw::GameObject& rainBasic = object(e, "RainBasic", &finish, false);
    rainBasic.addComponent<gw::ParticleEffect>().playOnAwake = true;

    // A copy of each machine that parks, at its machine's place in the list.
    for (const machines::Description& d : machines::all()) {
        if (d.entry().cutScene.empty()) continue;
        gw::GameObject& v = object(e, d.entry().cutScene, &finish, false);
        at(v, {0, 0, -10});
        v.addComponent<gw::MeshRenderer>();
        v.addComponent<gw::Animator>().addState(0, "Park", 4.5f);
        fp.vehiclesInCutScene.emplace_back(&v);
    }
    auto copyOf = [&](levels::Machine m) {
        return fp.vehiclesInCutScene[static_cast<std::size_t>(m)].get();
    };
    gw::GameObject* cutDumper = copyOf(levels::Machine::Dumper);
    fp.dumperLoads.emplace_back(&object(e, "PipesAndStones", cutDumper, false));
    fp.dumperLoads.emplace_back(&object(e, "Pipes", cutDumper, false));
    fp.truckLoads.emplace_back(&object(e, "Stones", copyOf(levels::Machine::NewDumper), false));

    fp.parkingPoint = &marker;
    fp.cameraParent = &rig;
    fp.rainBasic = &rainBasic;
    fp.followCam = g.camera;
    g.finishPoint = &fp;
}

void buildSoilLedger(gw::Engine& e, GameplayObjects& g) {
    gw::GameObject& root = object(e, "SoilLedger");
    auto& ledger = root.addComponent<SoilLedger>();
    ledger.pile = g.soilPile;
    // Loose soil beside the crater: half a flattened ball, the lower half under the ground.
    gw::GameObject& heap = object(e, "SpillHeap", &root, false);
    auto& look = heap.addComponent<gw::MeshRenderer>();
    look.shape = gw::MeshShape::Sphere;
    auto sand = std::make_shared<gw::Material>();
    sand->name = "spilled sand";
    sand->color = {0.74f, 0.6f, 0.38f, 1};
    sand->mainTexture = gw::MaterialTexture::Rough;
    look.sharedMaterial = sand;
    ledger.spillHeap = &heap;
}
