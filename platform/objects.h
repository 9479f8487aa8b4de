// Scene objects and the components attached to them: the hierarchy, component lookups, the
// lifecycle hooks and a component's delayed calls and timed sequences.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/ref.h"
#include "platform/reflect.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace gw {

class Engine;
class Component;
class Collider;
struct Collision;

namespace detail {
// The registry of the engine an object lives on (added to when a component class is first used).
Registry& registryOf(Engine& engine);
}  // namespace detail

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
#define GW_COMPONENT(ClassName) GW_COMPONENT_NAMED(ClassName, #ClassName)

// The same for a class whose scripts know it by another name than its C++ name: scenes,
// scripts, widgets' bindings and the registry reach it as `scriptName`.
#define GW_COMPONENT_NAMED(ClassName, scriptName)                \
public:                                                          \
    static constexpr const char* kClassName = scriptName;        \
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
    void scheduleOperation(std::string_view operation, float delaySeconds, float rateSeconds);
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

template <class T>
bool refFor(GameObject* object, Ref<T>& out) {
    if constexpr (std::is_base_of_v<GameObject, T>) {
        out = object;
        return true;
    } else {
        if (!object) {
            out = nullptr;
            return true;
        }
        T* component = object->template getComponent<T>();
        if (!component) return false;
        out = component;
        return true;
    }
}

// The component as a T, or null. A class nothing can derive from is told by its exact type, a
// much shorter test than the cast's walk through the class tree when the answer is no.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_final_v<T>)
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

}  // namespace detail

template <class T, class... A>
T& GameObject::addComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    detail::registryOf(*engine_).add<T>();
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    addComponentPtr(std::move(c));
    return ref;
}

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = detail::componentAs<T>(c.get()); t && !c->destroyPending_) return t;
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
        if (auto* t = detail::componentAs<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
    for (auto* ch : children_) {
        auto sub = ch->getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

}  // namespace gw
