// The frame's scene walk, environment, views and lighting.
#include "backends/passes/render_scene.h"

#include <algorithm>
#include <cmath>

#include "backends/pose_history.h"
#include "platform/engine.h"
#include "platform/mesh_shapes.h"
#include "platform/objects.h"

namespace gw {

// Turns the engine's object tree into what a frame is drawn from. gatherScene walks the hierarchy
// into a SceneSnapshot, environmentFor derives sky, sun, fill light and fog from the snapshot's
// lights and rain, and makeView builds the matrices for an eye point. WorldLight::apply then sends
// environment, view and shadow map to a lit program. The snapshot keeps plain pointers to
// components and materials, so it must not outlive the objects it was gathered from. Uniforms go
// to the program in use, so a program has to be current before it is handed to the setters here.
void setVec3(gl::Program& p, const char* name, Vec3 v) {
    glUniform3f(p.uniform(name), v.x, v.y, v.z);
}

void setMat4(gl::Program& p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(p.uniform(name), 1, GL_FALSE, m.data());
}

namespace {

// The world after the frame's interpolation, walked once.
class SceneWalker {
public:
    SceneWalker(const PoseHistory* poses, float alpha, SceneSnapshot& out)
        : poses_(poses), alpha_(alpha), out_(out) {}

    // Goes depth first and hands each object's world matrix to its children. Returning on an
    // inactive object skips its whole subtree.
    void visit(const GameObject& o, const Mat4& parent) {
        if (!o.activeSelf()) return;
        const Transform& t = o.transform();
        Mat4 world;
        // A tracked body's displayed pose stands in for the whole parent chain, so the parent
        // matrix is not applied and only the object's own scale is added.
        if (poses_ && poses_->tracks(o)) {
            const Pose p = poses_->displayPose(o, alpha_);
            world = Mat4::trs(p.position, p.rotation, t.localScale());
        } else {
            world = parent * Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
        }
        // A lamp glows with the point light it carries.
        Vec3 glow;
        // Intensity 5 gives a glow factor of 0.6, and from 10 up it stays at 1.2. The glow goes to
        // the meshes on this object, not to those of its children.
        if (auto* lamp = o.getComponent<Light>();
            lamp && lamp->isActiveAndEnabled() && lamp->type == LightType::Point)
            glow = rgb(lamp->color) * std::clamp(lamp->intensity * 0.12f, 0.f, 1.2f);
        for (const auto& c : o.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) {
                const Mat4 meshLocal =
                    Mat4::trs(mr->center, Quat::fromEuler(mr->rotation), mr->size);
                DrawItem d;
                d.model = world * meshLocal;
                d.shape = mr->shape;
                if (d.shape == MeshShape::Custom) {
                    // A custom shape without data or triangles adds no item, so a Custom item in
                    // the snapshot has a mesh with indices.
                    if (!mr->mesh || mr->mesh->indices.empty()) continue;
                    d.custom = mr->mesh;
                }
                d.material = mr->sharedMaterial.get();
                d.shadows = mr->castShadows;
                // Shifting by a negative number or by 32 and more is undefined, so such a layer
                // gets no bit and matches no mask.
                d.layerBit = mr->layer >= 0 && mr->layer < 32 ? 1u << mr->layer : 0u;
                d.centre = d.model.transformPoint({});
                // Half the diagonal of a unit cube is 0.866, so this sphere holds a shape that
                // fits in one. At a largest scale of 2 the radius is 1.74.
                d.radius = 0.87f * d.model.maxScale();
                if (d.custom) {
                    // A custom mesh need not be centred on its origin, so the sphere sits at the
                    // middle of its bounds. Bounds of 2 x 2 x 1 have a diagonal of 3, hence a
                    // radius of 1.5 at scale 1.
                    const Vec3 lo = d.custom->boundsMin, hi = d.custom->boundsMax;
                    d.centre = d.model.transformPoint((lo + hi) * 0.5f);
                    d.radius = 0.5f * (hi - lo).length() * d.model.maxScale();
                }
                d.emission = glow;
                out_.items.push_back(d);
            } else if (auto* pe = dynamic_cast<const ParticleEffect*>(c.get())) {
                if (pe->isPlaying()) {
                    // Rain is kept as a flag for the whole scene and never enters the particle
                    // list.
                    if (pe->style == ParticleStyle::Rain)
                        out_.raining = true;
                    else
                        out_.particles.push_back({pe, world});
                }
            } else if (auto* cam = dynamic_cast<const Camera*>(c.get())) {
                out_.cameras.push_back({cam, world.transformPoint({}), worldRotation(o)});
            } else if (auto* light = dynamic_cast<const Light*>(c.get())) {
                // The world matrix may carry scale, so the direction is brought back to unit
                // length.
                out_.lights.push_back({light, world.transformVector(Vec3::forward()).normalized()});
            }
        }
        // Children get the object's matrix without meshLocal, so a renderer's own centre, rotation
        // and size do not move them.
        for (const GameObject* child : o.children()) visit(*child, world);
    }

private:
    // Looks for the nearest tracked object from `o` upwards. If a body stands at 30 degrees, its
    // camera at 50 and the body is displayed at 28, the remaining 20 degrees are put on top and
    // the camera gets 48.
    Quat worldRotation(const GameObject& o) const {
        if (poses_)
            for (const GameObject* p = &o; p; p = p->parent())
                if (poses_->tracks(*p)) {
                    // The interpolated body's turn, then the rest of the chain as it is.
                    const Quat rest =
                        p->transform().rotation().inverse() * o.transform().rotation();
                    return poses_->displayPose(*p, alpha_).rotation * rest;
                }
        return o.transform().rotation();
    }

