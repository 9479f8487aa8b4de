// The engine note follows the revs of the first live driving panel, as panels come, go, switch
// off and on during play.
#include "content/EngineSoundPitch.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio.h"
#include "platform/physics/wheeled_vehicle.h"
#include "tests/support/engine_test.h"
#include "vehicle/GameController.h"
#include "vehicle/Inputs.h"
#include "vehicle/Lighting.h"

namespace {

struct EngineSoundPitchTest : gwtest::EngineTest {
    gw::AudioSource* source = nullptr;
    EngineSoundPitch* note = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        scene([this](gw::Engine& e) {
            auto& o = e.createObject("EngineSound");
            source = &o.addComponent<gw::AudioSource>();
            note = &o.addComponent<EngineSoundPitch>();
        });
        engine.setTimeScale(0);  // no physics steps: the revs stay as set
    }

    // A panel on a vehicle of its own, created now (after everything already there).
    GameController& panelWithRevs(const char* name, float rpm) {
        auto& car = engine.createObject(name);
        auto& controls = car.addComponent<gw::WheeledVehicleController>(
            gw::VehicleRecords{std::make_unique<Inputs>(), std::make_unique<Lighting>()});
        gw::testhooks::setDriveState(controls, 1, rpm, 0);
        auto& panel = car.addComponent<GameController>();
        panel.carControls = &controls;
        return panel;
    }

    float pitchAfterAFrame() {
        engine.frame(1.0 / 60);
        return source->pitch;
    }
    float pitchFor(float rpm) const { return note->PitchFor(rpm, 800, 7000); }
};

TEST_F(EngineSoundPitchTest, FollowsTheFirstLivePanelAsPanelsComeAndGo) {
    EXPECT_FLOAT_EQ(pitchAfterAFrame(), note->idlePitch);  // no panel: idle

    GameController& first = panelWithRevs("first", 3000);
    EXPECT_FLOAT_EQ(pitchAfterAFrame(), pitchFor(3000));  // a panel made during play is heard

    GameController& second = panelWithRevs("second", 6000);
    EXPECT_FLOAT_EQ(pitchAfterAFrame(), pitchFor(3000));  // the earlier one still comes first

    first.setEnabled(false);
    EXPECT_FLOAT_EQ(pitchAfterAFrame(), pitchFor(6000));
    first.setEnabled(true);
    EXPECT_FLOAT_EQ(pitchAfterAFrame(), pitchFor(3000));
    first.gameObject().setActive(false);
    EXPECT_FLOAT_EQ(pitchAfterAFrame(), pitchFor(6000));
    first.gameObject().setActive(true);
    EXPECT_FLOAT_EQ(pitchAfterAFrame(), pitchFor(3000));

    engine.destroy(first.gameObject());
    engine.frame(1.0 / 60);  // gone at the end of this frame
    EXPECT_FLOAT_EQ(pitchAfterAFrame(), pitchFor(6000));

    GameController& third = panelWithRevs("third", 1500);
    engine.destroy(second);  // the panel alone goes; its vehicle stays
    engine.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(pitchAfterAFrame(), pitchFor(1500));

    engine.destroy(third.gameObject());
    engine.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(pitchAfterAFrame(), note->idlePitch);
}

}  // namespace
