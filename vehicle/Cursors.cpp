// One marker per press (not per held frame); the markers are left in the scene.
#include "vehicle/Cursors.h"

#include "platform/engine.h"
#include "platform/input.h"

void Cursors::Update() {
    if (!engine().input().pointerDown()) return;
    gw::GameObject* marker = PointofI.get();
    if (!marker) return;
    gw::GameObject& copy = engine().instantiate(*marker);
    copy.transform().setPosition(transform().position());
    copy.transform().setRotation(gw::Quat::identity());
    // The scene keeps its template hidden; a dropped marker is there to be seen.
    copy.setActive(true);
}

void Cursors::Describe(gw::ClassBuilder<Cursors>& c) {
    GW_FIELD(c, PointofI);
}
