// The best run of a level kept as its ghost, and the ghost, a see-through copy of the level's
// machine, shown beside the player only when asked for.
#include "ui/GhostRun.h"

#include <gtest/gtest.h>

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
            // 4 m high and 6.5 m long, not a box.
            ASSERT_TRUE(mesh->mesh);
            const gw::Vec3 size = mesh->mesh->boundsMax - mesh->mesh->boundsMin;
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

}  // namespace
