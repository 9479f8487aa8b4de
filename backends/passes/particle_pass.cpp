// The particle and rain pass.
#include "backends/passes/particle_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gw {

void ParticlePass::create() {
    // Nine floats a vertex: position at 0, texture coordinates at 3, colour at 5. The rows pushed
    // into `sprites_` must keep this order.
    const gl::VertexLayout spriteLayout{{{0, 3, 0}, {1, 2, 3}, {2, 4, 5}}, 9};
    batch_.create(spriteLayout, nullptr, 0, nullptr, 0, true);
}

// Builds a square centred on `p` from the camera's own right and up axes, as two triangles sharing
// the diagonal from corner 0 to corner 2.
void ParticlePass::billboard(const View& v, Vec3 p, float size, Color c) {
    const Vec3 right = v.rotation * Vec3::right(), up = v.rotation * Vec3::up();
    const Vec3 a = p - right * size * 0.5f - up * size * 0.5f;
    const Vec3 rr = right * size, uu = up * size;
    const Vec3 q[4] = {a, a + rr, a + rr + uu, a + uu};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k : {0, 1, 2, 0, 2, 3})
        sprites_.push_back({q[k].x, q[k].y, q[k].z, uv[k][0], uv[k][1], c.r, c.g, c.b, c.a});
}

// No particle is stored between frames: each one's place, size and colour are worked out again
// from its index and the effect's age. Only the start times in `starts_` persist.
void ParticlePass::addParticles(const SceneSnapshot& scene, const View& v, double now,
                                RenderStats* st) {
    // Forget effects not playing now (their objects may be gone).
    std::unordered_map<const ParticleEffect*, std::pair<int, double>> seen;
    // Keeping only the effects in this frame's list also means that one which drops out and comes
    // back has its age counted afresh, and that no entry outlives its object to be matched by a
    // new one at the same address.
    for (const ParticleDraw& pd : scene.particles) {
        auto it = starts_.find(pd.effect);
        if (it != starts_.end()) seen.insert(*it);
    }
    starts_ = std::move(seen);
    for (const ParticleDraw& pd : scene.particles) {
        const ParticleEffect& e = *pd.effect;
        auto& start = starts_[&e];
        // A changed play count means the effect was played again, so its age restarts from now.
        if (start.first != e.playCount()) start = {e.playCount(), now};
        const float age0 = static_cast<float>(now - start.second);
        const Vec3 origin = pd.world.transformPoint({});
        const int n = std::clamp(e.count, 1, 400);
        for (int i = 0; i < n; ++i) {
            // The seed depends on the index alone, so a particle keeps the same angle and radius
            // from frame to frame.
            const auto seed = static_cast<std::uint32_t>(i * 7919 + 17);
            const float life = e.style == ParticleStyle::Pour ? 0.7f : 1.4f;
            // Spreads the particles evenly through the cycle, each beginning again when its life
            // ends. With 4 particles, a life of 1.4 and an age of 0.7, particle 1 has phase 0.5 +
            // 0.25 = 0.75 and so t = 1.05.
            const float phase = std::fmod(age0 / life + static_cast<float>(i) / n, 1.f);
            const float t = phase * life;
            const float ang = hash01(seed) * 2 * kPi;
            // The square root spreads the points evenly over the disc; without it they would crowd
            // at the centre.
            const float rad = std::sqrt(hash01(seed + 1)) * e.radius;
            Vec3 p = origin + Vec3{std::cos(ang) * rad, 0, std::sin(ang) * rad};
            Color c = e.color;
            float size = e.size;
            if (e.style == ParticleStyle::Pour) {
                // Free fall from rest, about 2.4 units by the end of the 0.7 second life.
                p.y -= 4.9f * t * t;
            } else if (e.style == ParticleStyle::Sparkle) {
                // Thrown outwards along the same angle it started at, and upwards against gravity,
                // fading to nothing as its life ends.
                const float sp = 2 + 3 * hash01(seed + 2);
                p += Vec3{std::cos(ang) * sp * t, (4 + 2 * hash01(seed + 3)) * t - 4.9f * t * t,
                          std::sin(ang) * sp * t};
                c.a *= 1 - phase;
            } else {
                // The remaining styles drift up, grow to three times their size and fade from 0.7
                // of their opacity.
                p.y += 0.8f * t;
                size *= 1 + 2 * phase;
                c.a *= 0.7f * (1 - phase);
            }
            billboard(v, p, size, c);
        }
        stats.items += n;
        if (st) st->particles += n;
    }
}

