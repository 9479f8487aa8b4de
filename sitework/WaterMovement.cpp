// A repeating call rather than Update keeps the scroll speed independent of the frame rate.
#include "sitework/WaterMovement.h"

void WaterMovement::Start() {
    InvokeRepeating("Move", 0, kRate);
}

void WaterMovement::Move() {
    if (!water) return;
    water->mainTextureOffset.x += kStep;
}

void WaterMovement::Describe(gw::ClassBuilder<WaterMovement>& c) {
    c.op("Move", &WaterMovement::Move);
}
