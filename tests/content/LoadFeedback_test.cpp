// A pour into the dumper's bed knocks, shakes the view for a moment and buzzes the player's pad
// or phone, and none of it happens with the feedback turned off in the settings file or in the
// settings dialog.
#include "content/LoadFeedback.h"

#include <gtest/gtest.h>

#include <vector>

#include "GameWorld.h"
#include "core/EventManager.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/store.h"
#include "services/settings.h"

namespace {

struct Case {
    const char* name;
    bool feedback;       // the settings file's switch
    int vibrationStore;  // the settings dialog's row: absent (-1), 0 on, 1 off
    bool felt;
};

TEST(LoadFeedback, APourShakesTheViewAndBuzzesUnlessTurnedOff) {
    for (const Case& c :
         {Case{"feedback on, row never tapped", true, -1, true},
          Case{"feedback on, row on", true, 0, true}, Case{"feedback on, row off", true, 1, false},
          Case{"feedback off in the file", false, -1, false},
          Case{"feedback off in the file, row on", false, 0, false}}) {
        SCOPED_TRACE(c.name);
        GameWorld w;
        gw::Engine& e = w.engine;
        w.services.settings().controls.feedback = c.feedback;
        std::vector<float> buzzes;
        e.device().setVibrator([&](float strength, float) { buzzes.push_back(strength); });
        e.store().setString("unlockvideo", "false");
        e.store().setInt("levelno", 3);
        e.store().setString("Mode_selection", "CareerMode");
        if (c.vibrationStore >= 0) e.store().setInt("vibration", c.vibrationStore);
        w.load(4);
        e.runFrames(60, 1.0 / 60.0);  // the view settled behind the excavator
        gw::Transform& cam = e.find("Main Camera")->transform();
        const gw::Vec3 still = cam.position();
        e.runFrames(1, 1.0 / 60.0);
        const float drift = gw::distance(cam.position(), still);

        EventManager::fillUpDumperSandEvent.Raise();
        auto* knock = e.findIncludingInactive("ThudSound")->getComponent<gw::AudioSource>();
        const bool thudded = knock->isPlaying();
        float most = 0;
        for (int i = 0; i < 10; ++i) {
            const gw::Vec3 before = cam.position();
            e.runFrames(1, 1.0 / 60.0);
            most = std::max(most, gw::distance(cam.position(), before));
        }
        e.runFrames(60, 1.0 / 60.0);  // long after the shake
        const gw::Vec3 after = cam.position();
        e.runFrames(1, 1.0 / 60.0);

        if (c.felt) {
            EXPECT_GT(most, drift + 0.02f) << "the view jolts";
            EXPECT_EQ(buzzes.size(), 1u);
        } else {
            EXPECT_LT(most, drift + 0.005f) << "the view stays still";
            EXPECT_TRUE(buzzes.empty());
        }
        EXPECT_EQ(thudded, c.feedback) << "the knock follows the file's switch and the sound";
        EXPECT_LT(gw::distance(cam.position(), after), drift + 0.005f) << "and settles again";
    }
}

}  // namespace