    const PoseHistory* poses_;
    float alpha_;
    SceneSnapshot& out_;
};

}  // namespace

SceneSnapshot gatherScene(const Engine& engine, const PoseHistory* poses, float alpha) {
    SceneSnapshot scene;
    SceneWalker walker(poses, alpha, scene);
    for (const GameObject* root : engine.roots()) walker.visit(*root, Mat4::identity());
    return scene;
}

Environment environmentFor(const SceneSnapshot& s) {
    Environment env;
    // The strongest directional light is the sun; the next one (the storm's flash) lights
    // without shadows.
    std::vector<const LightDraw*> dir;
    // Lights of zero intensity are left out, so they can be neither sun nor fill. The pointers
    // refer into `s.lights`, which stays unchanged here.
    for (const auto& l : s.lights)
        if (l.light->type == LightType::Directional && l.light->intensity > 0) dir.push_back(&l);
    std::sort(dir.begin(), dir.end(), [](const LightDraw* a, const LightDraw* b) {
        return a->light->intensity > b->light->intensity;
    });
    // With no directional light the Environment's default sun stays, and the day is as bright as
    // under a sun of intensity 1.
    float sunIntensity = 1.0f;
    if (!dir.empty()) {
        const LightDraw& sun = *dir[0];
        sunIntensity = sun.light->intensity;
        Vec3 d = sun.direction;
        // A sun level with the horizon (an unturned light) would leave the ground unlit.
        if (d.y > -0.25f) d = Vec3{d.x, -0.8f, d.z}.normalized();
        env.sunDir = d;
        env.sunColor = rgb(sun.light->color) * (0.85f * sunIntensity);
    }
    // Everything but the sun scales with how bright the day is; a dim day is also greyer.
    const float day = std::clamp(sunIntensity / 1.2f, 0.15f, 1.2f);
    // A sun of 0.6 makes `day` 0.5 and `overcast` 0.5. Without rain the greying stops at 0.6, and
    // from intensity 1.2 up there is none.
    const Vec3 grey{0.5f, 0.53f, 0.58f};
    const float overcast = s.raining ? 0.75f : std::clamp(1.0f - day, 0.f, 0.6f);
    env.zenith = lerp(env.zenith, grey * 0.8f, overcast) * day;
    env.horizon = lerp(env.horizon, grey * 1.05f, overcast) * day;
    env.ground = env.ground * day;
    Vec3 ambientTint = !dir.empty() ? rgb(dir[0]->light->color) : Vec3::one();
    env.ambient = scale(lerp(env.ambient, grey * 0.9f, overcast), ambientTint) * day;
    env.sunGlow = (1 - overcast) * day;
    if (s.raining) env.fogDensity = 0.0075f;
    if (dir.size() > 1) {
        // The fill gets the same lift as the sun: a level direction is tilted down so that it
        // reaches the ground.
        const LightDraw& fill = *dir[1];
        Vec3 d = fill.direction;
        if (d.y > -0.25f) d = Vec3{d.x, -1.0f, d.z}.normalized();
        env.fillDir = d;
        env.fillColor = rgb(fill.light->color) * fill.light->intensity;
        // A flash lights the sky and the shade as well.
        const float flash = std::min(fill.light->intensity, 3.0f) * 0.25f;
        // From intensity 3 up the flash adds 0.75 to the sky colours and 0.45 to the ambient
        // light. It comes after the day scaling, so a dark sky does not dim it.
        env.zenith += Vec3::one() * flash;
        env.horizon += Vec3::one() * flash;
        env.ambient += Vec3::one() * (flash * 0.6f);
    }
    return env;
}

