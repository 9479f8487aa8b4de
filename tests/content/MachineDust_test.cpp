// Dust rises behind a machine while it moves faster than a walk and settles when it slows; it
// is mud-coloured in the rain.
#include "content/MachineDust.h"

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "platform/store.h"
#include "platform/visuals.h"
#include "tests/support/engine_test.h"

namespace {

struct MachineDustTest : gwtest::EngineTest {
    gw::Rigidbody* body = nullptr;
    gw::ParticleEffect* fx = nullptr;
    MachineDust* dust = nullptr;

    void build(const char* mode) {
        engine.store().setString("Mode_selection", mode);
        scene([this](gw::Engine& e) {
            auto& machine = e.createObject("Machine");
            body = &machine.addComponent<gw::Rigidbody>();
            auto& o = e.createObject("WheelDust", &machine);
            fx = &o.addComponent<gw::ParticleEffect>();
            dust = &o.addComponent<MachineDust>();
        });
        engine.setTimeScale(0);  // no physics steps: the speed stays as set
    }
};

TEST_F(MachineDustTest, RisesWhileTheMachineMovesAndSettlesWhenItSlows) {
    build("CareerMode");
    struct Step {
        float speed;
        bool playing;
    };
    const Step steps[] = {{0, false},   {1.0f, false}, {3.0f, true},
                          {6.0f, true}, {1.2f, false}, {2.0f, true}};
    for (const Step& s : steps) {
        body->setVelocity({0, 0, s.speed});
        engine.frame(1.0 / 60);
        EXPECT_EQ(fx->isPlaying(), s.playing) << "at " << s.speed << " m/s";
    }
    // Each start of the dust is one play, not one a frame.
    EXPECT_EQ(fx->playCount(), 2);
    EXPECT_EQ(fx->color.r, dust->dryColor.r);
}

TEST_F(MachineDustTest, IsMudInTheRain) {
    build("RainyMode");
    engine.frame(1.0 / 60);
    EXPECT_EQ(fx->color.r, dust->wetColor.r);
    EXPECT_EQ(fx->color.g, dust->wetColor.g);
}

}  // namespace
