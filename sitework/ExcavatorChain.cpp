// The offset is the speed itself, not a running sum: at constant speed the chain stands still
// and it shifts as the speed changes.
#include "sitework/ExcavatorChain.h"

#include "platform/physics/physics.h"
#include "platform/wiring.h"

void ExcavatorChain::Update() {
    if (!GW_WIRED(chainMaterial)) return;
    auto* body = gameObject().getComponent<gw::Rigidbody>();
    if (!body) return;
    chainMaterial->mainTextureOffset = {0, body->speed()};
}

void ExcavatorChain::Describe(gw::ClassBuilder<ExcavatorChain>&) {}
