// A track's links running round their loop as the ground moves under them: the metres the track
// has rolled (its side's speed along the machine, turning included) scroll the loop's link
// pattern and turn its sprocket. Only looks: nothing the game or the physics reads changes.
#pragma once

#include <memory>

#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/visuals.h"

class TrackTravel : public gw::Component {
    GW_COMPONENT(TrackTravel)
public:
    // The loop's own material, its pattern scrolled along V (V counts metres round the loop).
    std::shared_ptr<gw::Material> chain;
    // Pattern repeats per metre of V, as the material's scale.
    float linksPerMetre = 1;
    gw::Ref<gw::GameObject> sprocket;
    float sprocketRadius = 0.4f;

    void Update() override;

    // Metres rolled forward so far (backward counts down).
    double travel() const { return travel_; }

    static void Describe(gw::ClassBuilder<TrackTravel>& c);

private:
    double travel_ = 0;
};
