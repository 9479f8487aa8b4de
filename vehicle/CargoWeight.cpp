// The body's mass is written only when the load changes by a noticeable amount: writing it takes
// the body out of the physics world and back.
#include "vehicle/CargoWeight.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kNoticeable = 10;  // kg
}  // namespace

float CargoWeight::carried() const {
    float total = 0;
    for (const Load& l : loads) {
        if (l.weighs) {
            const float kg = l.weighs();
            if (kg > 0) total += kg;
            continue;
        }
        const gw::GameObject* o = l.object.get();
        if (!o || !o->activeInHierarchy() || !(l.mass > 0)) continue;
        const float share = l.heap ? std::clamp(o->transform().localScale().y, 0.f, 1.f) : 1.f;
        total += l.mass * share;
    }
    return total;
}

void CargoWeight::Start() {
    body_ = gameObject().getComponent<gw::Rigidbody>();
    if (gw::Rigidbody* b = body_.get()) emptyMass_ = b->mass();
}

gw::Vec3 CargoWeight::CombinedCentre(float mass, gw::Vec3 centre, float load, gw::Vec3 at) {
    const float total = mass + load;
    if (!(load > 0) || !(total > 0)) return centre;
    return (centre * mass + at * load) / total;
}

void CargoWeight::FixedUpdate() {
    gw::Rigidbody* b = body_.get();
    if (!b) return;
    // Read at the first step after every start, once the body's own centre has been set.
    if (!centreKnown_) {
        emptyCentre_ = b->centerOfMass();
        centreKnown_ = true;
    }
    const float load = carried();
    if (std::fabs(load - applied_) < kNoticeable) return;
    applied_ = load;
    b->setMass(emptyMass_ + load);
    b->setCenterOfMass(CombinedCentre(emptyMass_, emptyCentre_, load, loadCentre));
}

void CargoWeight::Describe(gw::ClassBuilder<CargoWeight>&) {}
