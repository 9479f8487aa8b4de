// The five scenes as the game builds them: every control is bound to an operation that exists
// on the object it names, with an argument of the kind the operation takes; every level of the
// gameplay scene sets up with its own site and markers; the routes lie on drivable ground.
#include "content/GameScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "GameWorld.h"
#include "content/SiteData.h"
#include "content/SiteTerrain.h"
#include "core/LevelManager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/objects.h"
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
    // Into the zone's own frame: it turns by its yaw as the scene turns it.
    const float a = z.yaw * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    const float dx = p.x - z.position.x, dz = p.z - z.position.z;
    return std::fabs(dx * c - dz * s) < z.size.x / 2 + margin &&
           std::fabs(dx * s + dz * c) < z.size.z / 2 + margin;
}

// A truck climbs this grade along a leg of its route (the level data's ramps are at most 1 in 4;
// the sampled terrain may read a little steeper where a ramp meets the ground).
constexpr float kClimbableGrade = 0.27f;

TEST(GameScenes, RoutesLieOnDryDrivableGroundInsideTheTerrain) {
    auto r = loadSiteData(defaultSiteDataPath());
    ASSERT_TRUE(r.ok()) << r.error;
    const TerrainSpec& t = r.data.terrain;
    for (const LevelSite& l : r.data.levels) {
        SCOPED_TRACE("level " + std::to_string(l.number));
        const SiteTerrainMaps maps = generateSiteTerrain(t, l);
        const gw::Vec3 corner = terrainCorner(t, l);
        // Metres above the site's flat ground at a point of the site, between the samples.
        auto ground = [&](gw::Vec3 local) {
            const float n1 = static_cast<float>(t.resolution - 1);
            float u = (l.origin.x + local.x - corner.x) / t.size.x * n1;
            float v = (l.origin.z + local.z - corner.z) / t.size.z * n1;
            int c = std::clamp(static_cast<int>(u), 0, t.resolution - 2);
            int w = std::clamp(static_cast<int>(v), 0, t.resolution - 2);
            float fu = u - static_cast<float>(c), fv = v - static_cast<float>(w);
            auto at = [&](int row, int col) {
                return maps.heights[static_cast<std::size_t>(row) * t.resolution + col];
            };
            float h = (at(w, c) * (1 - fu) + at(w, c + 1) * fu) * (1 - fv) +
                      (at(w + 1, c) * (1 - fu) + at(w + 1, c + 1) * fu) * fv;
            return corner.y + h * t.size.y - l.origin.y;
        };
        // The route's markers stand this far above the ground: the start pose, the
        // checkpoints' triggers, the parking zone.
        std::vector<std::pair<gw::Vec3, float>> path{{l.start.position, 0.5f}};
        for (gw::Vec3 c : l.checkpoints) path.push_back({c, 1.0f});
        if (l.parking) path.push_back({l.parking->position, 1.5f});
        for (std::size_t i = 0; i < path.size(); ++i) {
            gw::Vec3 p = path[i].first;
            gw::Vec3 w = l.origin + p;
            ASSERT_GT(w.x, corner.x);
            ASSERT_LT(w.x, corner.x + t.size.x);
            ASSERT_GT(w.z, corner.z);
            ASSERT_LT(w.z, corner.z + t.size.z);
            EXPECT_NEAR(ground(p), p.y - path[i].second, 0.3f) << "point " << i;
            if (i == 0) continue;
            gw::Vec3 a = path[i - 1].first, b = p;
            const float len = std::hypot(b.x - a.x, b.z - a.z);
            const int steps = std::max(1, static_cast<int>(len));
            float was = ground(a);
            for (int s = 1; s <= steps; ++s) {
                gw::Vec3 q = a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps));
                for (const SiteZone& water : l.water)
                    EXPECT_FALSE(insideZoneXZ(q, water, kVehicleHalfWidth))
                        << "leg " << i << " runs through water";
                const float now = ground(q);
                EXPECT_LE(std::fabs(now - was) / (len / static_cast<float>(steps)), kClimbableGrade)
                    << "leg " << i << " too steep at " << s << " m";
                was = now;
            }
        }
    }
}

}  // namespace

namespace {

// Every call the scene's controls can make: buttons, pointer triggers, key and pad actions.
std::vector<std::pair<std::string, std::string>> everyBoundCall(gw::Engine& e) {
    std::vector<std::pair<std::string, std::string>> out;
    auto add = [&](const gw::GameObject& o, const std::vector<gw::BoundCall>& calls) {
        for (const gw::BoundCall& c : calls) out.emplace_back(o.name(), c.operation);
    };
    for (gw::GameObject* root : e.roots())
        forEachObject(*root, [&](gw::GameObject& o) {
            if (auto* b = o.getComponent<gw::Button>()) {
                add(o, b->onClick);
                add(o, b->onPointerDown);
                add(o, b->onPointerUp);
            }
            if (auto* t = o.getComponent<gw::EventTrigger>()) {
                add(o, t->pointerDown);
                add(o, t->drag);
                add(o, t->pointerUp);
            }
            if (auto* a = o.getComponent<gw::InputAction>()) add(o, a->analog);
        });
    return out;
}

}  // namespace

