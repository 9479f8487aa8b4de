// Animators, particle effects, lights, materials and simple shapes for the renderer.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/objects.h"
#include "platform/ui.h"

namespace gw {

struct MeshData;

// Parameters and one playing state per layer; the scene declares its states and their lengths.
class Animator : public Component {
    GW_COMPONENT(Animator)
public:
    void addState(int layer, const std::string& state, float lengthSeconds);
    void setBool(const std::string& name, bool v) { bools_[name] = v; }
    bool getBool(const std::string& name) const;
    void setFloat(const std::string& name, float v) { floats_[name] = v; }
    float getFloat(const std::string& name) const;
    void setTrigger(const std::string& name) { triggers_.push_back(name); }
    const std::vector<std::string>& triggers() const { return triggers_; }
    // Plays a state on a layer from its start.
    void play(const std::string& state, int layer = 0);
    std::string currentState(int layer = 0) const;
    // Length of the state playing on the layer; 0 when none plays.
    float currentStateLength(int layer = 0) const;
    float speed = 1;

private:
    std::map<int, std::map<std::string, float>> states_;
    std::map<int, std::string> playing_;
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::vector<std::string> triggers_;
};

// How a particle effect looks on screen; the game only plays and stops it.
enum class ParticleStyle { Dust, Pour, Sparkle, Rain };

class ParticleEffect : public Component {
    GW_COMPONENT(ParticleEffect)
public:
    bool playOnAwake = false;
    ParticleStyle style = ParticleStyle::Dust;
    Color color{0.75f, 0.62f, 0.42f, 1};
    float size = 0.25f;   // metres across one particle
    float radius = 0.5f;  // metres around the object where particles start
    int count = 40;       // particles alive at once
    void Play() {
        playing_ = true;
        ++plays_;
    }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    int playCount() const { return plays_; }
    void OnEnable() override {
        if (playOnAwake) Play();
    }

private:
    bool playing_ = false;
    int plays_ = 0;
};

enum class LightType { Directional, Point };

// A directional light shines along its object's forward axis; a point light lights `range`
// metres around its object.
class Light : public Component {
    GW_COMPONENT(Light)
public:
    LightType type = LightType::Directional;
    float intensity = 1;
    Color color;
    float range = 6;
};

// A view of the world. The window shows the live camera of the highest depth that renders to
// the screen; a camera with a target texture renders into that texture (the minimap).
class Camera : public Component {
    GW_COMPONENT(Camera)
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    float depth = 0;
    bool orthographic = false;
    float orthographicSize = 50;  // half the view's height in metres
    std::string targetTexture;    // empty: the screen
    unsigned cullingMask = ~0u;   // bit N set: draws renderers of layer N

    // Where a world point lands in a picture of width x height pixels drawn by this camera, in
    // pixels from the bottom left (the widgets' screen rectangles); nullopt for a point at or
    // behind the eye. Points outside the picture give pixels outside it.
    std::optional<Vec2> worldToScreenPoint(Vec3 point, int width, int height) const;
};

// The camera the screen shows: the live one of the highest depth without a target texture (the
// last of equals, as the renderer picks it); null when there is none.
Camera* screenCamera(const Engine& engine);

// A component on a camera's object that moves the camera after a target object (a chase or an
// orbit view). The renderer moves the eye with the target's drawn pose between physics steps.
class CameraFollower {
public:
    // The object followed now; null while the component is off or has no target.
    virtual GameObject* followedTarget() const = 0;

protected:
    ~CameraFollower() = default;
};

// Generated textures a material may show: none is plain colour.
enum class MaterialTexture { None, Treads, Water, Stripes, Checker, Rough };

struct Material {
    std::string name;
    Color color;
    Vec2 mainTextureOffset;
    MaterialTexture mainTexture = MaterialTexture::None;
    Vec2 mainTextureScale{1, 1};
};

// Custom: the renderer's `mesh`, a mesh of its own (a machine's part, a site's furniture merged
// into one draw).
enum class MeshShape { Box, Cylinder, Plane, Sphere, Custom };

// Draws a simple shape with a material. `material()` gives this renderer its own copy, made
// on first request; `sharedMaterial` is the one several renderers may hold.
class MeshRenderer : public Component {
    GW_COMPONENT(MeshRenderer)
public:
    MeshShape shape = MeshShape::Box;
    // The mesh a Custom shape draws; its vertex colours multiply the material's colour.
    std::shared_ptr<const MeshData> mesh;
    // The mesh's own extent and centre in its object's space (a box of size 1 by default; a
    // cylinder stands along Y, a plane lies in XZ). The object's scale applies on top.
    Vec3 size{1, 1, 1};
    Vec3 center;
    Vec3 rotation;  // degrees, the mesh's own turn inside its object (a wheel's axle along X)
    bool castShadows = true;
    // Cameras draw the renderers whose layer bit is in their culling mask (layer 1: markers
    // only the map shows).
    int layer = 0;
    std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>();
    Material& material();
    bool hasOwnMaterial() const { return ownsMaterial_; }

private:
    bool ownsMaterial_ = false;
};

}  // namespace gw
