// What one frame of the renderer works from: the scene gathered in one walk of the hierarchy
// (meshes, particle effects, cameras, lights), the sky, sun and fog it makes, the views it is
// seen through, and the lighting every lit pass sets alike.
#pragma once

#include <memory>
#include <vector>

#include "backends/gl_objects.h"
#include "backends/render_math.h"
#include "platform/visuals.h"

namespace gw {

class Engine;
class PoseHistory;

struct DrawItem {
    Mat4 model;
    MeshShape shape = MeshShape::Box;
    std::shared_ptr<const MeshData> custom;  // the mesh of a Custom shape
    const Material* material = nullptr;
    Vec3 centre;
    float radius = 0;
    bool shadows = true;
    unsigned layerBit = 1;
    float viewDepth = 0;
    Vec3 emission;  // a lamp's own glow (a point light on the same object)
};

struct ParticleDraw {
    const ParticleEffect* effect;
    Mat4 world;
};

struct CameraDraw {
    const Camera* camera;
    Vec3 eye;
    Quat rotation;
};

struct LightDraw {
    const Light* light;
    Vec3 direction;
};

// What a frame of the scene holds, gathered in one walk of the hierarchy.
struct SceneSnapshot {
    std::vector<DrawItem> items;
    std::vector<ParticleDraw> particles;
    std::vector<CameraDraw> cameras;
    std::vector<LightDraw> lights;
    bool raining = false;
};

// The world with its bodies `alpha` of the way from their last physics state to the next
// (`poses` may be null: the transforms as they stand).
SceneSnapshot gatherScene(const Engine& engine, const PoseHistory* poses, float alpha);

// How the sky, the sun and the fog look for the scene's lights and weather.
struct Environment {
    Vec3 sunDir{0.4f, -0.8f, 0.45f};
    Vec3 sunColor{1, 0.96f, 0.88f};
    Vec3 fillDir{0, -1, 0};
    Vec3 fillColor{0, 0, 0};
    Vec3 ambient{0.42f, 0.46f, 0.52f};
    Vec3 zenith{0.22f, 0.45f, 0.82f};
    Vec3 horizon{0.72f, 0.82f, 0.92f};
    Vec3 ground{0.45f, 0.47f, 0.45f};
    float fogDensity = 0.0028f;
    float sunGlow = 1;
};

Environment environmentFor(const SceneSnapshot& s);

struct View {
    Mat4 view, proj, viewProj;
    Vec3 eye;
    Quat rotation;
    bool overhead = false;  // an orthographic map view: no haze between it and the ground
};

// `cam` null: a 60-degree perspective from 0.3 to 1000 m.
View makeView(Vec3 eye, Quat rot, const Camera* cam, float aspect);

// Inverse of a view-projection, by Gauss-Jordan elimination (done once per frame for the sky).
Mat4 inverse(const Mat4& a);

// The light a lit pass sets on its program: sun, fill, ambient, fog, the view and the sun's
// shadow map when one was drawn for this view.
struct WorldLight {
    const Environment* env = nullptr;
    const View* view = nullptr;
    Mat4 shadowMatrix;
    bool shadowOn = false;
    GLuint shadowTexture = 0;

    void apply(gl::Program& p) const;
};

void setVec3(gl::Program& p, const char* name, Vec3 v);
void setMat4(gl::Program& p, const char* name, const Mat4& m);

inline Vec3 rgb(Color c) {
    return {c.r, c.g, c.b};
}

}  // namespace gw
