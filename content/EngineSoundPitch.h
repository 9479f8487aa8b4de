// Pitches the machines' engine sound with the revs of the vehicle the player drives, so the
// note rises as the truck speeds up and falls back at idle.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"

class GameController;

class EngineSoundPitch : public gw::Component {
    GW_COMPONENT(EngineSoundPitch)
public:
    float idlePitch = 0.8f;  // at the engine's lowest revs and standing
    float topPitch = 2.0f;   // at its highest

    void Update() override;
    // The pitch for revs `rpm` of an engine turning from minRpm to maxRpm.
    float PitchFor(float rpm, float minRpm, float maxRpm) const;

    static void Describe(gw::ClassBuilder<EngineSoundPitch>& c);

private:
    // The first live GameController, in creation order (what Engine::findComponent answers).
    GameController* liveController();

    // Every GameController among the engine's components, gathered again only when a component
    // joins or leaves: the lookup ran a cast over every component each frame, and the tracked
    // excavator's levels, whose first live controller sits late in the list, spent close to
    // half their frame on it. A copy gathers its own.
    struct Controllers {
        Controllers() = default;
        Controllers(const Controllers&) {}
        Controllers& operator=(const Controllers&) = delete;
        const gw::Engine* engine = nullptr;
        std::uint64_t version = 0;
        std::vector<GameController*> list;
    };
    Controllers controllers_;
};
