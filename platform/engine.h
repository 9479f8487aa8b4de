// The engine the game runs on: objects, transforms, components and their lifecycle, scenes,
// clocks and waits. One Engine owns the world; everything else reaches it through here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/debug_log.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/reflect.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "platform/trace.h"

namespace gw {

class Engine;
class GameObject;
class Component;
class Collider;
struct Collision;

// Position, rotation and scale of an object relative to its parent.
class Transform {
public:
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    // Degrees in [0, 360), exactly as last written in that form.
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(Vec3 degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 degrees);
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    void rotate(Vec3 eulerDegrees);  // about the object's own axes
    void translate(Vec3 local);      // along the object's own axes

    // Grows on every change of this transform or of a parent's: cheap "has it moved" test.
    std::uint64_t worldVersion() const;

    GameObject& gameObject() const { return *owner_; }

private:
    friend class GameObject;
    friend class Engine;
    void touch() { markWorldStale(); }
    // The world pose is cached; a change here or in any parent marks this subtree stale, and
    // the next read recomputes it from the parent's (cached) pose with the same arithmetic.
    void markWorldStale();
    void refreshWorld() const {
        if (worldStale_) recomputeWorld();
    }
    void recomputeWorld() const;
    void copyLocalPose(const Transform& from) {
        localPosition_ = from.localPosition_;
        localRotation_ = from.localRotation_;
        localScale_ = from.localScale_;
        storedEuler_ = from.storedEuler_;
        eulerStored_ = from.eulerStored_;
        touch();
    }

    GameObject* owner_ = nullptr;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    Vec3 storedEuler_;
    bool eulerStored_ = true;
    // Cache of the world pose; stale implies every descendant's is stale too.
    mutable bool worldStale_ = true;
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_ = Vec3::one();
    mutable std::uint64_t worldVersion_ = 0;
};

// A scene object: a name, a tag, an active flag, a place in the hierarchy and components.
class GameObject : public Lifetime {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    // Keeps the world pose unless told otherwise.
    void setParent(GameObject* parent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t index) const;
    // A direct child by name, or a path of names separated by '/'.
    GameObject* findChild(std::string_view nameOrPath) const;
    const std::vector<GameObject*>& children() const { return children_; }
    std::size_t siblingIndex() const;
    // "Root/Child/Grandchild"
    std::string path() const;

    template <class T, class... A>
    T& addComponent(A&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* findComponent(std::string_view className) const;

    Engine& engine() const { return *engine_; }
    int sceneIndex() const { return sceneIndex_; }
    bool persistent() const { return persistent_; }
    bool destroyPending() const { return destroyPending_; }

private:
    friend class Engine;
    friend class Transform;
    void addComponentPtr(std::unique_ptr<Component> c);
    void updateHierarchyActive(bool parentActive);
    void markPersistent(bool persistent);  // this object and its whole subtree

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyPending_ = false;
    int sceneIndex_ = -1;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Declares the class name used by the registry and the clone used by instantiation.
#define GW_COMPONENT(ClassName)                                  \
public:                                                          \
    static constexpr const char* kClassName = #ClassName;        \
    const char* className() const override {                     \
        return kClassName;                                       \
    }                                                            \
    std::unique_ptr<::gw::Component> clone() const override {    \
        if constexpr (std::is_copy_constructible_v<ClassName>) { \
            return std::make_unique<ClassName>(*this);           \
        } else {                                                 \
            return nullptr;                                      \
        }                                                        \
    }                                                            \
    unsigned hooksOverridden() const override {                  \
        return ::gw::detail::hookBits<ClassName>();              \
    }                                                            \
                                                                 \
private:

// A unit of behaviour attached to an object. The engine calls the hooks; the component answers
// through its object, the engine's services and the event bus.
class Component : public Lifetime {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    virtual const char* className() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;
    // Which of the per-frame hooks (Update, FixedUpdate, OnGUI) the class has, so the engine
    // visits only the components that do something there.
    enum Hook : unsigned { kUpdateHook = 1, kFixedUpdateHook = 2, kGuiHook = 4 };
    virtual unsigned hooksOverridden() const { return kUpdateHook | kFixedUpdateHook | kGuiHook; }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    Engine& engine() const { return owner_->engine(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled on an object active in the hierarchy, and OnEnable has run.
    bool isActiveAndEnabled() const { return live_; }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // Physics callbacks (delivered after each physics step).
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}

    // Delayed and repeating calls of one of this class's registered operations, on game time.
    // They belong to the component and fire while it exists, also while its object is inactive.
    void Invoke(std::string_view operation, float delaySeconds);
    void InvokeRepeating(std::string_view operation, float delaySeconds, float rateSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking(std::string_view operation) const;
    // The same for a member call given directly.
    void InvokeAfter(float delaySeconds, std::function<void()> call);

    // Starts a timed sequence at once; it runs to its first wait before this returns.
    void StartSequence(Sequence sequence);
    void StopAllSequences();

private:
    friend class Engine;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable signalled and not yet OnDisable
    bool started_ = false;
    bool destroyPending_ = false;
    bool destroyCalled_ = false;
};

namespace detail {
// A hook that no class between Component and T declares is Component's own empty one.
template <class T>
constexpr unsigned hookBits() {
    unsigned bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        bits |= Component::kUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        bits |= Component::kFixedUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>)
        bits |= Component::kGuiHook;
    return bits;
}

template <class T>
GameObject* objectOf(const Ref<T>& r) {
    if constexpr (std::is_base_of_v<GameObject, T>) {
        return r.get();
    } else {
        return r ? &r->gameObject() : nullptr;
    }
}
}  // namespace detail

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
    T* findComponent() const;  // first live component of that class
    Component* findComponent(std::string_view className) const;
    // Every component ever added and not yet destroyed, in creation order.
    const std::vector<Component*>& allComponents() const { return components_; }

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
    void* serviceSlot(const void* key) const;
    void setServiceSlot(const void* key, void* s);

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
    bool startsAwaited_ = false;  // a component went live before its Start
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
    std::uint64_t poseEpoch_ = 0;  // hands out the transforms' world versions
};

// ---- templates ----

template <class T, class... A>
T& GameObject::addComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    engine_->registry().add<T>();
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    addComponentPtr(std::move(c));
    return ref;
}

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    for (auto* ch : children_) {
        auto sub = ch->getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* Engine::findComponent() const {
    for (auto* c : components_)
        if (auto* t = dynamic_cast<T*>(c); t && c->isActiveAndEnabled()) return t;
    return nullptr;
}

namespace detail {
template <class S>
inline const char serviceKey = 0;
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
