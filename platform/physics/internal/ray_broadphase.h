// The world's broadphase, with one addition: many short rays in one small region (a vehicle's
// wheel rays in one step) can share a single walk of its trees. The leaves whose bounds meet the
// region are gathered once, in the order the broadphase's own ray walk visits leaves; each ray
// inside the region then tests just those leaves, with the walk's own test, and hands the ones
// it meets to the ray callback in that order. Every ray sees the same objects in the same order
// as without the gathering, so hits, ties between equal hits and every number stay the same.
// Only platform .cpp files (and their tests) include this header; the game never sees Bullet.
#pragma once

#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace gw::bullet {

class RayBroadphase final : public btDbvtBroadphase {
public:
    // Rays that lie inside [lo, hi] may use the leaves gathered now, until endRegion (or the
    // next beginRegion). Nothing may move, join or leave the broadphase in between.
    void beginRegion(const btVector3& lo, const btVector3& hi);
    void endRegion();
    bool inRegion() const { return regionOpen_; }

    void rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                 btBroadphaseRayCallback& callback, const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;

    // The box a segment's rays may come from, padded well beyond any rounding of the walk's
    // test: a region built from such boxes holds the same segment again.
    static void paddedBounds(const btVector3& from, const btVector3& to, btScalar pad,
                             btVector3& lo, btVector3& hi);
    static constexpr btScalar kRayPad = 0.05f;    // metres, for a ray checked against a region
    static constexpr btScalar kRegionPad = 0.1f;  // metres, for the rays a region is built from

private:
    void gather(const btDbvtNode* root, const btDbvtVolume& region);
    bool holds(const btVector3& from, const btVector3& to) const;

    bool regionOpen_ = false;
    btVector3 lo_, hi_;
    std::vector<const btDbvtNode*> leaves_;  // in walk order: the moving set's, then the still
    std::vector<const btDbvtNode*> stack_;
};

}  // namespace gw::bullet
