// A hydraulic ram drawn between two parts that move against each other: its barrel stands on
// the part this object hangs from, its stages slide out of one another, and its rod's end stays
// on an anchor of the other part, so the ram turns and stretches as the parts do. Only looks:
// nothing the game or the physics reads changes.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/objects.h"

class HydraulicRam : public gw::Component {
    GW_COMPONENT(HydraulicRam)
public:
    // Where the rod's end is fixed, on the other part.
    gw::Ref<gw::GameObject> head;
    // The stages from the barrel out to the rod, each a child drawn along its own Y from 0 to
    // `stageLength`.
    std::vector<gw::Ref<gw::GameObject>> stages;
    float stageLength = 1;

    void Start() override { follow(); }
    void Update() override { follow(); }

    // How far the ram reaches now, from its foot to its head.
    float length() const { return length_; }
    // Where stage `index` of `count` starts along a ram `length` long: spread evenly from the
    // foot, the last ending at the head; stages never start below the foot.
    static float stageStart(int index, int count, float length, float stageLength);

    static void Describe(gw::ClassBuilder<HydraulicRam>& c);

private:
    void follow();
    float length_ = 0;
};
