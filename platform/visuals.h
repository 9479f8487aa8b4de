// Animators, particle effects, lights, materials and simple shapes for the renderer.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace gw {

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

class ParticleEffect : public Component {
    GW_COMPONENT(ParticleEffect)
public:
    bool playOnAwake = false;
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

class Light : public Component {
    GW_COMPONENT(Light)
public:
    float intensity = 1;
    Color color;
};

struct Material {
    std::string name;
    Color color;
    Vec2 mainTextureOffset;
};

enum class MeshShape { Box, Cylinder, Plane, Sphere };

// Draws a simple shape with a material. `material()` gives this renderer its own copy, made
// on first request; `sharedMaterial` is the one several renderers may hold.
class MeshRenderer : public Component {
    GW_COMPONENT(MeshRenderer)
public:
    MeshShape shape = MeshShape::Box;
    std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>();
    Material& material();
    bool hasOwnMaterial() const { return ownsMaterial_; }

private:
    bool ownsMaterial_ = false;
};

}  // namespace gw
