// The engine object: the frame loop and its clocks, object creation and lookup, scene loading,
// and the services and modules that sit on it. One Engine owns the world.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/debug_log.h"
#include "platform/reflect.h"
#include "platform/scenes.h"
#include "platform/session.h"
#include "platform/time.h"
#include "platform/trace.h"

namespace gw {

class Component;
class GameObject;

// Something the engine steps with the frame: physics, the ad and analytics stand-ins, ...
class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Once per physics step, after the components' FixedUpdate.
    virtual void fixedStep(float /*dt*/) {}
    // Once per frame, before the due delayed calls and sequences (service callbacks go here).
    virtual void frameUpdate() {}
    // Right before the objects of a scene are disabled and destroyed.
    virtual void sceneUnloading() {}
    // Once they are gone (only what is kept across loads is left), before the next scene is
    // built: the next scene starts from the module's fresh state.
    virtual void sceneUnloaded() {}
};

class Input;
class Device;
class Store;
class Gui;

class Engine {
    friend class Transform;

public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- frame loop ---
    void frame(double dt);
    void runFrames(int count, double dt = 1.0 / 60.0);
    // Calls OnApplicationQuit on every live component, then disables and destroys all.
    void quit();
    bool quitRequested() const { return quitRequested_; }
    void requestQuit();

    // --- time ---
    const Time& time() const { return time_; }
    float timeScale() const { return time_.timeScale; }
    void setTimeScale(float scale);
    // Game time gathered towards the next physics step, in seconds (0 <= t < 0.02 between
    // frames): how far the world has moved on from its last physics state.
    double fixedStepRemainder() const { return fixedAccumulator_; }

