// The stone-loading zone of level 12: the first stone dropped in fills the task slider and
// completes the level.
#pragma once

#include "platform/objects.h"
#include "platform/physics/physics.h"

class LoadingStone : public gw::Component {
    GW_COMPONENT(LoadingStone)
public:
    int count = 0;

    static constexpr int kPerStone = 3;
    static constexpr int kTarget = 3;

    void OnTriggerEnter(gw::Collider& other) override;

    static void Describe(gw::ClassBuilder<LoadingStone>& c);
};
