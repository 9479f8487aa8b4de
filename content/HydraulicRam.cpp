// The ram points its Y axis from its foot at the head anchor; its stages share out the length.
#include "content/HydraulicRam.h"
#include "platform/wiring.h"

#include <cmath>

namespace {

// The turn that takes +Y onto `dir` (a unit vector), the shortest way round.
gw::Quat upOnto(gw::Vec3 dir) {
    const gw::Vec3 axis = cross(gw::Vec3::up(), dir);
    const float s = axis.length();
    const float c = dir.y;
    if (s < 1e-6f) return c >= 0 ? gw::Quat{} : gw::Quat::angleAxis(180, {1, 0, 0});
    return gw::Quat::angleAxis(std::atan2(s, c) * gw::kRad2Deg, axis);
}

}  // namespace

float HydraulicRam::stageStart(int index, int count, float length, float stageLength) {
    if (count < 2) return 0;
    const float travel = std::fmax(0.0f, length - stageLength);
    return travel * static_cast<float>(index) / static_cast<float>(count - 1);
}

void HydraulicRam::follow() {
    gw::GameObject* anchor = head.get();
    gw::GameObject* base = gameObject().parent();
    if (!GW_WIRED(anchor) || !GW_WIRED(base)) return;
    // In the parent's space, where this object's own place and turn are written.
    const gw::Vec3 to = base->transform().inverseTransformPoint(anchor->transform().position()) -
                        transform().localPosition();
    length_ = to.length();
    if (!std::isfinite(length_) || length_ < 1e-5f) return;  // ends together, or a broken pose
    transform().setLocalRotation(upOnto(to * (1.0f / length_)));
    const int count = static_cast<int>(stages.size());
    for (int i = 0; i < count; ++i)
        if (gw::GameObject* s = stages[static_cast<std::size_t>(i)].get())
            s->transform().setLocalPosition({0, stageStart(i, count, length_, stageLength), 0});
}

void HydraulicRam::Describe(gw::ClassBuilder<HydraulicRam>& c) {
    GW_FIELD(c, head);
    GW_FIELD(c, stageLength);
}
