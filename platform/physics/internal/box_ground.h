// A box on the terrain's height field, met by a few plane tests instead of a convex-distance
// search against every triangle under it: the box's corners under the ground, the points where
// its edges cross a ridge of the ground, and the ground's corners inside the box.
// Only platform .cpp files include this header; the game never sees Bullet.
#pragma once

#include <vector>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>

class btPersistentManifold;

namespace gw::bullet {

// One contact of the box with the ground, in the ground's own space: the point on the ground,
// the normal out of the ground towards the box, and the distance along it (negative while the
// box is in the ground).
struct GroundContact {
    btVector3 point;
    btVector3 normal;
    btScalar distance;
};

// What the ground does across a triangle's edge: not looked at yet, bends down (the edge is a
// ridge: its points count), bends up (a hollow: the box's corners on either side hold it), or
// a ridge whose points the triangle on its other side gives.
enum class Fold : unsigned char { Unknown, Ridge, Hollow, Told };

// A triangle of the ground seen from above (x, z), with its upward unit normal, and what the
// ground does across each of its edges (edge e runs from corner e to corner e + 1).
struct Face {
    const btVector3* v = nullptr;
    btVector3 normal;
    btScalar area2 = 0;  // twice its signed area seen from above
    bool usable = false;
    Fold fold[3] = {Fold::Unknown, Fold::Unknown, Fold::Unknown};
    btVector3 foldNormal[3];  // for a ridge: between the two triangles' normals

    // Whether (x, z) lies on the triangle seen from above.
    bool covers(btScalar x, btScalar z) const {
        auto edge = [x, z](const btVector3& a, const btVector3& b) {
            return (b.x() - a.x()) * (z - a.z()) - (b.z() - a.z()) * (x - a.x());
        };
        const btScalar w0 = edge(v[1], v[2]) * area2, w1 = edge(v[2], v[0]) * area2,
                       w2 = edge(v[0], v[1]) * area2;
        return w0 >= 0 && w1 >= 0 && w2 >= 0;
    }
};

// What one query keeps between calls, so that a step allocates nothing.
struct GroundScratch {
    std::vector<btVector3> triangles;  // three corners each
    std::vector<Face> faces;           // one for each triangle
    std::vector<btVector3> seen;       // ground corners already tested
    std::vector<GroundContact> contacts;
};

// The contacts of a box (half extents; pose in the ground's space) with the ground's triangles
// under its bounds, each closer than `reach`, in `scratch.contacts`:
// - each corner of the box under a triangle, along that triangle's normal;
// - each point where an edge of the box crosses, seen from above, a fold of the ground that
//   bends down on both sides (a ridge, a rim, the edge of the map), along the fold's normal;
// - each corner of the ground in the box or just under it, along the ground's normal there (so
//   flat ground only ever pushes up, and a box slides over the cells' seams without catching).
// On flat or hollow ground the box's corners carry it; the other two catch ground that rises
// into the box between them.
void boxGroundContacts(const btVector3& half, const btTransform& box, const btConcaveShape& ground,
                       btScalar reach, GroundScratch& scratch);

// The pair of a box (a body's part, or a collider of its own) and the terrain's height field.
class BoxGroundAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    BoxGroundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                       const btCollisionObjectWrapper* box, const btCollisionObjectWrapper* ground);
    ~BoxGroundAlgorithm() override;
    BoxGroundAlgorithm(const BoxGroundAlgorithm&) = delete;
    BoxGroundAlgorithm& operator=(const BoxGroundAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* box,
                          const btCollisionObjectWrapper* ground, const btDispatcherInfo& info,
                          btManifoldResult* out) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
    btPersistentManifold* manifold_ = nullptr;
    GroundScratch scratch_;
};

// Makes a BoxGroundAlgorithm for a box whose shape carries `mark` as its user index (asked for
// by its collider), and the stock algorithm for every other box.
class BoxGroundCreateFunc final : public btCollisionAlgorithmCreateFunc {
public:
    BoxGroundCreateFunc(btCollisionAlgorithmCreateFunc* stock, int mark)
        : stock_(stock), mark_(mark) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* box,
                                                   const btCollisionObjectWrapper* ground) override;

private:
    btCollisionAlgorithmCreateFunc* stock_;
    int mark_;
};

}  // namespace gw::bullet
