// Transforms: local and world position, rotation and scale, and the parent chain.
#include <cmath>

#include "platform/engine.h"

namespace gw {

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

}  // namespace gw
