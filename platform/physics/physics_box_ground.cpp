// A box on the terrain's height field: its contacts by plane tests, and the Bullet algorithm
// that hands them to the pair's manifold.
#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <utility>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include "platform/physics/internal/box_ground.h"
#include "platform/physics/internal/site_heightfield.h"

namespace gw::bullet {

namespace {

// The triangles the ground hands over that reach into the bounds.
class Gather final : public btTriangleCallback {
public:
    Gather(std::vector<btVector3>& out, const btVector3& lo, const btVector3& hi)
        : out_(out), lo_(lo), hi_(hi) {}
    void processTriangle(btVector3* t, int, int) override {
        if (!TestTriangleAgainstAabb2(t, lo_, hi_)) return;
        out_.insert(out_.end(), t, t + 3);
    }

private:
    std::vector<btVector3>& out_;
    const btVector3 lo_, hi_;
};

bool same(const btVector3& a, const btVector3& b) {
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

bool makeFace(const btVector3* v, Face& f) {
    btVector3 n = (v[1] - v[0]).cross(v[2] - v[0]);
    const btScalar len = n.length();
    f.v = v;
    f.area2 = (v[1].x() - v[0].x()) * (v[2].z() - v[0].z()) -
              (v[1].z() - v[0].z()) * (v[2].x() - v[0].x());
    f.fold[0] = f.fold[1] = f.fold[2] = Fold::Unknown;
    if (len <= SIMD_EPSILON || std::fabs(f.area2) <= SIMD_EPSILON) return false;
    n /= len;
    f.normal = n.y() < 0 ? -n : n;
    return true;
}

// Finds what the ground does across edge e of faces[i]: the triangle on the other side (if the
// ground handed it over) bends down (a ridge) or up (a hollow). An edge with nothing handed over
// beyond it counts as a ridge along this triangle's normal. The other triangle is told the same,
// so each ridge gives its points once.
void findFold(std::vector<Face>& faces, std::size_t i, int e) {
    Face& f = faces[i];
    const btVector3& a = f.v[e];
    const btVector3& b = f.v[(e + 1) % 3];
    f.fold[e] = Fold::Ridge;
    f.foldNormal[e] = f.normal;
    for (std::size_t k = 0; k < faces.size(); ++k) {
        Face& g = faces[k];
        if (k == i || !g.usable) continue;
        for (int m = 0; m < 3; ++m) {
            const btVector3& c = g.v[m];
            const btVector3& d = g.v[(m + 1) % 3];
            if (!((same(c, a) && same(d, b)) || (same(c, b) && same(d, a)))) continue;
            const btVector3& far = g.v[(m + 2) % 3];
            if ((far - a).dot(f.normal) >= -SIMD_EPSILON) {
                f.fold[e] = g.fold[m] = Fold::Hollow;
            } else {
                f.foldNormal[e] = (f.normal + g.normal).normalized();
                g.fold[m] = Fold::Told;
            }
            return;
        }
    }
}

// An edge of the box that may reach the ground, with its bounds seen from above.
struct BoxEdge {
    btVector3 p0, p1;
    btScalar minX, maxX, minZ, maxZ;
};

// Where the box edge and the segment a-b cross seen from above: the fractions along each.
bool crossAbove(const BoxEdge& e, const btVector3& a, const btVector3& b, btScalar& t,
                btScalar& s) {
    if (std::max(a.x(), b.x()) < e.minX || std::min(a.x(), b.x()) > e.maxX ||
        std::max(a.z(), b.z()) < e.minZ || std::min(a.z(), b.z()) > e.maxZ)
        return false;
    const btScalar dx = e.p1.x() - e.p0.x(), dz = e.p1.z() - e.p0.z();
    const btScalar ex = b.x() - a.x(), ez = b.z() - a.z();
    btScalar den = dx * ez - dz * ex;
    btScalar fx = a.x() - e.p0.x(), fz = a.z() - e.p0.z();
    if (std::fabs(den) <= SIMD_EPSILON) return false;  // parallel seen from above
    btScalar tn = fx * ez - fz * ex, sn = fx * dz - fz * dx;
    if (den < 0) {
        den = -den;
        tn = -tn;
        sn = -sn;
    }
    if (tn < 0 || tn > den || sn < 0 || sn > den) return false;
    t = tn / den;
    s = sn / den;
    return true;
}

}  // namespace

void boxGroundContacts(const btVector3& half, const btTransform& box, const btConcaveShape& ground,
                       btScalar reach, GroundScratch& scratch) {
    scratch.contacts.clear();
    scratch.triangles.clear();
    scratch.seen.clear();

    btVector3 corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] = box(btVector3(i & 1 ? half.x() : -half.x(), i & 2 ? half.y() : -half.y(),
                                  i & 4 ? half.z() : -half.z()));
    btVector3 lo = corner[0], hi = corner[0];
    for (const btVector3& c : corner) {
        lo.setMin(c);
        hi.setMax(c);
    }
    const btVector3 grow(reach, reach, reach);
    lo -= grow;
    hi += grow;
    if (const auto* site = dynamic_cast<const SiteHeightfield*>(&ground)) {
        site->trianglesIn(lo, hi, scratch.triangles);
    } else {
        Gather gather(scratch.triangles, lo, hi);
        ground.processAllTriangles(&gather, lo, hi);
    }
    const std::vector<btVector3>& tris = scratch.triangles;
    const std::size_t count = tris.size() / 3;
    if (count == 0) return;

