// Position, rotation and scale of a scene object relative to its parent, with its world pose
// cached until it or a parent moves.
#pragma once

#include <cstdint>

#include "platform/math.h"

namespace gw {

class Engine;
class GameObject;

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

}  // namespace gw
