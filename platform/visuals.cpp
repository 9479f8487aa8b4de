// Animator state bookkeeping and per-renderer material copies.
#include "platform/visuals.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/transform.h"

namespace gw {

// The first state added to a layer becomes its playing state unless play() has already set one;
// adding the same name again replaces only its length.
void Animator::addState(int layer, const std::string& state, float lengthSeconds) {
    states_[layer][state] = lengthSeconds;
    if (!playing_.count(layer)) playing_[layer] = state;
}

// Looks up with find, so asking for an unset parameter gives false and adds no entry.
bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

// The name is not checked against the added states: an undeclared one is still returned by
// currentState, while currentStateLength gives 0 for it.
void Animator::play(const std::string& state, int layer) {
    playing_[layer] = state;
}

std::string Animator::currentState(int layer) const {
    auto it = playing_.find(layer);
    return it == playing_.end() ? std::string() : it->second;
}

float Animator::currentStateLength(int layer) const {
    auto it = playing_.find(layer);
    if (it == playing_.end()) return 0;
    auto layerIt = states_.find(layer);
    if (layerIt == states_.end()) return 0;
    auto st = layerIt->second.find(it->second);
    return st == layerIt->second.end() ? 0.0f : st->second;
}

// The copy replaces this renderer's own pointer, so other holders of the old material don't see
// later edits; a null sharedMaterial yields a default one.
Material& MeshRenderer::material() {
    if (!ownsMaterial_) {
        sharedMaterial = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : Material{});
        ownsMaterial_ = true;
    }
    return *sharedMaterial;
}

std::optional<Vec2> Camera::worldToScreenPoint(Vec3 point, int width, int height) const {
    if (width <= 0 || height <= 0) return std::nullopt;
    const Transform& t = gameObject().transform();
    const Vec3 d = point - t.position();
    const float ahead = dot(d, t.forward());
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    float x = dot(d, t.right()), y = dot(d, t.up());
    if (orthographic) {
        // The floor of 1 keeps the divisions below away from zero.
        const float h = std::max(1.f, orthographicSize);
        x /= h * aspect;
        y /= h;
    } else {
        // Written as a negation so that a NaN distance is rejected too.
        if (!(ahead > 1e-4f)) return std::nullopt;
        // The renderer's projection: the vertical field of view, clamped as it clamps it.
        const float f = 1 / std::tan(std::clamp(fieldOfView, 5.f, 150.f) * kDeg2Rad * 0.5f);
        x *= f / (aspect * ahead);
        y *= f / ahead;
    }
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    // Maps -1..1 to pixels: with a 90 degree view at 200 x 100, a point 10 ahead and 10 right has
    // x = 10 / (2 * 10) = 0.5 and lands at (150, 50).
    return Vec2{(x + 1) * 0.5f * static_cast<float>(width),
                (y + 1) * 0.5f * static_cast<float>(height)};
}

Camera* screenCamera(const Engine& engine) {
    Camera* best = nullptr;
    // With depths 0, 1, 1 in component order the third camera wins, because >= lets an equal depth
    // replace the earlier best.
    for (Component* c : engine.allComponents())
        if (auto* cam = dynamic_cast<Camera*>(c))
            if (cam->isActiveAndEnabled() && cam->targetTexture.empty() &&
                (!best || cam->depth >= best->depth))
                best = cam;
    return best;
}

}  // namespace gw
