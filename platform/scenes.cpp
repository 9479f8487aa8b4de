// Scenes: the scene table, loading (now, at the end of the frame, or in the background),
// tearing a scene down and the deferred destruction at the end of every frame.
#include <algorithm>

#include "platform/engine.h"
#include "platform/internal/engine_waits.h"
#include "platform/objects.h"

namespace gw {

// Moves the engine from one scene to the next and frees what the old one leaves behind. The
// ordinary and background loads only check the scene and record it, while the immediate load tears
// down and builds on the spot. Teardown leaves persistent objects out; it disables components,
// destroys them, and then collects. Marking with destroyPending_ comes first, and memory is
// released in a later sweep that also removes the engine's raw pointers.
std::string Engine::activeSceneName() const {
    return scenes_.valid(activeScene_) ? scenes_.name(activeScene_) : std::string();
}

void Engine::loadScene(int index) {
    if (!scenes_.valid(index)) {
        log("Scene " + std::to_string(index) + " is not in the scene table");
        return;
    }
    // Each request overwrites the one before, so the last valid one counts.
    requestedScene_ = index;
}

void Engine::loadScene(std::string_view name) {
    auto idx = scenes_.indexOf(name);
    if (!idx) {
        log("Scene \"" + std::string(name) + "\" is not in the scene table");
        return;
    }
    requestedScene_ = *idx;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int index) {
    if (!scenes_.valid(index)) {
        log("Scene " + std::to_string(index) + " is not in the scene table");
        return nullptr;
    }
    // A new record replaces the one the engine held; a caller still holding the old record keeps
    // it alive, but asyncLoad_ no longer refers to it.
    asyncLoad_ = std::make_shared<AsyncLoad>();
    asyncLoad_->sceneIndex = index;
    return asyncLoad_;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(std::string_view name) {
    auto idx = scenes_.indexOf(name);
    if (!idx) {
        log("Scene \"" + std::string(name) + "\" is not in the scene table");
        return nullptr;
    }
    return loadSceneAsync(*idx);
}

void Engine::loadSceneNow(int index) {
    if (!scenes_.valid(index)) {
        log("Scene " + std::to_string(index) + " is not in the scene table");
        return;
    }
    Playing playing(*this);
    unloadScene();
    buildScene(index);
}

void Engine::unloadScene() {
    for (auto* m : modules_) m->sceneUnloading();
    if (activeScene_ >= 0)
        trace_.record("scene", "unload " + std::to_string(activeScene_) + " " + activeSceneName());
    std::vector<Component*> doomed;
    for (auto* c : components_)
        if (!c->gameObject().persistent_) doomed.push_back(c);
    disableThenDestroy(doomed);
    for (auto& o : objects_)
        if (!o->persistent_) o->destroyPending_ = true;
    sceneRoots_.clear();
    pendingDestroys_ = true;
    collectPending();
    // A scene starts from the same clock state whatever the last one left: its time running
    // (a level that ended stopped it) and its first physics step a whole step after its start
    // (not what the old scene had gathered towards one). The same inputs then meet the same
    // frames and steps at every load.
    setTimeScale(1);
    fixedAccumulator_ = 0;
    for (auto* m : modules_) m->sceneUnloaded();
}

void Engine::buildScene(int index) {
    activeScene_ = index;
    buildingScene_ = index;
    building_ = true;
    // Whatever the builder appends starts at this index. With 3 objects carried over, the new
    // scene's objects begin at 3.
    std::size_t firstObject = objects_.size();
    scenes_.builder(index)(*this);
    building_ = false;
    trace_.record("scene", "load " + std::to_string(index) + " " + scenes_.name(index));
    // Awake then OnEnable, component by component, object by object in declaration order.
    std::vector<GameObject*> built;
    // The pointers are copied out because a callback that creates objects can grow objects_; such
    // newcomers are not visited by this pass.
    for (std::size_t i = firstObject; i < objects_.size(); ++i) built.push_back(objects_[i].get());
    for (auto* o : built) {
        if (o->destroyPending_) continue;
        // The size is read again on each round, so a component that a callback adds to this object
        // is reached too.
        for (std::size_t i = 0; i < o->components_.size(); ++i) refresh(*o->components_[i]);
    }
}

void Engine::disableThenDestroy(std::vector<Component*> doomed) {
    Playing playing(*this);
    // Every one is disabled before any is destroyed, so no OnDestroy sees a neighbour still on.
    for (auto* c : doomed) {
        stopSequences(*c);
        if (c->live_) {
            liveChanged(*c, false);
            c->OnDisable();
        }
    }
    for (auto* c : doomed) finalize(*c);
}

void Engine::finalize(Component& c) {
    c.destroyPending_ = true;
    if (c.destroyCalled_) return;
    Playing playing(*this);
    c.destroyCalled_ = true;
    stopSequences(c);
    cancelCalls(c, "", true);
    if (c.live_) {
        liveChanged(c, false);
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
}

void Engine::collectPending() {
    if (!pendingDestroys_) return;
    // Lowered before the callbacks, so raising it again inside one is not overwritten.
    pendingDestroys_ = false;
    // OnDestroy for everything marked, before anything is freed.
    std::vector<Component*> doomed;
    // A component is doomed by its own mark or by its object's. finalize then marks the component
    // itself, which is why the removal below tests only that flag.
    for (auto* c : components_)
        if (c->destroyPending_ || c->gameObject().destroyPending_) doomed.push_back(c);
    for (auto* c : doomed) finalize(*c);
    // These lists hold raw pointers, so they must be thinned out before the owning unique_ptrs are
    // erased.
    for (auto* list : {&components_, &updaters_, &fixedUpdaters_, &guiUsers_, &unstarted_})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [](Component* c) { return c->destroyPending_; }),
                    list->end());
    for (auto& o : objects_) {
        // A dying object goes as a whole further down; only survivors need their lists cleaned.
        if (o->destroyPending_) continue;
        auto& comps = o->components_;
        comps.erase(
            std::remove_if(comps.begin(), comps.end(),
                           [](const std::unique_ptr<Component>& c) { return c->destroyPending_; }),
            comps.end());
        auto& kids = o->children_;
        kids.erase(std::remove_if(kids.begin(), kids.end(),
                                  [](GameObject* k) { return k->destroyPending_; }),
                   kids.end());
    }
    auto dropDead = [](std::vector<GameObject*>& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](GameObject* k) { return k->destroyPending_; }),
                   list.end());
    };
    dropDead(sceneRoots_);
    dropDead(persistentRoots_);
    // Free components before objects so no component outlives the object it points to.
    for (auto& o : objects_)
        if (o->destroyPending_) o->components_.clear();
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(),
                       [](const std::unique_ptr<GameObject>& o) { return o->destroyPending_; }),
        objects_.end());
    calls_.erase(
        std::remove_if(calls_.begin(), calls_.end(), [](const DelayedCall& d) { return !d.owner; }),
        calls_.end());
    // Sequences without an owner are only flagged here, unlike the delayed calls, which are
    // erased.
    for (auto& s : sequences_)
        if (!s.owner) s.stopped = true;
}

// ---------------------------------------------------------------- SceneTable

int SceneTable::add(std::string name, Builder builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
    // Numbers follow the order of registration: the first scene gets 0, the third gets 2.
    return static_cast<int>(scenes_.size()) - 1;
}

std::optional<int> SceneTable::indexOf(std::string_view name) const {
    // Names are not checked for duplicates when added; the lowest number wins here.
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

const std::string& SceneTable::name(int index) const {
    // Static, so the returned reference stays valid for an index outside the table.
    static const std::string none;
    return valid(index) ? scenes_[static_cast<std::size_t>(index)].name : none;
}

}  // namespace gw
