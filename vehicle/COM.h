// Imposes a centre of mass on the body of its object once, when the scene starts.
#pragma once

#include "platform/objects.h"
#include "platform/physics/physics.h"

class COM : public gw::Component {
    GW_COMPONENT(COM)
public:
    gw::Vec3 com;  // in the body's local space

    void Start() override;

    static void Describe(gw::ClassBuilder<COM>& c);

private:
    gw::Ref<gw::Rigidbody> rb;
};
