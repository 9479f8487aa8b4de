// Matrices, view volumes and the scattering hash for the renderer. Column-major 4x4 as OpenGL
// takes them. The world is left-handed (+X right, +Y up, +Z forward); view space is OpenGL's
// (looking down -Z).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/math.h"

namespace gw {

// A well-mixed number in [0, 1) for `x`: the same everywhere for the same `x`, so the grain
// pictures and the scattered particles come out alike on every machine.
inline float hash01(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffff) / static_cast<float>(0x1000000);
}

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
    const float* data() const { return m.data(); }

    static Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t) {
        Mat4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 scaling(Vec3 s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    static Mat4 rotation(Quat q) {
        const Vec3 x = q * Vec3::right(), y = q * Vec3::up(), z = q * Vec3::forward();
        Mat4 r;
        r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
        r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
        r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
        return r;
    }
    static Mat4 trs(Vec3 t, Quat q, Vec3 s) { return translation(t) * rotation(q) * scaling(s); }

    // World to view for an eye at `eye` turned by `q` (looking along q * forward).
    static Mat4 view(Vec3 eye, Quat q) {
        const Vec3 r = q * Vec3::right(), u = q * Vec3::up(), f = q * Vec3::forward();
        Mat4 v;
        v.at(0, 0) = r.x, v.at(0, 1) = r.y, v.at(0, 2) = r.z, v.at(0, 3) = -dot(r, eye);
        v.at(1, 0) = u.x, v.at(1, 1) = u.y, v.at(1, 2) = u.z, v.at(1, 3) = -dot(u, eye);
        v.at(2, 0) = -f.x, v.at(2, 1) = -f.y, v.at(2, 2) = -f.z, v.at(2, 3) = dot(f, eye);
        return v;
    }
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        const float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
        Mat4 p;
        p.m.fill(0);
        p.at(0, 0) = f / aspect;
        p.at(1, 1) = f;
        p.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
        p.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
        p.at(3, 2) = -1;
        return p;
    }
    static Mat4 orthographic(float halfW, float halfH, float nearZ, float farZ) {
        Mat4 p;
        p.at(0, 0) = 1 / halfW;
        p.at(1, 1) = 1 / halfH;
        p.at(2, 2) = -2 / (farZ - nearZ);
        p.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
        return p;
    }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += a.at(i, k) * b.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }
    Vec3 transformPoint(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    Vec3 transformVector(Vec3 v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
    }
    // The largest stretch of the upper 3x3 (a bounding sphere's radius scale).
    float maxScale() const {
        const Vec3 c0{at(0, 0), at(1, 0), at(2, 0)}, c1{at(0, 1), at(1, 1), at(2, 1)},
            c2{at(0, 2), at(1, 2), at(2, 2)};
        return std::fmax(c0.length(), std::fmax(c1.length(), c2.length()));
    }
};

// The six planes of a view volume, taken from a view-projection matrix; a point is inside
// when every plane gives a distance of at least 0.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};

    static Frustum fromMatrix(const Mat4& vp) {
        Frustum f;
        for (int i = 0; i < 3; ++i)
            for (int s = 0; s < 2; ++s) {
                auto& p = f.planes[static_cast<std::size_t>(i * 2 + s)];
                const float sign = s == 0 ? 1.f : -1.f;
                for (int c = 0; c < 4; ++c)
                    p[static_cast<std::size_t>(c)] = vp.at(3, c) + sign * vp.at(i, c);
                const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len > 0)
                    for (float& v : p) v /= len;
            }
        return f;
    }
    bool sphereVisible(Vec3 c, float r) const {
        for (const auto& p : planes)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
        return true;
    }
    bool boxVisible(Vec3 lo, Vec3 hi) const {
        for (const auto& p : planes) {
            // The box corner furthest along the plane's normal.
            const Vec3 v{p[0] >= 0 ? hi.x : lo.x, p[1] >= 0 ? hi.y : lo.y, p[2] >= 0 ? hi.z : lo.z};
            if (p[0] * v.x + p[1] * v.y + p[2] * v.z + p[3] < 0) return false;
        }
        return true;
    }
};

}  // namespace gw
