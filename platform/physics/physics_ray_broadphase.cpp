// The broadphase's ray walk over leaves gathered once for a region (see ray_broadphase.h).
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/internal/ray_broadphase.h"

namespace gw::bullet {

void RayBroadphase::paddedBounds(const btVector3& from, const btVector3& to, btScalar pad,
                                 btVector3& lo, btVector3& hi) {
    lo = from;
    lo.setMin(to);
    hi = from;
    hi.setMax(to);
    // Far from the origin a float's step grows: the pad grows with it.
    btScalar far = 0;
    for (int i = 0; i < 3; ++i) far = std::max({far, std::fabs(lo[i]), std::fabs(hi[i])});
    const btScalar p = pad + far * btScalar(1e-4);
    lo -= btVector3(p, p, p);
    hi += btVector3(p, p, p);
}

void RayBroadphase::beginRegion(const btVector3& lo, const btVector3& hi) {
    regionOpen_ = false;
    leaves_.clear();
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(lo[i]) || !std::isfinite(hi[i]) || !(lo[i] <= hi[i])) return;
    lo_ = lo;
    hi_ = hi;
    const btDbvtVolume region = btDbvtVolume::FromMM(lo, hi);
    gather(m_sets[0].m_root, region);
    gather(m_sets[1].m_root, region);
    regionOpen_ = true;
}

void RayBroadphase::endRegion() {
    regionOpen_ = false;
    leaves_.clear();
}

// The leaves meeting the region, in the order btDbvt::rayTestInternal reaches them: a stack
// that takes a node's first child, then its second, and so goes on with the second.
void RayBroadphase::gather(const btDbvtNode* root, const btDbvtVolume& region) {
    if (!root) return;
    stack_.clear();
    stack_.push_back(root);
    while (!stack_.empty()) {
        const btDbvtNode* node = stack_.back();
        stack_.pop_back();
        if (!Intersect(node->volume, region)) continue;
        if (node->isinternal()) {
            stack_.push_back(node->childs[0]);
            stack_.push_back(node->childs[1]);
        } else {
            leaves_.push_back(node);
        }
    }
}

bool RayBroadphase::holds(const btVector3& from, const btVector3& to) const {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(from[i]) || !std::isfinite(to[i])) return false;
    btVector3 lo, hi;
    paddedBounds(from, to, kRayPad, lo, hi);
    for (int i = 0; i < 3; ++i)
        if (lo[i] < lo_[i] || hi[i] > hi_[i]) return false;
    return true;
}

void RayBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                            btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                            const btVector3& aabbMax) {
    // The walk's test is monotone in a node's bounds (a node's bounds hold its children's), so
    // a leaf it passes has every node above it passed too: testing the gathered leaves alone
    // picks out exactly the leaves the walk reaches. A direction whose inverse is not finite
    // could break that; such a ray takes the walk.
    const btVector3& inv = callback.m_rayDirectionInverse;
    const bool finite = std::isfinite(inv[0]) && std::isfinite(inv[1]) && std::isfinite(inv[2]);
    if (!regionOpen_ || !finite || !holds(rayFrom, rayTo)) {
        btDbvtBroadphase::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
        return;
    }
    btVector3 bounds[2];
    for (const btDbvtNode* leaf : leaves_) {
        bounds[0] = leaf->volume.Mins() - aabbMax;
        bounds[1] = leaf->volume.Maxs() - aabbMin;
        btScalar tmin = 1.f;
        const btScalar lambdaMin = 0.f;
        if (btRayAabb2(rayFrom, inv, callback.m_signs, bounds, tmin, lambdaMin,
                       callback.m_lambda_max))
            callback.process(static_cast<const btDbvtProxy*>(leaf->data));
    }
}

}  // namespace gw::bullet
