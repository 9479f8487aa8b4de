// The frame loop, object lifecycle, scene changes and waits.
#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace gw {

// ---------------------------------------------------------------- Transform

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
}

void Transform::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    eulerStored_ = false;
    touch();
}

Vec3 Transform::localEulerAngles() const {
    return eulerStored_ ? storedEuler_ : localRotation_.toEuler();
}

void Transform::setLocalEulerAngles(Vec3 degrees) {
    storedEuler_ = normalizeEuler(degrees);
    eulerStored_ = true;
    localRotation_ = Quat::fromEuler(storedEuler_);
    touch();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
}

Vec3 Transform::position() const {
    GameObject* p = owner_->parent();
    if (!p) return localPosition_;
    const Transform& pt = p->transform();
    return pt.position() + pt.rotation() * scale(pt.lossyScale(), localPosition_);
}

void Transform::setPosition(Vec3 world) {
    GameObject* p = owner_->parent();
    if (!p) {
        setLocalPosition(world);
        return;
    }
    const Transform& pt = p->transform();
    Vec3 s = pt.lossyScale();
    Vec3 local = pt.rotation().inverse() * (world - pt.position());
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    setLocalPosition({safeDiv(local.x, s.x), safeDiv(local.y, s.y), safeDiv(local.z, s.z)});
}

Quat Transform::rotation() const {
    GameObject* p = owner_->parent();
    return p ? (p->transform().rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::setRotation(Quat world) {
    GameObject* p = owner_->parent();
    if (!p) {
        setLocalRotation(world);
        return;
    }
    setLocalRotation(p->transform().rotation().inverse() * world);
}

Vec3 Transform::eulerAngles() const {
    if (!owner_->parent()) return localEulerAngles();
    return rotation().toEuler();
}

void Transform::setEulerAngles(Vec3 degrees) {
    if (!owner_->parent()) {
        setLocalEulerAngles(degrees);
        return;
    }
    setRotation(Quat::fromEuler(degrees));
}

Vec3 Transform::lossyScale() const {
    GameObject* p = owner_->parent();
    return p ? scale(p->transform().lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * scale(lossyScale(), local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 l = rotation().inverse() * (world - position());
    Vec3 s = lossyScale();
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    return {safeDiv(l.x, s.x), safeDiv(l.y, s.y), safeDiv(l.z, s.z)};
}

void Transform::rotate(Vec3 eulerDegrees) {
    setLocalRotation(localRotation_ * Quat::fromEuler(eulerDegrees));
}

void Transform::translate(Vec3 local) {
    setPosition(position() + rotation() * local);
}

std::uint64_t Transform::worldVersion() const {
    GameObject* p = owner_->parent();
    return version_ + (p ? p->transform().worldVersion() : 0);
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {
    transform_.owner_ = this;
}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    updateHierarchyActive(parentActive);
}

void GameObject::updateHierarchyActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyPending_;
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed) {
        // Work on the lists as they stand now: a hook may add components or children.
        auto comps = components_.size();
        for (std::size_t i = 0; i < comps && i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!now) engine_->stopSequences(*c);
            engine_->refresh(*c);
        }
    }
    auto kids = children_;
    for (auto* ch : kids) ch->updateHierarchyActive(activeInHierarchy_);
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 sc = transform_.lossyScale();
    auto detach = [&](std::vector<GameObject*>& list) {
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    };
    if (parent_) {
        detach(parent_->children_);
    } else {
        detach(engine_->sceneRoots_);
        detach(engine_->persistentRoots_);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        if (persistent_ != parent_->persistent_) persistent_ = parent_->persistent_;
    } else {
        (persistent_ ? engine_->persistentRoots_ : engine_->sceneRoots_).push_back(this);
    }
    if (keepWorldPose) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3::one();
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
        transform_.setLocalScale({safeDiv(sc.x, ps.x), safeDiv(sc.y, ps.y), safeDiv(sc.z, ps.z)});
    }
    transform_.touch();
    updateHierarchyActive(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

GameObject* GameObject::findChild(std::string_view nameOrPath) const {
    const GameObject* cur = this;
    while (!nameOrPath.empty()) {
        auto slash = nameOrPath.find('/');
        std::string_view part = nameOrPath.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* ch : cur->children_)
            if (ch->name_ == part && !ch->destroyPending_) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        nameOrPath.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

std::size_t GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_
                               : (persistent_ ? engine_->persistentRoots_ : engine_->sceneRoots_);
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<std::size_t>(it - list.begin());
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

Component* GameObject::findComponent(std::string_view className) const {
    for (auto& c : components_)
        if (!c->destroyPending_ && className == c->className()) return c.get();
    return nullptr;
}

void GameObject::addComponentPtr(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine_->registerComponent(ref);
}

// ---------------------------------------------------------------- Component

Component::Component(const Component& other) : Lifetime(other), enabled_(other.enabled_) {}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (owner_) engine().refresh(*this);
}

void Component::Invoke(std::string_view operation, float delaySeconds) {
    std::string op(operation);
    Ref<Component> self(this);
    Engine& e = engine();
    e.scheduleCall(
        *this, op,
        [self, op, &e] {
            if (Component* c = self.get()) e.registry().call(*c, op, Arg{}, e.log());
        },
        delaySeconds, -1);
}

void Component::InvokeRepeating(std::string_view operation, float delaySeconds, float rateSeconds) {
    std::string op(operation);
    Ref<Component> self(this);
    Engine& e = engine();
    e.scheduleCall(
        *this, op,
        [self, op, &e] {
            if (Component* c = self.get()) e.registry().call(*c, op, Arg{}, e.log());
        },
        delaySeconds, rateSeconds < 0 ? 0 : rateSeconds);
}

void Component::CancelInvoke() {
    engine().cancelCalls(*this, "", true);
}
void Component::CancelInvoke(std::string_view operation) {
    engine().cancelCalls(*this, operation, false);
}
bool Component::IsInvoking(std::string_view operation) const {
    return engine().hasCall(*this, operation);
}
void Component::InvokeAfter(float delaySeconds, std::function<void()> call) {
    engine().scheduleCall(*this, "", std::move(call), delaySeconds, -1);
}

void Component::StartSequence(Sequence sequence) {
    engine().startSequence(*this, std::move(sequence));
}
void Component::StopAllSequences() {
    engine().stopSequences(*this);
}

// ---------------------------------------------------------------- Registry

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::String:
            return "string";
        case ArgKind::Object:
            return "object";
        case ArgKind::Pointer:
            return "pointer event";
    }
    return "?";
}