View makeView(Vec3 eye, Quat rot, const Camera* cam, float aspect) {
    View v;
    v.eye = eye;
    v.rotation = rot;
    v.view = Mat4::view(eye, rot);
    // The near plane stays above zero, which a perspective depth range needs, and the far plane at
    // least 1 beyond it, so the depth range cannot collapse.
    const float nearZ = cam ? std::max(0.05f, cam->nearClip) : 0.3f;
    const float farZ = cam ? std::max(nearZ + 1, cam->farClip) : 1000.f;
    if (cam && cam->orthographic) {
        // The size is half the view's height: 10 at an aspect of 1.5 shows 30 across and 20 down.
        const float h = std::max(1.f, cam->orthographicSize);
        v.proj = Mat4::orthographic(h * aspect, h, nearZ, farZ);
        v.overhead = true;
    } else {
        const float fov = cam ? std::clamp(cam->fieldOfView, 5.f, 150.f) : 60.f;
        v.proj = Mat4::perspective(fov, aspect, nearZ, farZ);
    }
    v.viewProj = v.proj * v.view;
    return v;
}

// Inverse of a view-projection, by Gauss-Jordan elimination (done once per frame for the sky).
Mat4 inverse(const Mat4& a) {
    // The left half starts as `a` and the right half as the identity. The row steps that turn the
    // left into the identity turn the right into the inverse.
    float m[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) m[r][c] = c < 4 ? a.at(r, c) : (c - 4 == r ? 1.f : 0.f);
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        // Taking the largest entry left in the column avoids dividing by a small or zero one. If
        // even that is near zero the matrix has no usable inverse, and the identity is returned.
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
        if (std::fabs(m[pivot][c]) < 1e-12f) return Mat4::identity();
        for (int k = 0; k < 8; ++k) std::swap(m[c][k], m[pivot][k]);
        const float inv = 1 / m[c][c];
        for (int k = 0; k < 8; ++k) m[c][k] *= inv;
        for (int r = 0; r < 4; ++r)
            if (r != c) {
                const float f = m[r][c];
                for (int k = 0; k < 8; ++k) m[r][k] -= f * m[c][k];
            }
    }
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.at(r, c) = m[r][c + 4];
    return out;
}

// Needs `env` and `view` set and `p` in use. It leaves texture unit 0 active with the shadow map
// bound to it.
void WorldLight::apply(gl::Program& p) const {
    setVec3(p, "uSunDir", env->sunDir);
    setVec3(p, "uSunColor", env->sunColor);
    setVec3(p, "uFillDir", env->fillDir);
    setVec3(p, "uFillColor", env->fillColor);
    setVec3(p, "uAmbient", env->ambient);
    // Fog takes the horizon's colour, so distant ground fades into the sky behind it.
    setVec3(p, "uFogColor", env->horizon);
    glUniform1f(p.uniform("uFogDensity"), view->overhead ? 0.f : env->fogDensity);
    setVec3(p, "uEye", view->eye);
    setMat4(p, "uViewProj", view->viewProj);
    setMat4(p, "uShadowMatrix", shadowMatrix);
    glUniform1f(p.uniform("uShadowOn"), shadowOn ? 1.f : 0.f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glUniform1i(p.uniform("uShadowMap"), 0);
}

}  // namespace gw
