// The dust follows the machine's speed; its colour follows the weather the level is played in.
#include "content/MachineDust.h"

#include "platform/physics/physics.h"
#include "platform/store.h"
#include "platform/visuals.h"

void MachineDust::Start() {
    if (auto* fx = gameObject().getComponent<gw::ParticleEffect>())
        fx->color =
            engine().store().getString("Mode_selection") == "RainyMode" ? wetColor : dryColor;
}

void MachineDust::Update() {
    auto* fx = gameObject().getComponent<gw::ParticleEffect>();
    gw::Rigidbody* body = gameObject().getComponentInParent<gw::Rigidbody>();
    if (!fx || !body) return;
    const bool moving = body->speed() > minSpeed;
    if (moving && !fx->isPlaying()) fx->Play();
    if (!moving && fx->isPlaying()) fx->Stop();
}

void MachineDust::Describe(gw::ClassBuilder<MachineDust>& c) {
    GW_FIELD(c, minSpeed);
}
