/*
 * Checks how SoundManager turns game events into calls on its four audio sources. The fixture
 * builds a scene with the manager and its sources, and a trace listener collects every sound
 * record as text. Tests raise EventManager's static events rather than calling the manager, then
 * compare the collected records or ask the sources whether they are playing. Several clear the
 * records first, so that sounds they started themselves don't count.
 */
#include "audio/SoundManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventManager.h"
#include "platform/store.h"
#include "tests/support/scenes.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A sound manager on its own object with the four sources on named objects, as a level has it.
class SoundManagerTest : public testing::Test {
protected:
    // The listener goes in before the scene loads, so sounds made while loading or in the first
    // frame are recorded too.
    void SetUp() override {
        engine.trace().setListener([this](std::string_view kind, std::string_view details) {
            if (kind == "sound") sounds.emplace_back(details);
        });
        gwtest::loadScene(engine, [this](gw::Engine& e) {
            auto source = [&e](const char* name, float length, bool loop) {
                auto& s = e.createObject(name).addComponent<gw::AudioSource>();
                s.clip = gw::makeClip(std::string(name) + "-clip", length);
                s.loop = loop;
                return gw::Ref<gw::AudioSource>(s);
            };
            // The music doesn't loop, so its 10 s clip can run out; the resume test relies on that
            // to tell a restart from a continuation.
            music = source("music", 10, false);
            general = source("general", 1, false);
            rainSource = source("rain", 5, true);
            thunderSource = source("thunder", 3, true);
            auto& o = e.createObject("SoundManager");
            manager = &o.addComponent<SoundManager>();
            manager->backGroundMusicSource = music;
            manager->generalMusicSource = general;
            manager->rain = rainSource;
            manager->thunder = thunderSource;
            manager->clickSound = gw::makeClip("click", 0.2f);
            manager->checkPointSound = gw::makeClip("chime", 0.5f);
        });
        engine.runFrames(1);
    }

    gw::Engine engine;
    SoundManager* manager = nullptr;
    gw::Ref<gw::AudioSource> music, general, rainSource, thunderSource;
    std::vector<std::string> sounds;
};

TEST_F(SoundManagerTest, ClicksAndChimesAreOneShotsThatOverlap) {
    general->Play();  // something already on the effects channel keeps playing under them
    sounds.clear();
    EventManager::ClickSoundEvent.Raise();
    EventManager::ClickSoundEvent.Raise();
    EventManager::CheckPointSoundEvent.Raise();
    // "once" marks a one-shot and "play" a started source, so a click that replaced the running
    // clip would show up here as a different record.
    EXPECT_THAT(sounds,
                ElementsAre("general once click", "general once click", "general once chime"));
    EXPECT_TRUE(general->isPlaying());
}

TEST_F(SoundManagerTest, PauseStopsMusicAndEffectsButNotRain) {
    music->Play();
    general->Play();
    rainSource->Play();
    EventManager::GamePauseEvent.Raise(true);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(general->isPlaying());
    EXPECT_TRUE(rainSource->isPlaying());
}

// general is never started by this test, yet the resume plays it as well as the music.
TEST_F(SoundManagerTest, ResumeRestartsTheMusicFromItsStart) {
    // The 10 s clip has played 6 s when the game pauses; resumed 1 s later it must still be
    // playing 9 s after the resume, which it only does when it started over.
    music->Play();
    engine.runFrames(360);
    EventManager::GamePauseEvent.Raise(true);
    engine.runFrames(60);
    sounds.clear();
    EventManager::GamePauseEvent.Raise(false);
    EXPECT_THAT(sounds, ElementsAre("music play music-clip", "general play general-clip"));
    // 540 frames are 9 s. Continued from 6 s, the clip would have ended 4 s after the resume; the
    // 70 frames that follow take a restarted one past its 10 s.
    engine.runFrames(540);
    EXPECT_TRUE(music->isPlaying());
    engine.runFrames(70);
    EXPECT_FALSE(music->isPlaying());
}

struct RainCase {
    const char* mode;
    bool rains;
};

class SoundManagerRainTest : public SoundManagerTest,
                             public testing::WithParamInterface<RainCase> {};

// The mode is stored after SetUp() has run a frame, so the rainy case passes only if the manager
// reads it later than that. Where the mode doesn't match, both events are ignored: the first
// starts no rain, and the second leaves the sources started by hand playing, hence !c.rains.
TEST_P(SoundManagerRainTest, RainFollowsItsEventOnlyInTheRainMode) {
    const RainCase& c = GetParam();
    engine.store().setString("Mode_selection", c.mode);
    EventManager::RainAndThunderSoundEvent.Raise(true);
    EXPECT_EQ(rainSource->isPlaying(), c.rains);
    EXPECT_FALSE(thunderSource->isPlaying()) << "thunder is the storm's to start";

    // The end of a level: rain and thunder go quiet, but only where the event is heard at all.
    rainSource->Play();
    thunderSource->Play();
    EventManager::RainAndThunderSoundEvent.Raise(false);
    EXPECT_EQ(rainSource->isPlaying(), !c.rains);
    EXPECT_EQ(thunderSource->isPlaying(), !c.rains);
}

// The match is exact: a different case or a trailing space is already another mode.
INSTANTIATE_TEST_SUITE_P(Modes, SoundManagerRainTest,
                         testing::Values(RainCase{"RainyMode", true}, RainCase{"CareerMode", false},
                                         RainCase{"", false}, RainCase{"rainymode", false},
                                         RainCase{"RainyMode ", false}));

TEST_F(SoundManagerTest, ADisabledManagerHearsNothing) {
    manager->setEnabled(false);
    music->Play();
    sounds.clear();
    EventManager::ClickSoundEvent.Raise();
    EventManager::CheckPointSoundEvent.Raise();
    EventManager::GamePauseEvent.Raise(true);
    EXPECT_THAT(sounds, IsEmpty());
    EXPECT_TRUE(music->isPlaying());

    // Were the manager subscribed twice after this, one click would leave two records.
    manager->setEnabled(true);  // back once, subscribed once
    EventManager::ClickSoundEvent.Raise();
    EXPECT_THAT(sounds, ElementsAre("general once click"));
}

// The rain mode is set so that the rain events get as far as the null sources instead of being
// ignored for the mode. The records are not cleared, so this also requires that SetUp() made no
// sound.
TEST_F(SoundManagerTest, MissingSourcesAreSkipped) {
    manager->backGroundMusicSource = nullptr;
    manager->generalMusicSource = nullptr;
    manager->rain = nullptr;
    manager->thunder = nullptr;
    engine.store().setString("Mode_selection", "RainyMode");
    EventManager::ClickSoundEvent.Raise();
    EventManager::GamePauseEvent.Raise(true);
    EventManager::GamePauseEvent.Raise(false);
    EventManager::RainAndThunderSoundEvent.Raise(true);
    EventManager::RainAndThunderSoundEvent.Raise(false);
    EXPECT_THAT(sounds, IsEmpty());
}

}  // namespace
