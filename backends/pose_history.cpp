// Records body poses after each physics step and blends the last two for drawing.
#include "backends/pose_history.h"

#include "platform/physics/physics.h"

namespace gw {

// The engine is handed this object's address, so the engine must outlive it: the destructor calls
// back to take it out.
PoseHistory::PoseHistory(Engine& engine) : engine_(engine) {
    engine_.addModule(this);
}

PoseHistory::~PoseHistory() {
    engine_.removeModule(this);
}

void PoseHistory::fixedStep(float) {
    // The records are built afresh each step, so a body that is gone or inactive drops out, and
    // starts anew if it returns.
    std::unordered_map<const GameObject*, Record> next;
    for (Component* c : engine_.allComponents()) {
        auto* body = dynamic_cast<Rigidbody*>(c);
        if (!body || !body->isActiveAndEnabled()) continue;
        GameObject& o = body->gameObject();
        const Transform& t = o.transform();
        const Pose now{t.position(), t.rotation()};
        Record r;
        auto old = poses_.find(&o);
        // An empty reference means the old object died and another now has its address, so its
        // poses are not carried over.
        if (old != poses_.end() && old->second.object) r = old->second;
        r.object = &o;
        r.previous = r.steps > 0 ? r.current : now;
        r.current = now;
        r.steps = r.steps < 2 ? r.steps + 1 : 2;
        r.version = t.worldVersion();
        next.emplace(&o, r);
    }
    poses_ = std::move(next);
}

void PoseHistory::frameDone() {
    for (auto& entry : poses_) {
        Record& r = entry.second;
        const GameObject* o = r.object.get();
        // The next step then takes its own pose as the previous one too, and blending resumes
        // after the step following it.
        if (!o || r.version != o->transform().worldVersion()) r.steps = 0;
    }
}

Pose PoseHistory::displayPose(const GameObject& object, float alpha) const {
    const Transform& t = object.transform();
    auto it = poses_.find(&object);
    if (it == poses_.end() || !it->second.object || it->second.steps < 2 ||
        it->second.version != t.worldVersion())
        return {t.position(), t.rotation()};
    // With x at 1 and then 3, an alpha of 0.25 draws the body at 1.5.
    const Record& r = it->second;
    return {lerp(r.previous.position, r.current.position, alpha),
            slerp(r.previous.rotation, r.current.rotation, alpha)};
}

}  // namespace gw
