// The best run of a level kept as its ghost, and the ghost shown beside the player only when the
// settings ask for it.
#include "ui/GhostRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../content/GameWorld.h"
#include "core/EventManager.h"
#include "platform/physics.h"
#include "platform/store.h"
#include "platform/visuals.h"

namespace {

// Level 1 in career mode, its objective's OK given, then `frames` of play.
struct GhostLevel {
    GameWorld world;
    gw::Settings settings = gw::Settings::defaults();
    std::vector<std::string> log;

    explicit GhostLevel(bool show, const std::string& storedGhost = "") {
        settings.controls.ghost = show;
        world.engine.setService(&settings);
        world.engine.log().setSink([this](std::string_view line) { log.emplace_back(line); });
        gw::Store& store = world.engine.store();
        store.setString("unlockvideo", "false");
        store.setInt("unlocklevelno", 1);
        store.setInt("levelno", 1);
        store.setString("Mode_selection", "CareerMode");
        if (!storedGhost.empty()) store.setString(GhostRun::GhostKey(1), storedGhost);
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

TEST(GhostRunShow, TheBoxFollowsTheSavedRunOnlyWhenAsked) {
    // Ten metres along x in one second.
    std::string track = "gwghost 1\n";
    for (int i = 0; i <= 10; ++i) track += std::to_string(i) + " 5 0 0 0 0 1\n";
    struct Case {
        const char* what;
        bool show;
        std::string stored;
        bool drawn;
        const char* logged;  // a line that must be on the log, or ""
    };
    const Case cases[] = {
        {"shown", true, track, true, ""},
        {"option off", false, track, false, ""},
        {"nothing saved", true, "", false, ""},
        {"damaged entry", true, "gwghost 1\n1 2 oops\n", false,
         "ghost: store entry \"ghost1\" ignored: bad sample on line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GhostLevel level(c.show, c.stored);
        level.play(30);
        gw::GameObject* box = level.world.engine.findIncludingInactive("Ghost");
        EXPECT_EQ(box != nullptr, c.drawn);
        EXPECT_EQ(level.run().ghost() != nullptr, c.drawn);
        if (box) {
            // Half a second in: about five metres along, never a collider.
            EXPECT_NEAR(box->transform().position().x, 5, 0.6);
            EXPECT_NEAR(box->transform().position().y, 5, 1e-3);
            EXPECT_EQ(box->getComponentInChildren<gw::Collider>(true), nullptr);
            const auto* mesh = box->getComponent<gw::MeshRenderer>();
            ASSERT_NE(mesh, nullptr);
            EXPECT_LT(mesh->sharedMaterial->color.a, 0.99f);
        }
        if (*c.logged) {
            bool found = false;
            for (const std::string& line : level.log) found |= line == c.logged;
            EXPECT_TRUE(found) << c.logged;
        }
    }
}

}  // namespace
