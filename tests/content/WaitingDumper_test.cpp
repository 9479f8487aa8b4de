// The dumper that waits for the excavator's loads (the digging levels) or stones (the stone
// level) stands on its wheels in its cut, as a truck that has settled does, whether it is held
// at once or after a drop; and a stone lying on its bed floor is inside the loading zone.
#include <gtest/gtest.h>

#include <string>

#include "GameWorld.h"
#include "platform/objects.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "platform/terrain.h"

namespace {

void startLevel(GameWorld& w, int level) {
    gw::Engine& e = w.engine;
    e.store().setString("unlockvideo", "false");
    e.store().setInt("unlocklevelno", level);
    e.store().setInt("levelno", level);
    e.store().setString("Mode_selection", "CareerMode");
    w.load(4);
}

// How high the machine's root stands above the terrain under it.
float rideHeight(gw::Engine& e, const gw::GameObject& machine) {
    const gw::Vec3 at = machine.transform().position();
    return at.y - gw::Terrain::active(e)->sampleHeight(at);
}

// A free truck settled on level 1's flat ground: the height a truck on its wheels stands at.
float settledRideHeight() {
    GameWorld w;
    startLevel(w, 1);
    w.engine.runFrames(180, 1.0 / 60.0);
    return rideHeight(w.engine, *w.engine.find("DumperTruck"));
}

TEST(WaitingDumper, StandsOnItsWheelsInItsCut) {
    const float settled = settledRideHeight();
    ASSERT_GT(settled, 0.0f);
    struct Case {
        int level;
        const char* dumper;
    };
    const Case cases[] = {{3, "DumperTruck"}, {7, "DumperTruck"}, {12, "PlacedDumper"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameWorld w;
        startLevel(w, c.level);
        gw::GameObject* dumper = w.engine.find(c.dumper);
        ASSERT_NE(dumper, nullptr);
        // From its first frame on (held at once), and after the drop of one held a second on.
        for (int frames : {2, 120}) {
            w.engine.runFrames(frames, 1.0 / 60.0);
            SCOPED_TRACE(frames);
            if (frames == 2 && c.level == 7) continue;  // still dropping
            EXPECT_NEAR(rideHeight(w.engine, *dumper), settled, 0.05f);
        }
        // A stone of 0.6 m lying on the bed floor (0.1 m above the bed's pivot).
        gw::GameObject* zone = w.engine.find("StoneLoadingZone");
        if (c.level != 12) continue;
        ASSERT_NE(zone, nullptr);
        const auto* box = zone->getComponent<gw::BoxCollider>();
        ASSERT_NE(box, nullptr);
        const gw::GameObject* bed = dumper->findChild("dumperBack");
        ASSERT_NE(bed, nullptr);
        const float stone = bed->transform().position().y + 0.1f + 0.3f;
        const float middle = zone->transform().position().y + box->center().y;
        EXPECT_LT(std::abs(stone - middle), box->size().y / 2) << stone << " vs " << middle;
    }
}

}  // namespace
