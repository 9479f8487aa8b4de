// Where a driver heading along a straight leg looks: a point a little ahead on the leg, so the
// machine comes back onto the line instead of cutting straight for its end.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/math.h"

namespace autopilot {

// The point `lead` metres past `at` along the leg from `from` to `to` (on the ground plane),
// never past `to`; `to` itself for a leg shorter than a metre.
inline gw::Vec3 aimAlong(gw::Vec3 from, gw::Vec3 to, gw::Vec3 at, float lead = 12) {
    const float lx = to.x - from.x, lz = to.z - from.z;
    const float length = std::sqrt(lx * lx + lz * lz);
    if (length < 1) return to;
    const float along = ((at.x - from.x) * lx + (at.z - from.z) * lz) / length;
    const float t = std::min(1.f, std::max(0.f, along + lead) / length);
    return {from.x + lx * t, to.y, from.z + lz * t};
}

}  // namespace autopilot
