// The player's sound and music settings reach the sources of the real scenes: at scene start, and
// at once when the main menu's toggles change them.
#include "content/AudioPreferences.h"

#include <gtest/gtest.h>

#include <string>

#include "GameWorld.h"
#include "audio/LightningEffect.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace {

// Loads real scenes and reads the volume of their audio sources to check the saved "sound" and
// "music" values. The gameplay tests write the store first and then load, so what they read is
// what scene start applied. The menu test loads first and clicks the toggles, running no frames
// itself before it reads the volumes again.
struct World : GameWorld {
    // Looks under SoundManager first, so a menu object of the same name is not picked up. A
    // missing source records a failure and gives -1, because a fatal assertion cannot be used in a
    // function that returns a value.
    float volume(const std::string& path) {
        gw::GameObject* o = engine.find("SoundManager")->findChild(path);
        if (!o) o = engine.find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->getComponent<gw::AudioSource>()->volume : -1;
    }
    // A missing button ends only this call; the calling test carries on with its next check.
    void click(const std::string& name) {
        gw::GameObject* o = engine.find("MainMenu")->findChild(name);
        ASSERT_NE(o, nullptr) << name;
        gw::invokeAll(engine, o->getComponent<gw::Button>()->onClick);
    }
};

struct SettingsCase {
    int sound, music;
    // effectsOn covers Effects, Rain, Thunder and EngineSound; musicOn covers Music alone. With
    // sound 1 and music 0, the first four must be at 0 and Music above it.
    bool effectsOn, musicOn;
};

class SceneStart : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SceneStart, GameplaySourcesFollowTheSavedSettings) {
    const SettingsCase c = GetParam();
    World w;
    w.engine.store().setInt("levelno", 1);
    w.engine.store().setString("Mode_selection", "RainyMode");
    w.engine.store().setInt("sound", c.sound);
    w.engine.store().setInt("music", c.music);
    w.load(4);
    EXPECT_EQ(w.volume("Music") > 0, c.musicOn);
    for (const char* source : {"Effects", "Rain", "Thunder"})
        EXPECT_EQ(w.volume(source) > 0, c.effectsOn) << source;
    gw::GameObject* engineSound = w.engine.find("All Audio Sources")->findChild("EngineSound");
    EXPECT_EQ(engineSound->getComponent<gw::AudioSource>()->volume > 0, c.effectsOn);
}

INSTANTIATE_TEST_SUITE_P(Settings, SceneStart,
                         ::testing::Values(SettingsCase{0, 0, true, true},
                                           SettingsCase{1, 0, false, true},
                                           SettingsCase{0, 1, true, false},
                                           SettingsCase{1, 1, false, false},
                                           // Only 1 means off, as the menu's indicators read it.
                                           SettingsCase{7, -1, true, true}));

TEST(AudioPreferences, TheMenuTogglesApplyAtOnceAndRestoreTheSceneVolumes) {
    World w;
    w.load(1);
    const float music = w.volume("Music");
    // From a start of 0, the muted and restored checks below would pass even if the toggle did
    // nothing.
    ASSERT_GT(music, 0);
    w.click("SettingDialoge/Music/MusicButton");
    EXPECT_EQ(w.engine.store().getInt("music"), 1);
    EXPECT_EQ(w.volume("Music"), 0);
    EXPECT_GT(w.volume("Effects"), 0);
    w.click("SettingDialoge/Sound/SoundButton");
    EXPECT_EQ(w.volume("Effects"), 0);
    // Sound is still off here, so music must come back on its own, at exactly its earlier volume.
    w.click("SettingDialoge/Music/MusicButton");
    EXPECT_EQ(w.volume("Music"), music);
}

TEST(AudioPreferences, TheStormThundersOnTheSoundManagersSource) {
    World w;
    w.engine.store().setInt("levelno", 1);
    w.load(4);
    gw::GameObject* rainEnv = w.root("rainEnv");
    ASSERT_NE(rainEnv, nullptr);
    auto* storm = rainEnv->getComponent<LightningEffect>();
    ASSERT_NE(storm, nullptr);
    // Compares identity, not volume: this is the same Thunder source that SceneStart expects to
    // fall silent with the sound setting.
    EXPECT_EQ(storm->thunderAudio.get(),
              w.engine.find("SoundManager")->findChild("Thunder")->getComponent<gw::AudioSource>());
}

}  // namespace
