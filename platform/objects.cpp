// Game objects and components: the hierarchy, activation, creation, copies, destruction
// requests and finding objects by name or tag.
#include <algorithm>

#include "platform/engine.h"
#include "platform/objects.h"

namespace gw {

// Lets the addComponent template in the header reach the registry while Engine is only forward
// declared there.
Registry& detail::registryOf(Engine& engine) {
    return engine.registry();
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {
    transform_.owner_ = this;
}

// Defined here and not in the header because components_ holds unique_ptrs to Component, which is
// still an incomplete type where GameObject is declared.
GameObject::~GameObject() = default;

// Records the object's own flag, then works out the effective one. A root counts as having an
// active parent. Under an inactive parent the flag is stored but activeInHierarchy_ stays false,
// so no hook runs until the parent is switched on.
void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    updateHierarchyActive(parentActive);
}

// Recomputes the effective flag from the parent's and passes it down. The object's components are
// refreshed before its children, so OnEnable and OnDisable run from the top of the tree downwards.
// A pending destruction forces the flag to false whatever the parent says.
void GameObject::updateHierarchyActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyPending_;
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed) {
        // Work on the lists as they stand now: a hook may add components or children.
        auto comps = components_.size();
        // Two bounds: the count taken beforehand leaves out components a hook adds, which are
        // refreshed as they register, and the current size guards against the list having shrunk.
        for (std::size_t i = 0; i < comps && i < components_.size(); ++i) {
            Component* c = components_[i].get();
            // Stopped before refresh, which may call OnDisable. Delayed calls are left alone here,
            // as they go on while the object is inactive.
            if (!now) engine_->stopSequences(*c);
            engine_->refresh(*c);
        }
    }
    // A copy, since a hook may reparent a child and change children_ during the loop. Each child
    // is given activeInHierarchy_ as it stands by then.
    auto kids = children_;
    for (auto* ch : kids) ch->updateHierarchyActive(activeInHierarchy_);
}

// Moves the object under another parent, or to the top when parent is null. The same parent, or
// one inside this object's own subtree, leaves everything as it was. An object moved to the top
// keeps its persistent_ flag, and that flag picks the root list it joins.
void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so an object is also refused as its own parent.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    ++engine_->parentsVersion_;
    // Read while the old parent still applies; after the switch the same calls would answer for
    // the new parent.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 sc = transform_.lossyScale();
    auto detach = [&](std::vector<GameObject*>& list) {
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    };
    if (parent_) {
        detach(parent_->children_);
    } else {
        // A root is in one of the two lists; erasing from the other finds nothing and changes
        // nothing.
        detach(engine_->sceneRoots_);
        detach(engine_->persistentRoots_);
    }
    parent_ = parent;
    transform_.markWorldStale();
    if (parent_) {
        parent_->children_.push_back(this);
        // The subtree goes with it: kept across loads under a kept parent, and not otherwise.
        if (persistent_ != parent_->persistent_) markPersistent(parent_->persistent_);
    } else {
        (persistent_ ? engine_->persistentRoots_ : engine_->sceneRoots_).push_back(this);
    }
    if (keepWorldPose) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3::one();
        // Local scale is the old world scale divided by the parent's: world 2 under a parent of 4
        // gives 0.5. A parent axis squashed to nearly zero gives 0 instead of an infinite or NaN
        // scale.
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
        transform_.setLocalScale({safeDiv(sc.x, ps.x), safeDiv(sc.y, ps.y), safeDiv(sc.z, ps.z)});
    }
    transform_.touch();
    // Comes last, so that hooks run by this change see the new parent and the final pose.
    updateHierarchyActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Null past the end. Children waiting to be destroyed still count here, unlike in findChild.
GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

