// Turns the bus's sound events into sound: clicks, checkpoint chimes, pause silence and the rain
// loop of the rain mode. It never decides by itself when to play.
#pragma once

#include "platform/audio.h"
#include "platform/objects.h"

class SoundManager : public gw::Component {
    GW_COMPONENT(SoundManager)
public:
    gw::Ref<gw::AudioSource> backGroundMusicSource;
    // Clicks and chimes are one-shots on this source, so they overlap.
    gw::Ref<gw::AudioSource> generalMusicSource;
    gw::Ref<gw::AudioSource> rain;
    gw::Ref<gw::AudioSource> thunder;
    gw::ClipRef clickSound;
    gw::ClipRef checkPointSound;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(gw::ClassBuilder<SoundManager>& c);

private:
    void ClickSoundPlay();
    void CheckPointSoundPlay();
    void StopAllSounds(bool isStop);
    void RainAndThunderSound(bool audioPlay);
};
