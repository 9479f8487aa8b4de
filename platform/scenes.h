// The scene table: numbered, named scenes built by registered builder functions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

class Engine;

// A load in the background: progress climbs to 0.9 over a few frames and holds there until
// activation is allowed; the scene then replaces the current one at the end of that frame.
struct AsyncLoad {
    int sceneIndex = -1;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

class SceneTable {
public:
    using Builder = std::function<void(Engine&)>;

    // Appends a scene; returns its number.
    int add(std::string name, Builder builder);
    std::size_t count() const { return scenes_.size(); }
    std::optional<int> indexOf(std::string_view name) const;
    const std::string& name(int index) const;
    bool valid(int index) const { return index >= 0 && index < static_cast<int>(scenes_.size()); }
    const Builder& builder(int index) const {
        return scenes_.at(static_cast<std::size_t>(index)).build;
    }

private:
    struct Entry {
        std::string name;
        Builder build;
    };
    std::vector<Entry> scenes_;
};

}  // namespace gw