ArgKind argKindOf(const Arg& a) {
    return static_cast<ArgKind>(a.index());
}

const ClassInfo* Registry::findClass(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

static std::pair<std::string_view, std::string_view> splitQualified(std::string_view q) {
    auto dot = q.find('.');
    if (dot == std::string_view::npos) return {{}, q};
    return {q.substr(0, dot), q.substr(dot + 1)};
}

const Operation* Registry::findOperation(std::string_view qualified) const {
    auto [cls, op] = splitQualified(qualified);
    const ClassInfo* info = findClass(cls);
    if (!info) return nullptr;
    auto it = info->operations.find(op);
    return it == info->operations.end() ? nullptr : &it->second;
}

const Field* Registry::findField(std::string_view qualified) const {
    auto [cls, f] = splitQualified(qualified);
    const ClassInfo* info = findClass(cls);
    if (!info) return nullptr;
    auto it = info->fields.find(f);
    return it == info->fields.end() ? nullptr : &it->second;
}

bool Registry::call(Component& target, std::string_view operation, const Arg& arg,
                    const DebugLog& log) const {
    auto [cls, op] = splitQualified(operation);
    if (cls.empty()) cls = target.className();
    std::string qualified = std::string(cls) + "." + std::string(op);
    if (cls != target.className()) {
        log.log("Operation " + qualified + " called on a " + target.className());
        return false;
    }
    const Operation* o = findOperation(qualified);
    if (!o) {
        log.log("Unknown operation " + qualified);
        return false;
    }
    ArgKind given = argKindOf(arg);
    if (o->arg != ArgKind::None && o->arg != given) {
        log.log("Operation " + qualified + " takes " + argKindName(o->arg) + ", not " +
                argKindName(given));
        return false;
    }
    o->invoke(target, arg);
    return true;
}

// ---------------------------------------------------------------- Engine

struct Engine::DelayedCall {
    Ref<Component> owner;
    const Component* ownerPtr;
    std::string operation;
    std::function<void()> call;
    double due;
    double rate;  // < 0: once
    std::uint64_t createdFrame;
    bool cancelled = false;
};

struct Engine::RunningSequence {
    Ref<Component> owner;
    const Component* ownerPtr;
    Sequence::Handle handle;
    bool stopped = false;
};

Engine::Engine()
    : store_(makeMemoryStore()),
      input_(std::make_unique<Input>()),
      device_(std::make_unique<Device>(log_, trace_)),
      gui_(std::make_unique<Gui>()) {
    device_->setQuitHandler([this] { quitRequested_ = true; });
}

Engine::~Engine() {
    // Disable and destroy whatever is still alive, so bus listeners and class-wide handles are
    // released through the components' own hooks.
    if (!quitDone_) {
        quitDone_ = true;
        disableThenDestroy(components_);
    }
    for (auto& s : sequences_)
        if (s.handle) s.handle.destroy();
    sequences_.clear();
    calls_.clear();
    // Components go first so their hooks never see a half-destroyed world.
    for (auto& o : objects_) o->components_.clear();
    objects_.clear();
}

void Engine::setStore(std::unique_ptr<Store> store) {
    store_ = std::move(store);
}

void Engine::addModule(EngineModule* module) {
    modules_.push_back(module);
}
void Engine::removeModule(EngineModule* module) {
    modules_.erase(std::remove(modules_.begin(), modules_.end(), module), modules_.end());
}

void* Engine::serviceSlot(const void* key) const {
    for (auto& [k, v] : services_)
        if (k == key) return v;
    return nullptr;
}
void Engine::setServiceSlot(const void* key, void* s) {
    for (auto& [k, v] : services_)
        if (k == key) {
            v = s;
            return;
        }
    services_.emplace_back(key, s);
}

void Engine::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) scale = 0;
    if (scale == time_.timeScale) return;
    time_.timeScale = scale;
    if (trace_.active()) {
        std::ostringstream os;
        os << scale;
        trace_.record("timescale", os.str());
    }
}

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    o.sceneIndex_ = building_ ? buildingScene_ : activeScene_;
    if (parent) {
        o.parent_ = parent;
        o.persistent_ = parent->persistent_;
        o.sceneIndex_ = parent->sceneIndex_;
        parent->children_.push_back(&o);
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        sceneRoots_.push_back(&o);
    }
    return o;
}