    std::vector<Face>& faces = scratch.faces;
    faces.resize(count);
    btScalar top = tris[0].y();
    for (std::size_t i = 0; i < count; ++i) {
        faces[i].usable = makeFace(&tris[3 * i], faces[i]);
        for (int k = 0; k < 3; ++k) top = std::max(top, tris[3 * i + k].y());
    }
    auto add = [&scratch](const btVector3& point, const btVector3& normal, btScalar distance) {
        scratch.contacts.push_back({point, normal, distance});
    };

    // The edges that may reach the ground; an upright edge meets it at its corner.
    BoxEdge edges[12];
    int edgeCount = 0;
    for (int c0 = 0; c0 < 8; ++c0) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (c0 & bit) continue;
            const btVector3& p0 = corner[c0];
            const btVector3& p1 = corner[c0 | bit];
            if (std::min(p0.y(), p1.y()) > top + reach) continue;
            if (std::fabs(p1.x() - p0.x()) + std::fabs(p1.z() - p0.z()) <= SIMD_EPSILON) continue;
            edges[edgeCount++] = {p0,
                                  p1,
                                  std::min(p0.x(), p1.x()),
                                  std::max(p0.x(), p1.x()),
                                  std::min(p0.z(), p1.z()),
                                  std::max(p0.z(), p1.z())};
        }
    }

    // The corners low enough to reach the ground; a corner on a shared edge is told once.
    unsigned cornersLeft = 0;
    for (int c = 0; c < 8; ++c)
        if (corner[c].y() <= top + reach) cornersLeft |= 1u << c;
    // Where the edges reach seen from above: a ground edge beyond it crosses none of them.
    btScalar edgesMinX = BT_LARGE_FLOAT, edgesMaxX = -BT_LARGE_FLOAT;
    btScalar edgesMinZ = BT_LARGE_FLOAT, edgesMaxZ = -BT_LARGE_FLOAT;
    for (int n = 0; n < edgeCount; ++n) {
        edgesMinX = std::min(edgesMinX, edges[n].minX);
        edgesMaxX = std::max(edgesMaxX, edges[n].maxX);
        edgesMinZ = std::min(edgesMinZ, edges[n].minZ);
        edgesMaxZ = std::max(edgesMaxZ, edges[n].maxZ);
    }
    const btMatrix3x3& axes = box.getBasis();
    for (std::size_t i = 0; i < count; ++i) {
        Face& f = faces[i];
        if (!f.usable) continue;

        // The box's corners over this triangle.
        for (unsigned left = cornersLeft; left != 0; left &= left - 1) {
            const int c = std::countr_zero(left);
            if (!f.covers(corner[c].x(), corner[c].z())) continue;
            const btScalar d = (corner[c] - f.v[0]).dot(f.normal);
            if (d >= reach) continue;
            cornersLeft &= ~(1u << c);
            add(corner[c] - f.normal * d, f.normal, d);
        }

        // The box's edges across this triangle's edges where the ground folds down (a ridge).
        // An edge found hollow, or whose ridge another triangle gives, adds nothing.
        auto givesNothing = [](Fold fold) { return fold == Fold::Hollow || fold == Fold::Told; };
        for (int e = 0; e < 3; ++e) {
            if (givesNothing(f.fold[e])) continue;
            const btVector3& a = f.v[e];
            const btVector3& b = f.v[(e + 1) % 3];
            if (std::max(a.x(), b.x()) < edgesMinX || std::min(a.x(), b.x()) > edgesMaxX ||
                std::max(a.z(), b.z()) < edgesMinZ || std::min(a.z(), b.z()) > edgesMaxZ)
                continue;
            for (int n = 0; n < edgeCount; ++n) {
                const BoxEdge& be = edges[n];
                btScalar t = 0, s = 0;
                if (!crossAbove(be, a, b, t, s)) continue;
                const btVector3 p = be.p0.lerp(be.p1, t);
                const btVector3 q = a.lerp(b, s);
                if ((p - q).dot(f.normal) >= reach) continue;
                if (f.fold[e] == Fold::Unknown) findFold(faces, i, e);
                if (givesNothing(f.fold[e])) break;
                const btVector3& normal = f.foldNormal[e];
                const btScalar d = (p - q).dot(normal);
                if (d < reach) add(q, normal, d);
            }
        }

        // The ground's corners in the box or just under it. The ground pushes out along its
        // own normal there (the mean of its triangles'), so flat ground only ever pushes up.
        for (int k = 0; k < 3; ++k) {
            // A corner out of the box is out of it each time it comes; one in it is told once.
            const btVector3& v = f.v[k];
            const btVector3 local = box.invXform(v);
            if (std::fabs(local.x()) > half.x() + reach ||
                std::fabs(local.y()) > half.y() + reach || std::fabs(local.z()) > half.z() + reach)
                continue;
            if (std::any_of(scratch.seen.begin(), scratch.seen.end(),
                            [&v](const btVector3& w) { return same(v, w); }))
                continue;
            scratch.seen.push_back(v);
            btVector3 normal(0, 0, 0);
            for (const Face& g : faces)
                if (g.usable && (same(g.v[0], v) || same(g.v[1], v) || same(g.v[2], v)))
                    normal += g.normal;
            normal.normalize();
            // The line from the corner along the normal runs through the box from `enter` to
            // `leave`: the box must move out by -enter while the corner is in it.
            const btVector3 dir = axes.transpose() * normal;
            btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
            for (int j = 0; j < 3 && enter <= leave; ++j) {
                if (std::fabs(dir[j]) <= SIMD_EPSILON) {
                    if (std::fabs(local[j]) > half[j]) enter = BT_LARGE_FLOAT;
                    continue;
                }
                btScalar s0 = (-half[j] - local[j]) / dir[j], s1 = (half[j] - local[j]) / dir[j];
                if (s0 > s1) std::swap(s0, s1);
                enter = std::max(enter, s0);
                leave = std::min(leave, s1);
            }
            if (enter > leave || leave < 0 || enter >= reach) continue;
            add(v, normal, enter);
        }
    }
}

