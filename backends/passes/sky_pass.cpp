// The sky pass.
#include "backends/passes/sky_pass.h"

#include <array>
#include <cmath>

#include "backends/shaders.h"

namespace gw {

namespace {

// Rings of the dome by their height above the horizon, degrees: close together where the
// colour changes fast (the horizon's band), every 7.5 degrees where the sun's glow may be.
constexpr std::array<float, 23> kRings{-90,   -45, -20,   -14.5f, -10,   -5, -2,    0,
                                       2,     5,   10,    15,     22.5f, 30, 37.5f, 45,
                                       52.5f, 60,  67.5f, 75,     82.5f, 88, 90};
// 48 segments are 360 / 48 = 7.5 degrees each, the same step the rings take where the sun's glow
// may be.
constexpr int kSegments = 48;
// Half the width of the sun's square, as the tangent of the angle (its glow is gone by 9 degrees).
constexpr float kSunHalfSize = 0.16f;

}  // namespace

// Each ring holds 49 directions, the last repeating the first, so a quad's right edge is s + 1
// without wrapping round. That makes 23 * 49 = 1127 directions, with the index lists counting on
// this row order.
void SkyPass::buildDome(std::vector<float>& directions, std::vector<std::uint32_t>& indices) {
    directions.clear();
    indices.clear();
    for (float ring : kRings) {
        const float e = ring * kDeg2Rad;
        for (int s = 0; s <= kSegments; ++s) {
            const float a = static_cast<float>(s) * 2 * kPi / kSegments;
            directions.insert(directions.end(),
                              {std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)});
        }
    }
    const auto row = static_cast<std::uint32_t>(kSegments + 1);
    for (std::uint32_t r = 0; r + 1 < kRings.size(); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments); ++s) {
            // For r = 0, s = 0 the corners are a = 0, b = 1, c = 49, d = 50, giving the triangles
            // 0, 49, 1 and 1, 49, 50.
            const std::uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
}

SkyPass::~SkyPass() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

Vec3 SkyPass::colourToward(const Environment& env, Vec3 dir) {
    const float up = dir.y;
    // The power below one leaves the horizon's colour quickly: up = 0.1 is already a quarter of
    // the way to the zenith. Below, the ground's colour is full from up = -0.25, about 14.5
    // degrees down, where the dome has a ring for that corner in the curve.
    Vec3 c = up >= 0 ? lerp(env.horizon, env.zenith, std::pow(up, 0.6f))
                     : lerp(env.horizon, env.ground, std::min(-up * 4, 1.f));
    // sunDir runs from the sun to the world, hence the minus. Clamping at 0 keeps the half of the
    // sky away from the sun free of glow, since even powers would brighten it again.
    const float sun = std::max(dot(dir, -env.sunDir), 0.f);
    // Two lobes: the power of 400 is the disc, the power of 12 the wide haze. Ten degrees off the
    // sun the first has fallen to about 0.002, the second only to 0.83.
    return c + Vec3{1, 0.95f, 0.8f} * env.sunGlow *
                   (std::pow(sun, 400.f) * 2 + std::pow(sun, 12.f) * 0.25f);
}

bool SkyPass::create(std::string& error) {
    using namespace shaders;
    if (!dome_.build(kSkyVertex, kSkyFragment, error) ||
        !sun_.build(kSunVertex, kSunFragment, error) ||
        !flat_.build(kSkyFlatVertex, kSkyFlatFragment, error))
        return false;
    glGenVertexArrays(1, &emptyVao_);
    std::vector<float> dirs;
    std::vector<std::uint32_t> idx;
    buildDome(dirs, idx);
    const gl::VertexLayout layout{{{0, 3, 0}}, 3};
    domeMesh_.create(layout, dirs.data(), dirs.size() * sizeof(float), idx.data(), idx.size());
    const std::uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    // The square has no vertices yet; draw fills in its four corners, in order round the square,
    // as these indices expect.
    sunMesh_.create(layout, nullptr, 0, quad, 6, true);
    return true;
}

void SkyPass::setColours(gl::Program& p, const View& v, const Environment& env) {
    // The view is built at the origin with only the rotation, so the sky turns with the eye but
    // never shifts as it moves.
    setMat4(p, "uViewRotProj", v.proj * Mat4::view({}, v.rotation));
    setVec3(p, "uZenith", env.zenith);
    setVec3(p, "uHorizon", env.horizon);
    setVec3(p, "uGround", env.ground);
    setVec3(p, "uSunDir", env.sunDir);
    setVec3(p, "uSunGlow", Vec3{1, 0.95f, 0.8f} * env.sunGlow);
}

void SkyPass::draw(const View& v, const Environment& env, const RenderOptions& options) {
    glDepthMask(GL_FALSE);
    // The dome lies at the far plane, at the depth a cleared buffer holds, so GL_LESS would reject
    // it.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    if (options.sky && v.overhead) {
        // Every ray of an orthographic view runs the same way.
        flat_.use();
        setVec3(flat_, "uColor", colourToward(env, v.rotation * Vec3::forward()));
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.draws;
    } else if (options.sky) {
        dome_.use();
        setColours(dome_, v, env);
        domeMesh_.draw();
        ++stats.draws;
        if (env.sunGlow > 0.001f) {
            // A square of directions facing the eye around the sun, added over the dome.
            const Vec3 toSun = -env.sunDir;
            // Within about 8 degrees of straight up or down, the cross product with up shrinks
            // towards zero and cannot be normalized well, so another axis is used.
            const Vec3 side = std::fabs(toSun.y) > 0.99f ? Vec3::right() : Vec3::up();
            const Vec3 r = cross(side, toSun).normalized() * kSunHalfSize;
            // r already carries the half size, so it is normalized again; otherwise u would be
            // scaled twice, to 0.16 * 0.16.
            const Vec3 u = cross(toSun, r.normalized()) * kSunHalfSize;
            const Vec3 c[4] = {toSun - r - u, toSun + r - u, toSun + r + u, toSun - r + u};
            float q[12];
            for (int k = 0; k < 4; ++k) {
                q[k * 3] = c[k].x;
                q[k * 3 + 1] = c[k].y;
                q[k * 3 + 2] = c[k].z;
            }
            sunMesh_.replaceVertices(q, sizeof q);
            sun_.use();
            setColours(sun_, v, env);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            sunMesh_.draw();
            glDisable(GL_BLEND);
            ++stats.draws;
        }
    }
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

}  // namespace gw