// Takes one name per round: "Arm/Hand" first finds Arm, then looks for Hand below it. The first
// match at each level is final, so with two children named Arm a Hand under the second is not
// found. An empty path gives null, and a trailing slash is ignored.
GameObject* GameObject::findChild(std::string_view nameOrPath) const {
    const GameObject* cur = this;
    while (!nameOrPath.empty()) {
        auto slash = nameOrPath.find('/');
        // Without a slash the position is npos, and substr then takes the whole rest as the last
        // name.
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

// Changes flags only. A caller marking a root must also move it between the engine's root lists,
// because siblingIndex and setParent choose the list by this flag.
void GameObject::markPersistent(bool persistent) {
    persistent_ = persistent;
    for (GameObject* ch : children_) ch->markPersistent(persistent);
}

// The position among the parent's children, or in the root list that persistent_ selects. An
// object missing from that list would yield the list's size.
std::size_t GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_
                               : (persistent_ ? engine_->persistentRoots_ : engine_->sceneRoots_);
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<std::size_t>(it - list.begin());
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

// Compares exact class names, so asking for a base class does not find a component of a derived
// one.
Component* GameObject::findComponent(std::string_view className) const {
    for (auto& c : components_)
        if (!c->destroyPending_ && className == c->className()) return c.get();
    return nullptr;
}

// The owner is set before registration, since registering may run Awake and OnEnable at once and
// both may ask for gameObject().
void GameObject::addComponentPtr(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine_->registerComponent(ref);
}

// ---------------------------------------------------------------- Component

Component::Component(const Component& other) : Lifetime(other), enabled_(other.enabled_) {}

// Without an owner only the flag is kept; addComponentPtr brings in the refresh later. On an
// inactive object the refresh finds nothing to change, so no enable or disable hook runs.
void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (owner_) engine().refresh(*this);
}

// Calls the named operation on this component after `delaySeconds`, then every `rateSeconds`
// (a negative rate: once only), for as long as the component lives.
void Component::scheduleOperation(std::string_view operation, float delaySeconds,
                                  float rateSeconds) {
    // Copied because the call fires later, when the caller's text behind the view may be gone.
    std::string op(operation);
    Ref<Component> self(this);
    Engine& e = engine();
    e.scheduleCall(
        *this, op,
        [self, op, &e] {
            // The operation is looked up by name when the call falls due, and a component
            // destroyed in the meantime makes it do nothing.
            if (Component* c = self.get()) e.registry().call(*c, op, Arg{}, e.log());
        },
        delaySeconds, rateSeconds);
}

void Component::Invoke(std::string_view operation, float delaySeconds) {
    scheduleOperation(operation, delaySeconds, -1);
}

// A negative rate would mean a single call to scheduleOperation, so it is raised to 0: a rate of
// -2 is passed on as 0.
void Component::InvokeRepeating(std::string_view operation, float delaySeconds, float rateSeconds) {
    scheduleOperation(operation, delaySeconds, rateSeconds < 0 ? 0 : rateSeconds);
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
// Goes to the engine without the registry, so the call need not be a registered operation. The
// rate of -1 makes it fire once.
void Component::InvokeAfter(float delaySeconds, std::function<void()> call) {
    engine().scheduleCall(*this, "", std::move(call), delaySeconds, -1);
}

void Component::StartSequence(Sequence sequence) {
    engine().startSequence(*this, std::move(sequence));
}
void Component::StopAllSequences() {
    engine().stopSequences(*this);
}

// ---------------------------------------------------------------- Engine: objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    // The engine owns each object through a unique_ptr, so the returned reference stays valid when
    // objects_ grows.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    // The scene being built while a build runs, otherwise the active one; a parent's scene
    // overrides both below.
    o.sceneIndex_ = building_ ? buildingScene_ : activeScene_;
    if (parent) {
        o.parent_ = parent;
        o.persistent_ = parent->persistent_;
        o.sceneIndex_ = parent->sceneIndex_;
        parent->children_.push_back(&o);
        // The new object's own flag is on, so its effective state is simply the parent's.
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        sceneRoots_.push_back(&o);
    }
    return o;
}

// Files the component in the per-frame lists its class has hooks for: bits 1 and 4 (Update and
// OnGUI) put it in updaters_ and guiUsers_ but not in fixedUpdaters_.
void Engine::registerComponent(Component& c) {
    components_.push_back(&c);
    const unsigned hooks = c.hooksOverridden();
    if (hooks & Component::kUpdateHook) updaters_.push_back(&c);
    if (hooks & Component::kFixedUpdateHook) fixedUpdaters_.push_back(&c);
    if (hooks & Component::kGuiHook) guiUsers_.push_back(&c);
    unstarted_.push_back(&c);
    // During a build the hooks wait; whoever set building_ has to refresh the components
    // afterwards, as instantiate does.
    if (!building_) refresh(c);
}

// Brings one component in line with its object's state and its own flags, calling Awake, OnEnable
// or OnDisable as needed. Calling it again without a change does nothing. Awake runs the first
// time the object is active, even for a disabled component; Start is only noted as due.
void Engine::refresh(Component& c) {
    Playing playing(*this);
    GameObject& o = c.gameObject();
    bool objectActive = o.activeInHierarchy_ && !o.destroyPending_;
    if (objectActive && !c.awoken_ && !c.destroyPending_) {
        // Set before the hook, so that a refresh caused from inside Awake does not run it a second
        // time.
        c.awoken_ = true;
        c.Awake();
    }
    // Worked out after Awake, which may have disabled this component or asked for its destruction.
    bool shouldLive = objectActive && c.enabled_ && c.awoken_ && !c.destroyPending_;
    if (shouldLive && !c.live_) {
        // The live state changes before the hook runs, so a nested refresh does not signal the
        // same change again.
        liveChanged(c, true);
        if (!c.started_) startsAwaited_ = true;
        c.OnEnable();
    } else if (!shouldLive && c.live_) {
        liveChanged(c, false);
        c.OnDisable();
    }
}

// Refreshes components without recomputing the active flags; updateHierarchyActive is the one that
// changes those. Like it, this goes parents first and works on the lists as they stood at the
// start.
void Engine::refreshSubtree(GameObject& root) {
    auto n = root.components_.size();
    for (std::size_t i = 0; i < n && i < root.components_.size(); ++i)
        refresh(*root.components_[i]);
    auto kids = root.children_;
    for (auto* ch : kids) refreshSubtree(*ch);
}

// Marks the object and its subtree and switches them off now; freeing them is left for later, as
// pendingDestroys_ tells the engine. A second request returns at once.
void Engine::destroy(GameObject& object) {
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    pendingDestroys_ = true;
    // updateHierarchyActive stops sequences only when the effective state changes, so an object
    // that was already inactive needs this.
    for (auto& c : object.components_) stopSequences(*c);
    // The pending flag has to be set by now; it keeps the object from becoming active again
    // through a later update from its parent.
    object.updateHierarchyActive(false);
    for (auto* ch : object.children_) destroy(*ch);
}

// The flag comes first: with it set, the closing refresh finds the component should not be live
// and runs OnDisable now if it was. Its delayed calls go too, as they would otherwise fire until
// it is freed.
void Engine::destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    pendingDestroys_ = true;
    stopSequences(component);
    cancelCalls(component, "", true);
    refresh(component);
}