// The HUD's own ad break announces nothing; it stays an operation for scripts, and nothing the
// player touches in a level brings it up over the play.
TEST(GameScenes, NoControlOfALevelStartsTheHudsAdBreak) {
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameWorld w;
        w.engine.store().setInt("levelno", level);
        w.engine.store().setString("Mode_selection", "CareerMode");
        w.load(4);
        for (const auto& [widget, operation] : everyBoundCall(w.engine))
            EXPECT_NE(operation, "UIManager.AdBreakStart") << widget;
    }
}

// Presses in a level drop their markers (one per press), and none of them draws anything: the
// markers stand at the canvas's corner, where a picture would gather as a ring of marks.
TEST(GameScenes, PressMarkersDrawNothing) {
    GameWorld w;
    w.engine.store().setInt("levelno", 1);
    w.engine.store().setString("Mode_selection", "CareerMode");
    w.load(4);
    const gw::Vec2 places[] = {{300, 200}, {900, 500}, {10, 10}};
    for (const gw::Vec2& at : places) {
        w.engine.input().pressPointer(at);
        w.engine.runFrames(2);
        w.engine.input().releasePointer(at);
        w.engine.runFrames(2);
    }
    int markers = 0;
    for (gw::GameObject* root : w.engine.roots())
        forEachObject(*root, [&](gw::GameObject& o) {
            if (o.name().rfind("PressMarker", 0) != 0 || !o.activeInHierarchy()) return;
            ++markers;
            EXPECT_EQ(o.getComponentInChildren<gw::Image>(true), nullptr) << o.path();
            EXPECT_EQ(o.getComponentInChildren<gw::Text>(true), nullptr) << o.path();
        });
    EXPECT_GE(markers, 1);
}

// Enter presses a dialog's default button; on a dialog that quits, leaves the game or gives
// something up, that is the button that keeps things as they are.
TEST(GameScenes, EnterPressesTheSafeButtonOfEveryDialog) {
    // What the player cannot take back: quitting, leaving for the browser, rating for good,
    // leaving a running level.
    const std::set<std::string> leaving = {
        "MainMenuScipt.ExitYes",         "MainMenuScipt.Close",
        "MainMenuScipt.MoreApps",        "MainMenuScipt.Feedback",
        "MainMenuScipt.PrivacyPolicy",   "MainMenuScipt.Link1",
        "MainMenuScipt.Link2",           "MainMenuScipt.Link3",
        "MainMenuScipt.OtherGameIcon",   "Generic_UI_Controllers.RateUsOk",
        "Generic_UI_Controllers.RateUs", "Generic_UI_Controllers.MainMenu",
        "GameControl.MainMenuClicked",
    };
    struct Case {
        int scene;
        const char* dialog;
        const char* confirm;  // the default button
    };
    const Case cases[] = {
        {1, "ExitDialoge", "ExitNo"},         {4, "RateUsDialoge", "RateLater"},
        {4, "PauseDialoge", "Resume"},        {4, "GameCompleteDialoge", "NextLevel"},
        {4, "GameFailDialoge", "Retry"},      {4, "TimeUpDialoge", "Retry"},
        {1, "SettingDialoge", "CloseButton"},
    };
    for (int scene = 0; scene < 5; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        GameWorld w;
        w.engine.store().setInt("levelno", 1);
        w.engine.store().setString("Mode_selection", "CareerMode");
        w.load(scene);
        for (gw::GameObject* root : w.engine.roots())
            forEachObject(*root, [&](gw::GameObject& o) {
                auto* keys = o.getComponent<gw::BackAndConfirm>();
                gw::GameObject* confirm = keys ? keys->confirm.get() : nullptr;
                auto* button = confirm ? confirm->getComponent<gw::Button>() : nullptr;
                if (!button) return;
                for (const gw::BoundCall& c : button->onClick)
                    EXPECT_FALSE(leaving.contains(c.operation))
                        << o.name() << ": Enter presses " << confirm->name() << " -> "
                        << c.operation;
            });
        for (const Case& c : cases) {
            if (c.scene != scene) continue;
            gw::GameObject* d = w.engine.findIncludingInactive(c.dialog);
            ASSERT_NE(d, nullptr) << c.dialog;
            auto* keys = d->getComponent<gw::BackAndConfirm>();
            ASSERT_NE(keys, nullptr) << c.dialog;
            ASSERT_NE(keys->confirm.get(), nullptr) << c.dialog;
            EXPECT_EQ(keys->confirm->name(), c.confirm) << c.dialog;
        }
    }
}
