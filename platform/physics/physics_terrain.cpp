// Physics: how the terrain meets the world: height edits that wake what rests on them, and
// trigger boxes against the ground.
#include <algorithm>

#include "platform/physics/internal/physics_world_state.h"

namespace gw {

using bullet::fromBt;
using bullet::toBt;

namespace {

// Finds what overlaps a box of the world, as the broadphase sees it.
template <class Visit>
struct BoundsQuery : btBroadphaseAabbCallback {
    BoundsQuery(const btVector3& low, const btVector3& high, Visit v)
        : lo(low), hi(high), visit(std::move(v)) {}
    btVector3 lo, hi;
    Visit visit;
    bool process(const btBroadphaseProxy* proxy) override {
        // The tree's leaves are padded; the proxy keeps the bounds themselves.
        if (TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, lo, hi))
            visit(*static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// A pair's manifold keeps its contact points from step to step, and as the terrain never

}  // namespace

void ColliderState::HeightEdits::heightsEdited(const DirtyRect& edited) {
    for (DirtyRect& r : cells)
        if (edited.x <= r.x + r.width && r.x <= edited.x + edited.width &&
            edited.y <= r.y + r.height && r.y <= edited.y + edited.height) {
            r.add(edited.x, edited.y, edited.width, edited.height);
            return;
        }
    if (cells.size() < kKept)
        cells.push_back(edited);
    else
        cells.back().add(edited.x, edited.y, edited.width, edited.height);
}

// A pair's manifold keeps its contact points from step to step, and as the terrain never
// moves, points on ground an edit has since lowered keep holding up what rested there (and a
// sleeping body never looks again). So the pairs of the terrain with the bodies over the
// edited cells start afresh and those bodies wake: they fall onto the new surface, or are
// pushed out of ground raised into them. The cost is that of the block's neighbourhood.
void PhysicsWorldState::settleOnEdits(ColliderState& s) {
    std::vector<DirtyRect> edits;
    edits.swap(s.heightEdits.cells);
    btBroadphaseProxy* ground = s.object ? s.object->getBroadphaseHandle() : nullptr;
    if (!ground || !s.terrainData) return;
    const int r = s.terrainData->heightmapResolution();
    const Vec3 size = s.terrainData->size();
    const btVector3 corner = s.object->getWorldTransform().getOrigin() - toBt(size * 0.5f);
    const btScalar cellX = size.x / static_cast<float>(r - 1);
    const btScalar cellZ = size.z / static_cast<float>(r - 1);
    btOverlappingPairCache& pairs = *world.getPairCache();
    btManifoldArray manifolds;
    auto restart = [&](btCollisionObject& o) {
        if (&o == s.object.get() || o.isStaticObject()) return;
        btBroadphaseProxy* other = o.getBroadphaseHandle();
        if (btBroadphasePair* pair = other ? pairs.findPair(ground, other) : nullptr;
            pair && pair->m_algorithm) {
            manifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        if (!o.isStaticOrKinematicObject()) o.activate(true);
    };
    for (const DirtyRect& e : edits) {
        // A sample carries the triangles of the cells on either side of it.
        const int c0 = std::max(0, e.x - 1), c1 = std::min(r - 1, e.x + e.width);
        const int r0 = std::max(0, e.y - 1), r1 = std::min(r - 1, e.y + e.height);
        const btVector3 lo(corner.x() + c0 * cellX, ground->m_aabbMin.y(), corner.z() + r0 * cellZ);
        const btVector3 hi(corner.x() + c1 * cellX, ground->m_aabbMax.y(), corner.z() + r1 * cellZ);
        BoundsQuery query(lo, hi, restart);
        broadphase.aabbTest(lo, hi, query);
    }
}

// Whether a box that meets none of the terrain's triangles lies wholly under its surface:
// then its centre is under the surface too.
bool PhysicsWorldState::underSurface(const btCollisionObject& box, const ColliderState& ground) {
    const Vec3 size = ground.terrainData->size();
    const Vec3 corner = fromBt(ground.object->getWorldTransform().getOrigin()) - size * 0.5f;
    const Vec3 p = fromBt(box.getWorldTransform().getOrigin()) - corner;
    if (!(p.x >= 0 && p.x <= size.x && p.z >= 0 && p.z <= size.z)) return false;
    return p.y < ground.terrainData->interpolatedHeight(p.x, p.z);
}

// A trigger box against the terrain. The terrain is solid below its surface, but Bullet
// meets the box with the surface's triangles only, and the pair's manifold keeps the points
// it found earlier: refreshed along the normal of a triangle the box has since left, or
// over ground dug away since, a point's depth can stay negative for as long as the box
// stays within the terrain's bounds. So only this step's points count (the manifold is
// emptied for the next step; a trigger pair has no solver to feed), and a box under the
// surface that meets no triangle counts by where its centre is.
void PhysicsWorldState::collectTerrainTrigger(std::map<PairKey, PairInfo>& triggers,
                                              btPersistentManifold& m, const ColliderState& c0,
                                              const ColliderState& c1) {
    const ColliderState& ground = c0.isTerrain ? c0 : c1;
    const ColliderState& box = c0.isTerrain ? c1 : c0;
    bool overlap = false;
    for (int p = 0; p < m.getNumContacts() && !overlap; ++p) {
        const btManifoldPoint& pt = m.getContactPoint(p);
        if (pt.getDistance() >= 0) continue;
        overlap = true;
        record(triggers, c0, c1, pt.getPositionWorldOnA(), pt.getPositionWorldOnB(),
               pt.m_normalWorldOnB);
    }
    m.clearManifold();
    if (overlap || !ground.terrainData || !underSurface(*box.object, ground)) return;
    const btVector3 centre = box.object->getWorldTransform().getOrigin();
    const btVector3 up(0, 1, 0);
    record(triggers, c0, c1, centre, centre, &box == &c0 ? up : -up);
}

}  // namespace gw
