/*
 * The component hears the event bus only between OnEnable and OnDisable. Each event runs one
 * private handler, which plays or stops the component's audio sources and skips a source that is
 * not set. Every subscription needs its matching Unsubscribe, or the bus would go on calling a
 * disabled component.
 */
#include "audio/SoundManager.h"

#include "core/EventManager.h"
#include "platform/engine.h"
#include "platform/store.h"

void SoundManager::OnEnable() {
    EventManager::ClickSoundEvent.Subscribe(this, &SoundManager::ClickSoundPlay);
    EventManager::CheckPointSoundEvent.Subscribe(this, &SoundManager::CheckPointSoundPlay);
    EventManager::GamePauseEvent.Subscribe(this, &SoundManager::StopAllSounds);
    EventManager::RainAndThunderSoundEvent.Subscribe(this, &SoundManager::RainAndThunderSound);
}

void SoundManager::OnDisable() {
    EventManager::ClickSoundEvent.Unsubscribe(this, &SoundManager::ClickSoundPlay);
    EventManager::CheckPointSoundEvent.Unsubscribe(this, &SoundManager::CheckPointSoundPlay);
    EventManager::GamePauseEvent.Unsubscribe(this, &SoundManager::StopAllSounds);
    EventManager::RainAndThunderSoundEvent.Unsubscribe(this, &SoundManager::RainAndThunderSound);
}

void SoundManager::ClickSoundPlay() {
    if (gw::AudioSource* source = generalMusicSource.get()) source->PlayOneShot(clickSound);
}

void SoundManager::CheckPointSoundPlay() {
    if (gw::AudioSource* source = generalMusicSource.get()) source->PlayOneShot(checkPointSound);
}

void SoundManager::StopAllSounds(bool isStop) {
    // Rain and thunder are left alone: the weather goes on under the pause.
    for (gw::AudioSource* source : {backGroundMusicSource.get(), generalMusicSource.get()}) {
        if (!source) continue;
        if (isStop) {
            source->Stop();
        } else {
            source->Play();  // from the start of its clip
        }
    }
}

void SoundManager::RainAndThunderSound(bool audioPlay) {
    // The saved mode is read at each event, so a changed mode counts from the next one. In other
    // modes both the start and the stop request do nothing.
    if (engine().store().getString("Mode_selection") != "RainyMode") return;
    if (audioPlay) {
        if (gw::AudioSource* source = rain.get()) source->Play();
        return;
    }
    // Thunder is not started here, but a stop silences it with the rain, so that no clap outlasts
    // the weather.
    if (gw::AudioSource* source = rain.get()) source->Stop();
    if (gw::AudioSource* source = thunder.get()) source->Stop();
}

void SoundManager::Describe(gw::ClassBuilder<SoundManager>& c) {
    GW_FIELD(c, backGroundMusicSource);
    GW_FIELD(c, generalMusicSource);
    GW_FIELD(c, rain);
    GW_FIELD(c, thunder);
}
