// Building a test's world: a scene made by a builder function, loaded at once.
#pragma once

#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/objects.h"

namespace gwtest {

// Adds a scene built by `build` to the engine's table and loads it now; returns its number.
inline int loadScene(gw::Engine& engine, std::function<void(gw::Engine&)> build,
                     std::string name = "T") {
    const int index = engine.scenes().add(std::move(name), std::move(build));
    engine.loadSceneNow(index);
    return index;
}

// A new object with `name` under `parent`, shown or hidden.
inline gw::GameObject& object(gw::Engine& engine, const std::string& name,
                              gw::GameObject* parent = nullptr, bool active = true) {
    gw::GameObject& o = engine.createObject(name, parent);
    o.setActive(active);
    return o;
}

}  // namespace gwtest
