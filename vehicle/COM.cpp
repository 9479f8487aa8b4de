// A lower centre of mass keeps a tall machine from rolling over in turns.
#include "vehicle/COM.h"

void COM::Start() {
    rb = gameObject().getComponent<gw::Rigidbody>();
    if (gw::Rigidbody* body = rb.get()) body->setCenterOfMass(com);
}

void COM::Describe(gw::ClassBuilder<COM>& c) {
    c.field("com", &COM::com);
    c.field("rb", &COM::rb);
}