void Engine::registerComponent(Component& c) {
    components_.push_back(&c);
    if (!building_) refresh(c);
}

void Engine::refresh(Component& c) {
    GameObject& o = c.gameObject();
    bool objectActive = o.activeInHierarchy_ && !o.destroyPending_;
    if (objectActive && !c.awoken_ && !c.destroyPending_) {
        c.awoken_ = true;
        c.Awake();
    }
    bool shouldLive = objectActive && c.enabled_ && c.awoken_ && !c.destroyPending_;
    if (shouldLive && !c.live_) {
        c.live_ = true;
        c.OnEnable();
    } else if (!shouldLive && c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
}

void Engine::refreshSubtree(GameObject& root) {
    auto n = root.components_.size();
    for (std::size_t i = 0; i < n && i < root.components_.size(); ++i)
        refresh(*root.components_[i]);
    auto kids = root.children_;
    for (auto* ch : kids) refreshSubtree(*ch);
}

void Engine::destroy(GameObject& object) {
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    pendingDestroys_ = true;
    for (auto& c : object.components_) stopSequences(*c);
    object.updateHierarchyActive(false);
    for (auto* ch : object.children_) destroy(*ch);
}

void Engine::destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    pendingDestroys_ = true;
    stopSequences(component);
    cancelCalls(component, "", true);
    refresh(component);
}

