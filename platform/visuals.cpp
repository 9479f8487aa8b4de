// Animator state bookkeeping and per-renderer material copies.
#include "platform/visuals.h"

namespace gw {

// Keeps the declared states and the playing state name of each animator layer, and gives a
// renderer its own material on request. The first state added to a silent layer starts playing
// there. Playing a state stores its name without checking it was declared, so a length lookup may
// miss and then gives 0.
void Animator::addState(int layer, const std::string& state, float lengthSeconds) {
    states_[layer][state] = lengthSeconds;
    if (!playing_.count(layer)) playing_[layer] = state;
}

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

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

// Replaces the shared pointer with a copy once, so edits through the result leave other renderers
// unchanged; a null material becomes a default one.
Material& MeshRenderer::material() {
    if (!ownsMaterial_) {
        sharedMaterial = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : Material{});
        ownsMaterial_ = true;
    }
    return *sharedMaterial;
}

}  // namespace gw