// Copies a subtree with its components and wakes them only when all of it stands. The top object
// gets "(Clone)" added to its name; those below keep theirs.
GameObject& Engine::instantiate(const GameObject& original, GameObject* parent) {
    // Made before building_ is set, so a copy without a parent goes to the active scene unless a
    // build was already running.
    GameObject& copy = createObject(original.name_ + "(Clone)", parent);
    copy.tag_ = original.tag_;
    copy.activeSelf_ = original.activeSelf_;
    copy.activeInHierarchy_ = copy.activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
    copy.transform_.copyLocalPose(original.transform_);
    if (!parent) {
        // The local pose was relative to the original's parent. Without a parent the copy takes
        // the world position and rotation instead, so it appears where the original stands.
        copy.transform_.setPosition(original.transform_.position());
        copy.transform_.setRotation(original.transform_.rotation());
    }
    // Remembered so that a copy made during a build leaves the hooks to that build.
    bool wasBuilding = building_;
    building_ = true;  // hooks run once the whole copy exists
    std::vector<GameObject*> made;
    std::function<void(const GameObject&, GameObject&)> cloneInto = [&](const GameObject& from,
                                                                        GameObject& to) {
        made.push_back(&to);
        for (auto& c : from.components_) {
            if (c->destroyPending_) continue;
            // A class that cannot be copied returns null from clone, and the copy goes without
            // that component.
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
    // made lists parents before children, so parents wake first. Components that a hook adds
    // meanwhile have been refreshed already, and a second refresh changes nothing.
    if (!building_)
        for (auto* o : made)
            for (std::size_t i = 0; i < o->components_.size(); ++i) refresh(*o->components_[i]);
    return copy;
}

// Acts on the root of the object's tree, so the whole tree is kept and not just the object named.
void Engine::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (!root->persistent_) {
        sceneRoots_.erase(std::remove(sceneRoots_.begin(), sceneRoots_.end(), root),
                          sceneRoots_.end());
        persistentRoots_.push_back(root);
    }
    root->markPersistent(true);
}

// Searches depth first, one root after another. An object that is being destroyed, or inactive
// when activeOnly is set, hides its whole subtree from the search.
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

// Scene roots come first, so find prefers an object of the scene to a persistent one of the same
// name.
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

// Walks objects_ and not the hierarchy, so with several matches the answer may differ from the
// order find would use.
GameObject* Engine::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

// Keeps liveUnstarted_ equal to the number of live components whose Start is still due. Enabling a
// new one makes 0 into 1; disabling it before Start makes it 0 again, while one already started
// leaves the count alone.
void Engine::liveChanged(Component& c, bool live) {
    c.live_ = live;
    ++liveVersion_;
    if (!c.started_) live ? ++liveUnstarted_ : --liveUnstarted_;
}

// Call it once per component: a second call on a live one would lower the count again.
void Engine::markStarted(Component& c) {
    c.started_ = true;
    if (c.live_) --liveUnstarted_;
}

// Keys are compared by address, so a caller must pass the same pointer each time to reach its
// entry.
Engine::FoundComponent& Engine::foundComponent(const void* key) const {
    for (auto& f : foundComponents_)
        if (f.key == key) return f;
    // A version the engine has not reached yet: the first call looks.
    return foundComponents_.emplace_back(FoundComponent{key, liveVersion_ + 1, nullptr});
}

Component* Engine::findComponent(std::string_view className) const {
    for (auto* c : components_)
        if (c->isActiveAndEnabled() && className == c->className()) return c;
    return nullptr;
}

}  // namespace gw
