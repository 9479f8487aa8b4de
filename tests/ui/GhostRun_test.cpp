// The best run of a level kept as its ghost, and the ghost, a see-through copy of the level's
// machine, shown beside the player only when asked for.
#include "ui/GhostRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "../content/GameWorld.h"
#include "core/EventManager.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "platform/visuals.h"

namespace {

// Level 1 in career mode, its objective's OK given, then `frames` of play.
struct GhostLevel {
    GameWorld world;
    gw::Settings settings = gw::Settings::defaults();
    std::vector<std::string> log;

    // `show`: the settings' choice; `playersSwitch` the settings dialog's (-1: never tapped).
    explicit GhostLevel(bool show, const std::string& storedGhost = "", int playersSwitch = -1) {
        settings.controls.ghost = show;
        world.engine.setService(&settings);
        world.engine.log().setSink([this](std::string_view line) { log.emplace_back(line); });
        gw::Store& store = world.engine.store();
        store.setString("unlockvideo", "false");
        store.setInt("unlocklevelno", 1);
        store.setInt("levelno", 1);
        store.setString("Mode_selection", "CareerMode");
        if (!storedGhost.empty()) store.setString(GhostRun::GhostKey(1), storedGhost);
        if (playersSwitch >= 0) store.setInt(GhostRun::kShowKey, playersSwitch);
        world.load(4);
    }
    GhostRun& run() const {
        return *world.engine.findIncludingInactive("HUDCanvas")->getComponent<GhostRun>();
    }
    void play(int frames) {
        EventManager::ObjectiveDialogeEvent.Raise(false, std::string());
        world.engine.runFrames(frames);
    }
};

TEST(GhostRunSave, OnlyABestRunIsKept) {
    struct Case {
        const char* what;
        int bestBefore;  // ms; 0: never completed
        bool kept;
    };
    const Case cases[] = {
        {"first completion", 0, true},
        {"faster than the record", 3600000, true},
        {"slower than the record", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GhostLevel level(false, "gwghost 1\n0 0 0 0 0 0 1\n");
        gw::Store& store = level.world.engine.store();
        if (c.bestBefore) store.setInt("besttime1", c.bestBefore);
        level.play(60);  // one second: about ten samples
        EventManager::GameCompleteEvent.Raise();
        const auto saved = GhostTrack::Parse(store.getString("ghost1"));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->samples().size() > 5, c.kept) << store.getString("ghost1");
        if (c.kept) {
            const gw::Vec3 recorded = level.run().recording().samples().front().position;
            EXPECT_LT(gw::distance(saved->samples().front().position, recorded), 1e-3f);
        }
    }
}

TEST(GhostRunShow, TheMachineFollowsTheSavedRunOnlyWhenAsked) {
    // Ten metres along x in one second, 40 m above the start, well clear of the player.
    std::string track = "gwghost 1\n";
    for (int i = 0; i <= 10; ++i) track += std::to_string(i) + " 40 0 0 0 0 1\n";
    struct Case {
        const char* what;
        bool show;
        std::string stored;
        bool drawn;
        const char* logged;  // a line that must be on the log, or ""
        int playersSwitch = -1;
    };
    const Case cases[] = {
        {"shown", true, track, true, ""},
        {"option off", false, track, false, ""},
        {"nothing saved", true, "", false, ""},
        {"damaged entry", true, "gwghost 1\n1 2 oops\n", false,
         "ghost: store entry \"ghost1\" ignored: bad sample on line 2"},
        {"the player turned it on", false, track, true, "", 1},
        {"the player turned it off", true, track, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GhostLevel level(c.show, c.stored, c.playersSwitch);
        level.play(30);
        gw::GameObject* ghost = level.world.engine.findIncludingInactive("Ghost");
        EXPECT_EQ(ghost != nullptr, c.drawn);
        EXPECT_EQ(level.run().ghost() != nullptr, c.drawn);
        if (ghost) {
            // Half a second in: about five metres along, never a collider nor a shadow.
            EXPECT_TRUE(ghost->activeInHierarchy());
            EXPECT_NEAR(ghost->transform().position().x, 5, 0.6);
            EXPECT_NEAR(ghost->transform().position().y, 40, 1e-3);
            EXPECT_EQ(ghost->getComponentInChildren<gw::Collider>(true), nullptr);
            const auto* mesh = ghost->getComponent<gw::MeshRenderer>();
            ASSERT_NE(mesh, nullptr);
            EXPECT_FALSE(mesh->castShadows);
            EXPECT_NEAR(mesh->sharedMaterial->color.a, GhostRun::kOpacity, 1e-4);
            // The level's dumper as drawn, wheels, cab, bed and canopy: about 3 m wide,
            // 4 m high and 6.5 m long, not a box (the wheels apart, to turn).
            ASSERT_TRUE(mesh->mesh);
            gw::Vec3 lo = mesh->mesh->boundsMin, hi = mesh->mesh->boundsMax;
            int wheels = 0;
            for (gw::GameObject* w : ghost->children()) {
                const auto* wm = w->getComponent<gw::MeshRenderer>();
                ASSERT_TRUE(wm && wm->mesh) << w->name();
                EXPECT_FALSE(wm->castShadows);
                ++wheels;
                for (int k = 0; k < 8; ++k) {
                    const gw::Vec3 b0 = wm->mesh->boundsMin, b1 = wm->mesh->boundsMax;
                    const gw::Vec3 corner{k & 1 ? b1.x : b0.x, k & 2 ? b1.y : b0.y,
                                          k & 4 ? b1.z : b0.z};
                    const gw::Vec3 p =
                        w->transform().localPosition() + w->transform().localRotation() * corner;
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                }
            }
            EXPECT_GE(wheels, 4);
            const gw::Vec3 size = hi - lo;
            EXPECT_NEAR(size.x, 3.0, 0.4);
            EXPECT_NEAR(size.y, 3.9, 0.5);
            EXPECT_NEAR(size.z, 6.5, 0.6);
            EXPECT_GT(mesh->mesh->indices.size(), 36u * 20);
        }
        if (*c.logged) {
            bool found = false;
            for (const std::string& line : level.log) found |= line == c.logged;
            EXPECT_TRUE(found) << c.logged;
        }
    }
}

TEST(GhostRunShow, FadesAsThePlayerComesNear) {
    struct Case {
        float metres;
        float opacity;
    };
    const Case cases[] = {
        {0, 0},
        {GhostRun::kHiddenWithin, 0},
        {(GhostRun::kHiddenWithin + GhostRun::kClearFrom) / 2, GhostRun::kOpacity / 2},
        {GhostRun::kClearFrom, GhostRun::kOpacity},
        {200, GhostRun::kOpacity},
        {-1, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(GhostRun::Opacity(c.metres), c.opacity, 1e-5) << c.metres;

    // In play: a saved run standing on the player's parked dumper is not drawn over it; one
    // standing 8 m off is half faded.
    GhostLevel probe(false);
    probe.play(1);
    ASSERT_FALSE(probe.run().recording().empty());
    const gw::Vec3 start = probe.run().recording().samples().front().position;
    struct Placed {
        float offset;
        bool drawn;
        float opacity;
    };
    const Placed placed[] = {{0, false, 0}, {8, true, GhostRun::kOpacity / 2}};
    for (const Placed& c : placed) {
        SCOPED_TRACE(c.offset);
        std::string track = "gwghost 1\n";
        for (int i = 0; i < 2; ++i)
            track += std::to_string(start.x + c.offset) + " " + std::to_string(start.y) + " " +
                     std::to_string(start.z) + " 0 0 0 1\n";
        GhostLevel level(true, track);
        level.play(30);
        gw::GameObject* ghost = level.run().ghost();
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->activeInHierarchy(), c.drawn);
        if (c.drawn) {
            const auto* mesh = ghost->getComponent<gw::MeshRenderer>();
            EXPECT_NEAR(mesh->sharedMaterial->color.a, c.opacity, 0.05);
        }
    }
}

TEST(GhostRunShow, ThePlayersSwitchOverridesTheSettings) {
    struct Case {
        int stored;  // -1: never switched
        bool settings;
        bool shown;
    };
    const Case cases[] = {{-1, false, false}, {-1, true, true}, {1, false, true},
                          {0, true, false},   {1, true, true},  {0, false, false}};
    for (const Case& c : cases) {
        const auto store = gw::makeMemoryStore();
        if (c.stored >= 0) store->setInt(GhostRun::kShowKey, c.stored);
        EXPECT_EQ(GhostRun::Shown(*store, c.settings), c.shown) << c.stored << " " << c.settings;
    }
}

// A fixture machine: its root moved and turned, one drawn part, and parts that must not show.
TEST(GhostRunLook, TakesWhatTheMachineDrawsInItsOwnSpace) {
    gw::Engine e;
    gw::GameObject& root = e.createObject("Machine");
    root.transform().setPosition({100, 7, -50});
    root.transform().setRotation(gw::Quat::fromEuler({0, 90, 0}));
    root.transform().setLocalScale({2, 2, 2});  // the root's scale is not the ghost's
    gw::GameObject& body = e.createObject("Body", &root);
    body.transform().setLocalPosition({0, 1, 2});
    body.transform().setLocalScale({1, 1, 2});
    auto& drawn = body.addComponent<gw::MeshRenderer>();
    drawn.size = {2, 1, 1};
    drawn.center = {0, 0.5f, 0};
    drawn.material().color = {1, 0, 0, 1};
    gw::GameObject& hidden = e.createObject("Hidden", &root);
    hidden.addComponent<gw::MeshRenderer>().setEnabled(false);
    gw::GameObject& off = e.createObject("Off", &root);
    off.addComponent<gw::MeshRenderer>();
    off.setActive(false);
    gw::GameObject& marker = e.createObject("Marker", &root);
    marker.addComponent<gw::MeshRenderer>().layer = 1;
    gw::GameObject& zone = e.createObject("Zone", &root);
    zone.addComponent<gw::MeshRenderer>().material().color = {1, 1, 0, 0.4f};

    const gw::MeshData look = GhostRun::LookOf(root);
    ASSERT_EQ(look.vertices.size(), gw::makeShapeMesh(gw::MeshShape::Box).vertices.size());
    // The root's scale of 2 applies to its children's places and sizes, its turn does not.
    const gw::Vec3 lo = look.boundsMin, hi = look.boundsMax;
    const gw::Vec3 wantLo{-2, 2, 2}, wantHi{2, 4, 6};
    for (int axis = 0; axis < 3; ++axis) {
        const float got[] = {lo.x, lo.y, lo.z}, gotHi[] = {hi.x, hi.y, hi.z};
        const float w[] = {wantLo.x, wantLo.y, wantLo.z}, wHi[] = {wantHi.x, wantHi.y, wantHi.z};
        EXPECT_NEAR(got[axis], w[axis], 1e-3) << axis;
        EXPECT_NEAR(gotHi[axis], wHi[axis], 1e-3) << axis;
    }
    // Red washed towards the tint, still reading red; normals of unit length.
    for (const gw::MeshVertex& v : look.vertices) {
        EXPECT_GT(v.r, v.g);
        EXPECT_GT(v.r, v.b);
        EXPECT_GT(v.b, 0.2f);
        EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1, 1e-4);
    }
}

// The front wheels' turn from the path: a bicycle model, the sign of the machine's own turn.
TEST(GhostRunWheels, SteerFollowsHowThePathTurns) {
    const struct {
        const char* what;
        float turn, metres, last, steer;
    } cases[] = {
        {"straight on", 0, 5, 12, 0},
        {"a gentle right", 10, 5, 0, 6.77f},
        {"a gentle left", -10, 5, 0, -6.77f},
        {"backing round", 10, -5, 0, -6.77f},
        {"standing, turning on the spot", 30, 0.01f, 4, 4},
        {"tighter than the lock", 90, 2, 0, GhostRun::kMaxSteer},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GhostRun::SteerFor(c.turn, c.metres, 3.4f, c.last), c.steer, 0.05f) << c.what;
}

// A saved run played back: the wheels roll with the way travelled, and on a bend the front
// wheels turn towards it while the rear ones stay straight.
TEST(GhostRunWheels, TurnWithTheSavedPath) {
    const struct {
        const char* what;
        float degreesPerSecond;  // how the heading turns, 10 m/s along it
    } cases[] = {{"straight", 0}, {"bending right", 30}, {"bending left", -30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string track = "gwghost 1\n";
        gw::Vec3 at{0, 40, 0};
        for (int i = 0; i <= 30; ++i) {
            const gw::Quat q = gw::Quat::angleAxis(
                c.degreesPerSecond * 0.1f * static_cast<float>(i), gw::Vec3::up());
            track += std::to_string(at.x) + " " + std::to_string(at.y) + " " +
                     std::to_string(at.z) + " " + std::to_string(q.x) + " " + std::to_string(q.y) +
                     " " + std::to_string(q.z) + " " + std::to_string(q.w) + "\n";
            at = at + q * gw::Vec3::forward();  // 1 m a sample
        }
        GhostLevel level(true, track);
        level.play(60);
        gw::GameObject* ghost = level.world.engine.findIncludingInactive("Ghost");
        ASSERT_NE(ghost, nullptr);
        std::vector<gw::Quat> before;
        for (gw::GameObject* w : ghost->children())
            before.push_back(w->transform().localRotation());
        ASSERT_GE(before.size(), 4u);
        level.world.engine.runFrames(1);
        std::size_t i = 0;
        int frontSteered = 0;
        for (gw::GameObject* w : ghost->children()) {
            const gw::Transform& t = w->transform();
            // A wheel's axle is its own x: the axle keeps its line, the wheel turns about it.
            const gw::Vec3 axle = t.localRotation() * gw::Vec3::right();
            const gw::Vec3 up0 = before[i++] * gw::Vec3::up(),
                           up1 = t.localRotation() * gw::Vec3::up();
            const float rolled = std::acos(std::clamp(gw::dot(up0, up1), -1.f, 1.f));
            // One frame at 10 m/s on a 0.55 m wheel: about 0.3 radians.
            EXPECT_NEAR(rolled, 10.f / 60 / 0.55f, 0.08f) << w->name();
            const bool front = t.localPosition().z > 0;
            // The axle's turn towards the bend: its forward's sideways part.
            const float sideways = (t.localRotation() * gw::Vec3::forward()).x;
            if (!front || c.degreesPerSecond == 0) {
                EXPECT_NEAR(std::fabs(gw::dot(axle, gw::Vec3::up())), 0, 1e-3);
                EXPECT_NEAR(sideways, 0, 0.02f) << "front " << front;
            } else {
                // The ghost's own turn about its up, in its space: a right bend turns forward to x.
                const gw::Vec3 turned =
                    gw::Quat::angleAxis(c.degreesPerSecond, gw::Vec3::up()) * gw::Vec3::forward();
                EXPECT_GT(sideways * turned.x, 0.01f) << "front wheel turned the wrong way";
                ++frontSteered;
            }
        }
        if (c.degreesPerSecond != 0) {
            EXPECT_GE(frontSteered, 2);
        }
    }
}

}  // namespace
