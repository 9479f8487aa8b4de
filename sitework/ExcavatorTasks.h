// The excavator's arrivals: its parking zone ends the level through the parking scene, water
// fails it, and checkpoints advance the route.
#pragma once

#include "platform/objects.h"
#include "platform/physics/physics.h"

class ExcavatorTasks : public gw::Component {
    GW_COMPONENT(ExcavatorTasks)
public:
    void OnTriggerEnter(gw::Collider& other) override;

    // The checkpoint steps shared with the vehicles' parking colliders.
    static void ReachCheckPoint(gw::GameObject& checkPoint);

    static void Describe(gw::ClassBuilder<ExcavatorTasks>& c);
};
