// Rotation maths: quaternion products and the Z-X-Y Euler convention.
#include "platform/math.h"

#include <algorithm>

namespace gw {

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    // The axis may have any length; only its direction counts.
    Vec3 n = axis.normalized();
    // A unit quaternion stores half the turn: 90 degrees about Y gives h = 45 degrees, so the
    // result is about (0, 0.707, 0, 0.707).
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::fromEuler(Vec3 d) {
    // Applied to a vector: first Z, then X, then Y, so q = qy * qx * qz.
    return (angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1}))
        .normalized();
}

Vec3 Quat::toEuler() const {
    // Rotation matrix entries of R = Ry * Rx * Rz.
    float m02 = 2 * (x * z + w * y);
    float m12 = 2 * (y * z - w * x);
    float m22 = 1 - 2 * (x * x + y * y);
    float m10 = 2 * (x * y + w * z);
    float m11 = 1 - 2 * (x * x + z * z);
    float m00 = 1 - 2 * (y * y + z * z);
    float m20 = 2 * (x * z - w * y);
    // Rounding can push -m12 just past 1, where asin would return NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Near 90 degrees of X, the Y and Z turns share one axis, and m02, m22, m10 and m11 all shrink
    // towards zero. The other branch puts the whole turn into Y: (90, 50, 20) comes back as (90,
    // 30, 0), the same rotation.
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    return normalizeEuler({ex * kRad2Deg, ey * kRad2Deg, ez * kRad2Deg});
}

float normalizeAngle(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    float r = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330.
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-6 plus 360 rounds to exactly 360, which is outside the range.
    if (r >= 360.0f) r -= 360.0f;
    return r == 0.0f ? 0.0f : r;  // no negative zero
}

Vec3 normalizeEuler(Vec3 d) {
    return {normalizeAngle(d.x), normalizeAngle(d.y), normalizeAngle(d.z)};
}

float angleBetween(Quat a, Quat b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle, so the result is doubled.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat slerp(Quat a, Quat b, float t) {
    t = clampf(t, 0, 1);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Flipping b keeps its rotation but makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) approaches zero and the division below loses precision,
    // so a straight blend is used and brought back to unit length.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace gw