    // --- objects ---
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Deferred to the end of the frame; the object answers, inactive, until then.
    void destroy(GameObject& object);
    void destroy(Component& component);
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    void dontDestroyOnLoad(GameObject& object);
    // First active object with that name, in hierarchy order across the loaded scene and the
    // persistent objects.
    GameObject* find(std::string_view name) const;
    GameObject* findIncludingInactive(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    // Roots of the active scene followed by the persistent roots.
    std::vector<GameObject*> roots() const;
    template <class T>
    T* findComponent() const;  // first live component of that class (remembered per class)
    Component* findComponent(std::string_view className) const;
    // Every component ever added and not yet destroyed, in creation order.
    const std::vector<Component*>& allComponents() const { return components_; }
    // Grows whenever an object changes parent: what hangs below what may have changed.
    std::uint64_t parentsVersion() const { return parentsVersion_; }

    // --- scenes ---
    SceneTable& scenes() { return scenes_; }
    const SceneTable& scenes() const { return scenes_; }
    // Both take effect at the end of the frame. Unknown: one log line, nothing changes.
    void loadScene(int index);
    void loadScene(std::string_view name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int index);
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    // Loads at once, outside the frame (start-up and the scenario runner).
    void loadSceneNow(int index);
    int activeSceneIndex() const { return activeScene_; }
    std::string activeSceneName() const;

    // --- the game's per-game values ---
    Session& session() { return session_; }
    // The engine playing on this thread: the one running a frame, loading a scene or calling a
    // component's hook right now, else the one made last on this thread that is still alive.
    // What the game calls class-wide is found through it; asking with no engine alive on the
    // thread is a fault of the caller and ends the program.
    static Engine& current();

    // Makes the engine the current one of its thread while it lives (the one before comes back
    // after): for calling into the game from outside the engine's own calls, with two engines
    // on one thread.
    class Playing {
    public:
        explicit Playing(Engine& engine);
        ~Playing();
        Playing(const Playing&) = delete;
        Playing& operator=(const Playing&) = delete;

    private:
        Engine* before_;
    };

    // --- services ---
    Registry& registry() { return registry_; }
    const Registry& registry() const { return registry_; }
    const DebugLog& log() const { return log_; }
    DebugLog& log() { return log_; }
    void log(std::string_view line) const { log_.log(line); }
    Trace& trace() { return trace_; }
    const Trace& trace() const { return trace_; }
    Store& store() { return *store_; }
    void setStore(std::unique_ptr<Store> store);
    Input& input() { return *input_; }
    Device& device() { return *device_; }
    const Device& device() const { return *device_; }
    Gui& gui() { return *gui_; }
    void addModule(EngineModule* module);
    void removeModule(EngineModule* module);
    // Lets services that the game reaches by type sit on the engine without the engine
    // knowing them (physics world, terrain, ad service, ...).
    template <class S>
    S* service() const;
    template <class S>
    void setService(S* s);

private:
    friend class GameObject;
    friend class Component;
    // The waits and lifecycle state of components: reached through Component's own calls.
    void scheduleCall(Component& owner, std::string operation, std::function<void()> call,
                      double delay, double rate);
    void cancelCalls(Component& owner, std::string_view operation, bool all);
    bool hasCall(const Component& owner, std::string_view operation) const;
    void startSequence(Component& owner, Sequence sequence);
    void stopSequences(Component& owner);
    void refresh(Component& c);  // brings the lifecycle state in line with enabled/active
    struct DelayedCall;
    struct RunningSequence;

    void tearDown();
    void registerComponent(Component& c);
    void refreshSubtree(GameObject& root);
    void runFixedSteps();
    void runFixedHooks();
    void runFixedHooksFrom(std::size_t from, std::size_t end);
    bool anyLiveUnstarted() const;
    void runStarts();
    void runUpdates();
    void runWaits();
    void runGui();
    void endOfFrame();
    void unloadScene();
    void buildScene(int index);
    void finalize(Component& c);  // OnDisable if live, then OnDestroy, once
    // Teardown of a scene or of the whole world (the list is taken by value: hooks may add).
    void disableThenDestroy(std::vector<Component*> doomed);
    void collectPending();
    GameObject* findIn(const std::vector<GameObject*>& roots, std::string_view name,
                       bool activeOnly) const;
    // Calls f on each module of a snapshot of the list (a module may add or remove modules);
    // the snapshot is on the stack while the list is short, as it always is.
    template <class F>
    void forEachModule(F f) {
        constexpr std::size_t kOnStack = 8;
        if (modules_.size() > kOnStack) {
            for (auto* m : std::vector<EngineModule*>(modules_)) f(*m);
            return;
        }
        EngineModule* snapshot[kOnStack];
        const std::size_t n = modules_.size();
        std::copy(modules_.begin(), modules_.end(), snapshot);
        for (std::size_t i = 0; i < n; ++i) f(*snapshot[i]);
    }
    void* serviceSlot(const void* key) const;
    void setServiceSlot(const void* key, void* s);
    // findComponent<T>'s last answer per class: the first live T stays the first live T until
    // some component goes live or stops being live (components only join at the end, not live).
    struct FoundComponent {
        const void* key;
        std::uint64_t liveVersion;
        void* found;  // the T*, as found
    };
    FoundComponent& foundComponent(const void* key) const;
    void liveChanged(Component& c, bool live);
    void markStarted(Component& c);  // just before its Start

    // First, so it goes last: components still reach their class-wide values while they go.
    Session session_;
    Time time_;
    double fixedAccumulator_ = 0;
    SceneTable scenes_;
    Registry registry_;
    DebugLog log_;
    Trace trace_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Gui> gui_;
    std::vector<EngineModule*> modules_;
    std::vector<std::pair<const void*, void*>> services_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<GameObject*> sceneRoots_;
    std::vector<GameObject*> persistentRoots_;
    std::vector<Component*> components_;
    // Subsets of components_ in the same order: those with each per-frame hook, and those
    // that have not started yet.
    std::vector<Component*> updaters_;
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> guiUsers_;
    std::vector<Component*> unstarted_;
    bool startsAwaited_ = false;     // a component went live before its Start
    std::size_t liveUnstarted_ = 0;  // live components whose Start has not run
    std::vector<DelayedCall> calls_;
    std::vector<RunningSequence> sequences_;
    bool pendingDestroys_ = false;

    int activeScene_ = -1;
    int buildingScene_ = -1;
    bool building_ = false;
    int requestedScene_ = -1;
    std::shared_ptr<AsyncLoad> asyncLoad_;
    bool quitRequested_ = false;
    bool quitDone_ = false;
    std::uint64_t poseEpoch_ = 0;    // hands out the transforms' world versions
    std::uint64_t liveVersion_ = 0;  // grows whenever a component goes live or stops
    std::uint64_t parentsVersion_ = 0;
    mutable std::vector<FoundComponent> foundComponents_;
};

// ---- templates ----

namespace detail {
template <class S>
inline const char serviceKey = 0;
template <class T>
inline const char componentKey = 0;
template <class T>
T* componentAs(Component* c);  // in objects.h
}  // namespace detail

template <class T>
T* Engine::findComponent() const {
    FoundComponent& memo = foundComponent(&detail::componentKey<T>);
    if (memo.liveVersion != liveVersion_) {
        memo.found = nullptr;
        for (auto* c : components_)
            if (auto* t = detail::componentAs<T>(c); t && t->isActiveAndEnabled()) {
                memo.found = t;
                break;
            }
        memo.liveVersion = liveVersion_;
    }
    return static_cast<T*>(memo.found);
}

template <class S>
S* Engine::service() const {
    return static_cast<S*>(serviceSlot(&detail::serviceKey<S>));
}
template <class S>
void Engine::setService(S* s) {
    setServiceSlot(&detail::serviceKey<S>, s);
}

}  // namespace gw