GameObject& Engine::instantiate(const GameObject& original, GameObject* parent) {
    GameObject& copy = createObject(original.name_ + "(Clone)", parent);
    copy.tag_ = original.tag_;
    copy.activeSelf_ = original.activeSelf_;
    copy.activeInHierarchy_ = copy.activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
    copy.transform_.copyLocalPose(original.transform_);
    if (!parent) {
        copy.transform_.setPosition(original.transform_.position());
        copy.transform_.setRotation(original.transform_.rotation());
    }
    bool wasBuilding = building_;
    building_ = true;  // hooks run once the whole copy exists
    std::vector<GameObject*> made;
    std::function<void(const GameObject&, GameObject&)> cloneInto = [&](const GameObject& from,
                                                                        GameObject& to) {
        made.push_back(&to);
        for (auto& c : from.components_) {
            if (c->destroyPending_) continue;
            if (auto cc = c->clone()) to.addComponentPtr(std::move(cc));
        }
        for (auto* ch : from.children_) {
            if (ch->destroyPending_) continue;
            GameObject& sub = createObject(ch->name_, &to);
            sub.tag_ = ch->tag_;
            sub.activeSelf_ = ch->activeSelf_;
            sub.activeInHierarchy_ = ch->activeSelf_ && to.activeInHierarchy_;
            sub.transform_.copyLocalPose(ch->transform_);
            cloneInto(*ch, sub);
        }
    };
    cloneInto(original, copy);
    building_ = wasBuilding;
    if (!building_)
        for (auto* o : made)
            for (std::size_t i = 0; i < o->components_.size(); ++i) refresh(*o->components_[i]);
    return copy;
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root->persistent_) return;
    sceneRoots_.erase(std::remove(sceneRoots_.begin(), sceneRoots_.end(), root), sceneRoots_.end());
    persistentRoots_.push_back(root);
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.persistent_ = true;
        for (auto* ch : o.children_) mark(*ch);
    };
    mark(*root);
}

GameObject* Engine::findIn(const std::vector<GameObject*>& roots, std::string_view name,
                           bool activeOnly) const {
    std::function<GameObject*(GameObject*)> walk = [&](GameObject* o) -> GameObject* {
        if (o->destroyPending_) return nullptr;
        if (activeOnly && !o->activeInHierarchy_) return nullptr;
        if (o->name_ == name) return o;
        for (auto* ch : o->children_)
            if (auto* r = walk(ch)) return r;
        return nullptr;
    };
    for (auto* r : roots)
        if (auto* hit = walk(r)) return hit;
    return nullptr;
}

std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> all = sceneRoots_;
    all.insert(all.end(), persistentRoots_.begin(), persistentRoots_.end());
    return all;
}

GameObject* Engine::find(std::string_view name) const {
    return findIn(roots(), name, true);
}
GameObject* Engine::findIncludingInactive(std::string_view name) const {
    return findIn(roots(), name, false);
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

Component* Engine::findComponent(std::string_view className) const {
    for (auto* c : components_)
        if (c->isActiveAndEnabled() && className == c->className()) return c;
    return nullptr;
}

// ---- scenes

std::string Engine::activeSceneName() const {
    return scenes_.valid(activeScene_) ? scenes_.name(activeScene_) : std::string();
}

void Engine::loadScene(int index) {
    if (!scenes_.valid(index)) {
        log("Scene " + std::to_string(index) + " is not in the scene table");
        return;
    }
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
}

void Engine::buildScene(int index) {
    activeScene_ = index;
    buildingScene_ = index;
    building_ = true;
    std::size_t firstObject = objects_.size();
    scenes_.builder(index)(*this);
    building_ = false;
    trace_.record("scene", "load " + std::to_string(index) + " " + scenes_.name(index));
    // Awake then OnEnable, component by component, object by object in declaration order.
    std::vector<GameObject*> built;
    for (std::size_t i = firstObject; i < objects_.size(); ++i) built.push_back(objects_[i].get());
    for (auto* o : built) {
        if (o->destroyPending_) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) refresh(*o->components_[i]);
    }
}

