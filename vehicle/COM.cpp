// A lower centre of mass keeps a tall machine from rolling over in turns.
#include "vehicle/COM.h"

void COM::Start() {
    rb = gameObject().getComponent<gw::Rigidbody>();
    if (gw::Rigidbody* body = rb.get()) body->setCenterOfMass(com);
}

void COM::Describe(gw::ClassBuilder<COM>& c) {
    GW_FIELD(c, com);
    GW_FIELD(c, rb);
}
