// The five scenes as the game builds them: every control is bound to an operation that exists
// on the object it names, with an argument of the kind the operation takes; every level of the
// gameplay scene sets up with its own site and markers; the routes lie on drivable ground.
#include "content/GameScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "GameWorld.h"
#include "content/SiteData.h"
#include "content/SiteTerrain.h"
#include "core/LevelManager.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace {

void forEachObject(gw::GameObject& o, const std::function<void(gw::GameObject&)>& visit) {
    visit(o);
    for (gw::GameObject* child : o.children()) forEachObject(*child, visit);
}

// One line per bound call that would not reach its operation, empty when all are sound.
std::vector<std::string> brokenCalls(gw::Engine& e, const std::string& where,
                                     const std::vector<gw::BoundCall>& calls, bool pointer) {
    std::vector<std::string> broken;
    for (const gw::BoundCall& c : calls) {
        std::string at = where + " -> " + c.operation;
        gw::GameObject* target = c.target.get();
        const gw::Operation* op = e.registry().findOperation(c.operation);
        if (!target) {
            broken.push_back(at + ": no target");
        } else if (!op) {
            broken.push_back(at + ": no such operation");
        } else if (!target->findComponent(c.operation.substr(0, c.operation.find('.')))) {
            broken.push_back(at + ": " + target->name() + " lacks the class");
        } else {
            // Pointer triggers hand the pointer to operations that take one.
            gw::ArgKind given = gw::argKindOf(c.argument);
            if (pointer && op->arg == gw::ArgKind::Pointer) given = gw::ArgKind::Pointer;
            if (given != op->arg)
                broken.push_back(at + ": bound with " + gw::argKindName(given) + ", takes " +
                                 gw::argKindName(op->arg));
        }
    }
    return broken;
}

std::vector<std::string> brokenControls(gw::Engine& e) {
    std::vector<std::string> broken;
    auto add = [&](const std::vector<std::string>& more) {
        broken.insert(broken.end(), more.begin(), more.end());
    };
    for (gw::GameObject* root : e.roots())
        forEachObject(*root, [&](gw::GameObject& o) {
            const std::string where = o.name();
            if (auto* b = o.getComponent<gw::Button>()) {
                add(brokenCalls(e, where, b->onClick, false));
                add(brokenCalls(e, where, b->onPointerDown, false));
                add(brokenCalls(e, where, b->onPointerUp, false));
            }
            if (auto* t = o.getComponent<gw::EventTrigger>()) {
                add(brokenCalls(e, where, t->pointerDown, true));
                add(brokenCalls(e, where, t->drag, true));
                add(brokenCalls(e, where, t->pointerUp, true));
            }
        });
    return broken;
}

int countButtons(gw::Engine& e) {
    int n = 0;
    for (gw::GameObject* root : e.roots())
        forEachObject(*root, [&](gw::GameObject& o) { n += o.getComponent<gw::Button>() ? 1 : 0; });
    return n;
}

TEST(GameScenes, EveryControlReachesAnOperationOfItsTarget) {
    for (int scene = 0; scene < 5; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        GameWorld w;
        w.engine.store().setInt("levelno", 1);
        w.engine.store().setString("Mode_selection", "CareerMode");
        w.load(scene);
        EXPECT_GT(countButtons(w.engine), 0);
        for (const std::string& line : brokenControls(w.engine)) ADD_FAILURE() << line;
    }
}

// The game's own classes are outside the engine's namespace (Itanium names of gw:: types
// begin "N2gw").
bool isGameClass(const gw::Component& c) {
    return !std::string_view(typeid(c).name()).starts_with("N2gw");
}

TEST(GameScenes, EveryComponentClassTheScenesUseIsRegistered) {
    // What the command registers up front, so that scripts may name every class a scene uses.
    gw::Registry registered;
    registerGameClasses(registered);
    std::set<std::string> used;
    auto visit = [&](const std::string& where, int scene, int level, const char* mode) {
        SCOPED_TRACE(where);
        GameWorld w;
        w.engine.store().setInt("levelno", level);
        w.engine.store().setString("Mode_selection", mode);
        w.load(scene);
        for (const gw::Component* c : w.engine.allComponents()) {
            if (!isGameClass(*c)) continue;
            used.insert(c->className());
            EXPECT_NE(registered.findClass(c->className()), nullptr)
                << c->className() << " on " << c->gameObject().path() << " is not registered";
        }
    };
    for (int scene = 0; scene < 4; ++scene)
        visit("scene " + std::to_string(scene), scene, 1, "CareerMode");
    for (const char* mode : {"CareerMode", "RainyMode"})
        for (int level = 1; level <= 15; ++level)
            visit(std::string(mode) + " level " + std::to_string(level), 4, level, mode);
    for (const char* built : {"SplashLoader", "MainMenuScipt", "LevelManager", "ExcavatorScript"})
        EXPECT_TRUE(used.count(built)) << built << ": the scenes were not all built";
}