void Engine::disableThenDestroy(std::vector<Component*> doomed) {
    // Every one is disabled before any is destroyed, so no OnDestroy sees a neighbour still on.
    for (auto* c : doomed) {
        stopSequences(*c);
        if (c->live_) {
            c->live_ = false;
            c->OnDisable();
        }
    }
    for (auto* c : doomed) finalize(*c);
}

void Engine::finalize(Component& c) {
    c.destroyPending_ = true;
    if (c.destroyCalled_) return;
    c.destroyCalled_ = true;
    stopSequences(c);
    cancelCalls(c, "", true);
    if (c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
}

void Engine::collectPending() {
    if (!pendingDestroys_) return;
    pendingDestroys_ = false;
    // OnDestroy for everything marked, before anything is freed.
    std::vector<Component*> doomed;
    for (auto* c : components_)
        if (c->destroyPending_ || c->gameObject().destroyPending_) doomed.push_back(c);
    for (auto* c : doomed) finalize(*c);
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [](Component* c) { return c->destroyPending_; }),
                      components_.end());
    for (auto& o : objects_) {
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
    for (auto& s : sequences_)
        if (!s.owner) s.stopped = true;
}

// ---- waits

void Engine::scheduleCall(Component& owner, std::string operation, std::function<void()> call,
                          double delay, double rate) {
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    calls_.push_back({Ref<Component>(&owner), &owner, std::move(operation), std::move(call),
                      time_.time + delay, rate, time_.frameCount});
}

void Engine::cancelCalls(Component& owner, std::string_view operation, bool all) {
    for (auto& d : calls_)
        if (d.ownerPtr == &owner && (all || d.operation == operation)) d.cancelled = true;
}

bool Engine::hasCall(const Component& owner, std::string_view operation) const {
    for (auto& d : calls_)
        if (!d.cancelled && d.ownerPtr == &owner && d.owner && d.operation == operation)
            return true;
    return false;
}

void Engine::startSequence(Component& owner, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return;
    if (!owner.gameObject().activeInHierarchy_ || owner.destroyPending_) {
        h.destroy();  // an inactive object cannot run sequences
        return;
    }
    h.promise().clock = &time_;
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    sequences_.push_back({Ref<Component>(&owner), &owner, h});
}

void Engine::stopSequences(Component& owner) {
    for (auto& s : sequences_)
        if (s.ownerPtr == &owner) s.stopped = true;
}

void Engine::runWaits() {
    // Delayed and repeating calls that are due, as the list stood when the walk began.
    std::size_t n = calls_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (calls_[i].cancelled || !calls_[i].owner) continue;
        if (calls_[i].createdFrame >= time_.frameCount) continue;
        if (time_.time + 1e-9 < calls_[i].due) continue;
        auto call = calls_[i].call;  // the call may add to calls_
        if (calls_[i].rate < 0) {
            calls_[i].cancelled = true;
        } else {
            calls_[i].due += calls_[i].rate;
        }
        call();
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                [](const DelayedCall& d) { return d.cancelled || !d.owner; }),
                 calls_.end());

    std::size_t m = sequences_.size();
    for (std::size_t i = 0; i < m; ++i) {
        RunningSequence& s = sequences_[i];
        if (s.stopped || !s.owner) continue;
        const WaitState& w = s.handle.promise().wait;
        if (w.begunFrame >= time_.frameCount) continue;
        bool due = false;
        switch (w.kind) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::GameTime:
                due = time_.time + 1e-9 >= w.due;
                break;
            case WaitKind::RealTime:
                due = time_.unscaledTime + 1e-9 >= w.due;
                break;
        }
        if (!due) continue;
        Sequence::Handle h = s.handle;
        h.resume();  // may start new sequences: sequences_ may grow, so re-index afterwards
        if (h.done()) sequences_[i].stopped = true;
    }
    for (auto& s : sequences_)
        if (s.stopped && s.handle) {
            s.handle.destroy();
            s.handle = {};
        }
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                    [](const RunningSequence& s) { return !s.handle; }),
                     sequences_.end());
}

