// Transforms: local and world position, rotation and scale, and the parent chain.
#include <cmath>

#include "platform/engine.h"
#include "platform/objects.h"

namespace gw {

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
}

void Transform::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    // The stored angles no longer describe this rotation, so later reads derive them from the
    // quaternion.
    eulerStored_ = false;
    touch();
}

Vec3 Transform::localEulerAngles() const {
    return eulerStored_ ? storedEuler_ : localRotation_.toEuler();
}

void Transform::setLocalEulerAngles(Vec3 degrees) {
    storedEuler_ = normalizeEuler(degrees);
    eulerStored_ = true;
    // Assigned directly, because setLocalRotation would clear the stored angles. They are kept
    // since a quaternion can turn back into a different but equal set of angles.
    localRotation_ = Quat::fromEuler(storedEuler_);
    touch();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
}

void Transform::markWorldStale() {
    if (worldStale_) return;  // its subtree is stale already
    worldStale_ = true;
    for (GameObject* child : owner_->children_) child->transform_.markWorldStale();
}

void Transform::recomputeWorld() const {
    if (GameObject* p = owner_->parent()) {
        const Transform& pt = p->transform();
        // The parent is refreshed first, so a fresh transform never has a stale parent. Otherwise
        // markWorldStale would stop early at that parent and leave this cache outdated.
        pt.refreshWorld();
        // A parent at x = 10 with scale 2 and no rotation puts local x = 1 at world x = 12.
        worldPosition_ =
            pt.worldPosition_ + pt.worldRotation_ * scale(pt.worldScale_, localPosition_);
        worldRotation_ = (pt.worldRotation_ * localRotation_).normalized();
        worldScale_ = scale(pt.worldScale_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    // The version moves on recomputing, not on writing: several writes between two reads count as
    // one change.
    worldVersion_ = ++owner_->engine_->poseEpoch_;
    worldStale_ = false;
}

Vec3 Transform::position() const {
    refreshWorld();
    return worldPosition_;
}

void Transform::setPosition(Vec3 world) {
    GameObject* p = owner_->parent();
    if (!p) {
        setLocalPosition(world);
        return;
    }
    const Transform& pt = p->transform();
    Vec3 s = pt.lossyScale();
    // Undoes recomputeWorld in reverse order: position, rotation, then scale. In the example
    // there, world x = 12 gives (12 - 10) / 2 = 1.
    Vec3 local = pt.rotation().inverse() * (world - pt.position());
    // A parent scale near 0 flattens that axis, so the local value becomes 0 instead of infinity.
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    setLocalPosition({safeDiv(local.x, s.x), safeDiv(local.y, s.y), safeDiv(local.z, s.z)});
}

Quat Transform::rotation() const {
    refreshWorld();
    return worldRotation_;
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
    // Without a parent, local and world angles are the same, and this way the angles come back as
    // stored.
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
    refreshWorld();
    return worldScale_;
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
    // Multiplying on the right turns about the object's own axes; on the left it would use the
    // parent's.
    setLocalRotation(localRotation_ * Quat::fromEuler(eulerDegrees));
}

void Transform::translate(Vec3 local) {
    // Scale is left out, so the distance is in world units.
    setPosition(position() + rotation() * local);
}

std::uint64_t Transform::worldVersion() const {
    // Without this refresh a pending move would not show in the version.
    refreshWorld();
    return worldVersion_;
}

}  // namespace gw