// Rain keeps no state either: each streak's place follows from its index, the clock and the eye.
void ParticlePass::addRain(const View& v, double now) {
    const Vec3 right = v.rotation * Vec3::right();
    const float box = 24, fall = 14;
    const Vec3 down{0.08f, -1, 0.04f};
    for (int i = 0; i < 700; ++i) {
        const auto seed = static_cast<std::uint32_t>(i * 2654435761u);
        const float fx = hash01(seed), fz = hash01(seed + 7), fy = hash01(seed + 13);
        // The remainder keeps the sign of a negative height, hence the added box. A start of 18
        // after 2 seconds gives 18 - 28 = -10, which wraps to 14.
        float y = std::fmod(fy * box * 1.5f - static_cast<float>(now) * fall, box);
        if (y < 0) y += box;
        // The box reaches 24 units to each side of the eye, and from 9.6 below it to 14.4 above.
        const Vec3 base{v.eye.x + (fx - 0.5f) * 2 * box, v.eye.y - box * 0.4f + y,
                        v.eye.z + (fz - 0.5f) * 2 * box};
        const Vec3 tip = base + down * 0.7f;
        const Vec3 across = right * 0.025f;
        const Color c{0.78f, 0.82f, 0.9f, 0.38f};
        const Vec3 q[4] = {base - across, base + across, tip + across, tip - across};
        for (int k : {0, 1, 2, 0, 2, 3})
            sprites_.push_back({q[k].x, q[k].y, q[k].z, 0.5f, 0.5f, c.r, c.g, c.b, c.a});
    }
}

void ParticlePass::draw(const SceneSnapshot& scene, const View& v, double now, RenderShared& shared,
                        RenderStats* st) {
    // Particles go in first and rain after them, so `particleVerts` is both the end of one range
    // and the start of the other in the shared buffer.
    sprites_.clear();
    addParticles(scene, v, now, st);
    const std::size_t particleVerts = sprites_.size();
    if (scene.raining) addRain(v, now);
    if (sprites_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Sprites are still tested against the world's depth but do not write their own, so the clear
    // edges of one cannot cut holes in those behind it.
    glDepthMask(GL_FALSE);
    shared.sprite.use();
    // Every sampler must see a colour texture, even where the shader does not read it (WebGL
    // refuses the draw while unit 0 still holds the shadow map).
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shared.detail.id());
    setMat4(shared.sprite, "uViewProj", v.viewProj);
    batch_.replaceVertices(sprites_.data(), sprites_.size() * sizeof(SpriteVertex));
    // The mode differs between the two ranges, which is why one upload takes two draws: 1 for
    // particles, 0 for rain.
    glUniform1i(shared.sprite.uniform("uMode"), 1);
    if (particleVerts) {
        batch_.drawArrays(particleVerts);
        ++stats.draws;
    }
    if (sprites_.size() > particleVerts) {
        glUniform1i(shared.sprite.uniform("uMode"), 0);
        glBindVertexArray(0);
        batch_.bind();
        // With 10 particles the rain starts at vertex 60 and runs for 4200, six for each of the
        // 700 streaks.
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(particleVerts),
                     static_cast<GLsizei>(sprites_.size() - particleVerts));
        ++stats.draws;
    }
}

}  // namespace gw
