// Applies the player's sound and music settings ("sound", "music": 0 on, 1 off) to a scene's
// sources: music to the music sources, sound to every other source listed.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/objects.h"

class AudioPreferences : public gw::Component {
    GW_COMPONENT(AudioPreferences)
public:
    std::vector<gw::Ref<gw::AudioSource>> music;
    std::vector<gw::Ref<gw::AudioSource>> sounds;

    void Start() override;
    // Reads both settings again; the menu's toggles call it after saving.
    void Apply();

    static void Describe(gw::ClassBuilder<AudioPreferences>& c);

private:
    struct Source {
        gw::Ref<gw::AudioSource> source;
        float volume = 1;
    };
    void applyTo(std::vector<Source>& sources, bool off);
    std::vector<Source> music_, sounds_;
    bool started_ = false;
};
