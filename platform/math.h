// Small vector and rotation types shared by the engine layer and the game.
#pragma once

#include <cmath>

namespace gw {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    // Exact comparison without a tolerance: results that differ by rounding are unequal.
    friend bool operator==(Vec2 a, Vec2 b) = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // A vector of length 1e-12 or less gives the zero vector instead of a division by almost
    // nothing, so callers can't count on a unit result.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-12f ? *this / l : Vec3{};
    }
    static Vec3 one() { return {1, 1, 1}; }
    static Vec3 up() { return {0, 1, 0}; }
    static Vec3 forward() { return {0, 0, 1}; }
    static Vec3 right() { return {1, 0, 0}; }
};

inline float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The order of the arguments sets the sign: cross(right, up) is forward, and cross(up, right) is
// its negative.
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Multiplies axis by axis, where operator* takes one factor for all three.
inline Vec3 scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}

// Unit quaternion. Euler angles are degrees, applied about Z, then X, then Y.
struct Quat {
    // The defaults are the identity rotation; identity() and the zero-length case of normalized()
    // rely on them through {}.
    float x = 0, y = 0, z = 0, w = 1;

    static Quat identity() { return {}; }
    static Quat angleAxis(float degrees, Vec3 axis);
    static Quat fromEuler(Vec3 degrees);
    // Euler angles in [0, 360) that give this rotation.
    Vec3 toEuler() const;
    // Negating the vector part inverts a unit quaternion only; for other lengths the result would
    // also need dividing by the squared length.
    Quat inverse() const { return {-x, -y, -z, w}; }
    // Inline: every world pose and every wheel's visual goes through these, many times a frame.
    Vec3 rotate(Vec3 v) const {
        // Gives the same result as q * v * inverse(q) for a unit quaternion, with two cross
        // products instead of two quaternion products. For 90 degrees about Y and v = forward, t
        // is about (1.414, 0, 0), t * w is (1, 0, 0) and cross(u, t) is (0, 0, -1), so the sum is
        // right, (1, 0, 0).
        const Vec3 u{x, y, z};
        const Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    Quat normalized() const {
        const float l = std::sqrt(x * x + y * y + z * z + w * w);
        // With no direction left to scale, the result falls back to the identity.
        if (l < 1e-12f) return {};
        return {x / l, y / l, z / l, w / l};
    }
    // The right-hand rotation applies first: (a * b) * v equals a * (b * v) for unit quaternions,
    // and swapping the operands generally changes the result.
    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vec3 operator*(Quat q, Vec3 v) { return q.rotate(v); }
    // Compares the stored numbers, so q and -q are unequal although they rotate alike;
    // angleBetween treats them as the same.
    friend bool operator==(Quat a, Quat b) = default;
};

// Angle in degrees brought into [0, 360).
float normalizeAngle(float degrees);
// Wraps each axis on its own; an infinite or NaN component becomes 0.
Vec3 normalizeEuler(Vec3 degrees);
// The angle between two rotations in degrees.
float angleBetween(Quat a, Quat b);

// Expects lo <= hi. A NaN fails both comparisons and is returned unchanged.
inline float clampf(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// Never runs past the ends: lerpf(10, 20, 1.5) is 20.
inline float lerpf(float a, float b, float t) {
    return a + (b - a) * clampf(t, 0.f, 1.f);
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * clampf(t, 0.f, 1.f);
}
// Goes the shorter way round, with t held to [0, 1]; meant for unit quaternions, since the dot
// product is used as a cosine.
Quat slerp(Quat a, Quat b, float t);

}  // namespace gw