// ---- the frame

void Engine::runFixedSteps() {
    fixedAccumulator_ += static_cast<double>(time_.deltaTime);
    const double step = Time::kFixedDeltaTime;
    int guard = 0;
    while (fixedAccumulator_ + 1e-9 >= step && guard++ < 16) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        std::size_t n = components_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (components_[i]->live_) components_[i]->FixedUpdate();
        for (auto* m : std::vector<EngineModule*>(modules_)) m->fixedStep(Time::kFixedDeltaTime);
        time_.inFixedStep = false;
    }
    if (guard > 16) fixedAccumulator_ = 0;  // a long stall is not replayed step by step
}

void Engine::runStarts() {
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->live_ && !c->started_) {
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::runUpdates() {
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->live_ && c->started_) c->Update();
    }
}

void Engine::runGui() {
    gui_->beginPass();
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->live_ && c->started_) c->OnGUI();
    }
}

void Engine::endOfFrame() {
    if (asyncLoad_ && !asyncLoad_->isDone) {
        if (asyncLoad_->progress < 0.9f) {
            asyncLoad_->progress = std::min(0.9f, asyncLoad_->progress + 0.3f);
        } else if (asyncLoad_->allowSceneActivation && requestedScene_ < 0) {
            auto load = asyncLoad_;
            collectPending();
            unloadScene();
            buildScene(load->sceneIndex);
            load->progress = 1;
            load->isDone = true;
            if (asyncLoad_ == load) asyncLoad_.reset();
            return;
        }
    }
    collectPending();
    if (requestedScene_ >= 0) {
        int next = requestedScene_;
        requestedScene_ = -1;
        asyncLoad_.reset();
        unloadScene();
        buildScene(next);
    }
}

void Engine::frame(double dt) {
    if (quitDone_) return;
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    ++time_.frameCount;
    time_.unscaledDeltaTime = static_cast<float>(dt);
    time_.unscaledTime += dt;
    time_.deltaTime = static_cast<float>(dt * time_.timeScale);
    time_.time += dt * time_.timeScale;
    runFixedSteps();
    input_->beginFrame();
    runStarts();
    runUpdates();
    for (auto* m : std::vector<EngineModule*>(modules_)) m->frameUpdate();
    runWaits();
    runGui();
    endOfFrame();
    if (quitRequested_) quit();
}

void Engine::runFrames(int count, double dt) {
    for (int i = 0; i < count && !quitDone_; ++i) frame(dt);
}

void Engine::requestQuit() {
    quitRequested_ = true;
}

void Engine::quit() {
    if (quitDone_) return;
    quitDone_ = true;
    quitRequested_ = true;
    std::vector<Component*> all = components_;
    for (auto* c : all)
        if (c->awoken_ && !c->destroyPending_) c->OnApplicationQuit();
    disableThenDestroy(all);
    for (auto& o : objects_) o->destroyPending_ = true;
    sceneRoots_.clear();
    persistentRoots_.clear();
    pendingDestroys_ = true;
    collectPending();
}

// ---------------------------------------------------------------- SceneTable

int SceneTable::add(std::string name, Builder builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(scenes_.size()) - 1;
}

std::optional<int> SceneTable::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

const std::string& SceneTable::name(int index) const {
    static const std::string none;
    return valid(index) ? scenes_[static_cast<std::size_t>(index)].name : none;
}

}  // namespace gw
