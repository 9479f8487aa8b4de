// The track's speed is its own point's velocity along the machine's heading: on a spin turn the
// two sides roll opposite ways.
#include "content/TrackTravel.h"

#include <cmath>

#include "platform/physics/physics.h"

void TrackTravel::Update() {
    gw::Rigidbody* body = gameObject().getComponentInParent<gw::Rigidbody>();
    if (!body) return;
    const gw::Transform& t = transform();
    const float speed = dot(body->pointVelocity(t.position()), t.forward());
    if (!std::isfinite(speed)) return;
    travel_ += static_cast<double>(speed) * engine().time().deltaTime;
    if (chain) {
        // The links move back along the bottom run as the machine drives forward.
        const double phase = travel_ * linksPerMetre;
        chain->mainTextureOffset = {0, static_cast<float>(phase - std::floor(phase))};
    }
    if (gw::GameObject* s = sprocket.get(); s && sprocketRadius > 0) {
        const double turns = travel_ / (2 * gw::kPi * sprocketRadius);
        s->transform().setLocalEulerAngles(
            {static_cast<float>(360 * (turns - std::floor(turns))), 0, 0});
    }
}

void TrackTravel::Describe(gw::ClassBuilder<TrackTravel>& c) {
    GW_FIELD(c, linksPerMetre);
    GW_FIELD(c, sprocket);
    GW_FIELD(c, sprocketRadius);
}