TEST(GameScenes, EveryLevelShowsItsOwnSiteWithAStartMarkerAndARoute) {
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameWorld w;
        w.engine.store().setInt("levelno", level);
        w.engine.store().setString("Mode_selection", "CareerMode");
        w.load(4);
        gw::GameObject* root = w.engine.find("Levels");
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->childCount(), 15u);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(root->child(i)->activeSelf(), i == level - 1) << "level child " << i;
        gw::GameObject* site = root->child(level - 1);
        EXPECT_NE(site->findChild("vehiclepos"), nullptr);
        EXPECT_EQ(site->findChild("dumperpos") != nullptr, level == 3 || level == 7);
        gw::GameObject* route = site->findChild("CheckPoints");
        ASSERT_NE(route, nullptr);
        ASSERT_GT(route->childCount(), 0);
        EXPECT_TRUE(route->child(0)->activeSelf());
        for (std::size_t i = 1; i < route->childCount(); ++i)
            EXPECT_FALSE(route->child(i)->activeSelf());
        ASSERT_TRUE(LevelManager::instance);
        EXPECT_EQ(LevelManager::instance->checkPointParents.size(), 15u);
        EXPECT_TRUE(w.engine.find("HUDCanvas")->findChild("N_V_control")->activeSelf());
    }
}

// Water lies beside the routes, never on them: a vehicle following the checkpoints in straight
// lines keeps this far from every water zone.
constexpr float kVehicleHalfWidth = 1.6f;

bool insideZoneXZ(gw::Vec3 p, const SiteZone& z, float margin) {
    return std::fabs(p.x - z.position.x) < z.size.x / 2 + margin &&
           std::fabs(p.z - z.position.z) < z.size.z / 2 + margin;
}

TEST(GameScenes, RoutesLieOnFlatDryGroundInsideTheTerrain) {
    auto r = loadSiteData(defaultSiteDataPath());
    ASSERT_TRUE(r.ok()) << r.error;
    const TerrainSpec& t = r.data.terrain;
    SiteTerrainMaps maps = generateSiteTerrain(r.data);
    const float flat = flatGroundFraction(t);
    auto groundFraction = [&](gw::Vec3 world) {
        float u = (world.x - t.corner.x) / t.size.x, v = (world.z - t.corner.z) / t.size.z;
        int col = static_cast<int>(std::lround(u * static_cast<float>(t.resolution - 1)));
        int row = static_cast<int>(std::lround(v * static_cast<float>(t.resolution - 1)));
        return maps.heights[static_cast<std::size_t>(row) * t.resolution + col];
    };
    for (const LevelSite& l : r.data.levels) {
        SCOPED_TRACE("level " + std::to_string(l.number));
        std::vector<gw::Vec3> path{l.start.position};
        path.insert(path.end(), l.checkpoints.begin(), l.checkpoints.end());
        if (l.parking) path.push_back(l.parking->position);
        for (std::size_t i = 0; i < path.size(); ++i) {
            gw::Vec3 p = l.origin + path[i];
            ASSERT_GT(p.x, t.corner.x);
            ASSERT_LT(p.x, t.corner.x + t.size.x);
            ASSERT_GT(p.z, t.corner.z);
            ASSERT_LT(p.z, t.corner.z + t.size.z);
            EXPECT_NEAR(groundFraction(p) * t.size.y, flat * t.size.y, 0.1f) << "point " << i;
            if (i == 0) continue;
            gw::Vec3 a = path[i - 1], b = path[i];
            for (int s = 0; s <= 100; ++s) {
                gw::Vec3 q = a + (b - a) * (static_cast<float>(s) / 100.0f);
                for (const SiteZone& water : l.water)
                    EXPECT_FALSE(insideZoneXZ(q, water, kVehicleHalfWidth))
                        << "leg " << i << " runs through water";
            }
        }
    }
}

}  // namespace