BoxGroundAlgorithm::BoxGroundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                       const btCollisionObjectWrapper* box,
                                       const btCollisionObjectWrapper* ground)
    : btActivatingCollisionAlgorithm(ci, box, ground),
      manifold_(
          m_dispatcher->getNewManifold(box->getCollisionObject(), ground->getCollisionObject())) {}

BoxGroundAlgorithm::~BoxGroundAlgorithm() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void BoxGroundAlgorithm::processCollision(const btCollisionObjectWrapper* box,
                                          const btCollisionObjectWrapper* ground,
                                          const btDispatcherInfo&, btManifoldResult* out) {
    const auto* boxShape = static_cast<const btBoxShape*>(box->getCollisionShape());
    const auto* groundShape = static_cast<const btConcaveShape*>(ground->getCollisionShape());
    const btTransform& groundWorld = ground->getWorldTransform();
    out->setPersistentManifold(manifold_);
    manifold_->setBodies(box->getCollisionObject(), ground->getCollisionObject());
    // The ground's side of each point names no triangle.
    if (out->getBody0Internal() == ground->getCollisionObject())
        out->setShapeIdentifiersA(-1, -1);
    else
        out->setShapeIdentifiersB(-1, -1);
    boxGroundContacts(boxShape->getHalfExtentsWithMargin(),
                      groundWorld.inverseTimes(box->getWorldTransform()), *groundShape,
                      manifold_->getContactBreakingThreshold(), scratch_);
    for (const GroundContact& c : scratch_.contacts)
        out->addContactPoint(groundWorld.getBasis() * c.normal, groundWorld * c.point, c.distance);
    out->refreshContactPoints();
}

void BoxGroundAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* BoxGroundCreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* box,
    const btCollisionObjectWrapper* ground) {
    if (box->getCollisionShape()->getUserIndex() != mark_)
        return stock_->CreateCollisionAlgorithm(ci, box, ground);
    // The dispatcher's pool holds algorithms up to the size of the largest stock one.
    static_assert(sizeof(BoxGroundAlgorithm) <= sizeof(btConvexConcaveCollisionAlgorithm));
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxGroundAlgorithm));
    return new (mem) BoxGroundAlgorithm(ci, box, ground);
}

}  // namespace gw::bullet
