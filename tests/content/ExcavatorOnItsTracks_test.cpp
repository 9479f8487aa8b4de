// The excavator held still for its tools in the real digging and stone-loading scenes: when the
// tools are chosen it stands on its tracks, wherever it was in its drop from the start marker.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "GameWorld.h"
#include "core/EventManager.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "platform/terrain.h"
#include "vehicle/TrackSupports.h"

namespace {

struct Choice {
    int level;
    // Frames after the load at which the player picks the tools; 0: the level picks them itself.
    int pickedAfter;
};

// How far the lowest track support is above the terrain (negative: below it).
float supportGap(gw::Engine& e, gw::GameObject& machine) {
    const gw::Terrain* terrain = gw::Terrain::active(e);
    const auto* tracks = machine.getComponent<TrackSupports>();
    float gap = std::numeric_limits<float>::infinity();
    for (const gw::Vec3& local : tracks->SupportPoints()) {
        const gw::Vec3 p = machine.transform().transformPoint(local);
        gap = std::min(gap, p.y - terrain->sampleHeight(p));
    }
    return gap;
}

struct ExcavatorOnItsTracks : ::testing::TestWithParam<Choice> {};

TEST_P(ExcavatorOnItsTracks, WhenTheToolsAreChosen) {
    GameWorld world;
    gw::Engine& e = world.engine;
    e.store().setString("unlockvideo", "false");
    e.store().setInt("unlocklevelno", GetParam().level);
    e.store().setInt("levelno", GetParam().level);
    e.store().setString("Mode_selection", "CareerMode");
    world.load(4, std::max(2, GetParam().pickedAfter));
    if (GetParam().pickedAfter > 0) {
        EventManager::ToolSelectEvent.Raise(1);
        EventManager::SwitchToolControlsEvent.Raise(true);
    }
    gw::GameObject* excavator = e.find("Excavator");
    ASSERT_NE(excavator, nullptr);
    const gw::Rigidbody* body = excavator->getComponent<gw::Rigidbody>();
    ASSERT_EQ(body->constraints(), gw::RigidbodyConstraints::FreezeAll) << "held for its tools";
    EXPECT_NEAR(supportGap(e, *excavator), 0.0f, 0.03f);
    // Held, it stays there.
    e.runFrames(60, 1.0 / 60.0);
    EXPECT_NEAR(supportGap(e, *excavator), 0.0f, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Levels, ExcavatorOnItsTracks,
                         ::testing::Values(Choice{3, 0}, Choice{7, 0}, Choice{12, 2},
                                           Choice{12, 12}, Choice{12, 60}),
                         [](const ::testing::TestParamInfo<Choice>& tested) {
                             return "Level" + std::to_string(tested.param.level) + "After" +
                                    std::to_string(tested.param.pickedAfter) + "Frames";
                         });

}  // namespace
