// Drops a marker at this object's position each time the player presses.
#pragma once

#include "platform/objects.h"

class Cursors : public gw::Component {
    GW_COMPONENT(Cursors)
public:
    gw::Ref<gw::GameObject> PointofI;

    void Update() override;

    static void Describe(gw::ClassBuilder<Cursors>& c);
};
