// A repeating call rather than Update keeps the scroll speed independent of the frame rate.
#include "sitework/WaterMovement.h"
#include "platform/wiring.h"

void WaterMovement::Start() {
    InvokeRepeating("Move", 0, kRate);
}

void WaterMovement::Move() {
    if (!GW_WIRED(water)) return;
    water->mainTextureOffset.x += kStep;
}

void WaterMovement::Describe(gw::ClassBuilder<WaterMovement>& c) {
    c.op("Move", &WaterMovement::Move);
}
