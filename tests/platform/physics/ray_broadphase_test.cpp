// The broadphase's shared ray walk for a region must be invisible: on seeded scenes of boxes
// (some exactly on top of each other, so that hits tie), moved about until both of the
// broadphase's trees hold leaves, every ray meets the same objects in the same order, and so
// the same closest hit to the bit, with the region open as with it closed.
#include "platform/physics/internal/ray_broadphase.h"

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

using gw::bullet::RayBroadphase;

// What one ray saw: every object the walk handed over, in order, and the closest hit.
struct Seen {
    std::vector<const btCollisionObject*> order;
    bool hit = false;
    btScalar fraction = 1;
    const btCollisionObject* object = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
};

struct Recorder : btCollisionWorld::ClosestRayResultCallback {
    Recorder(const btVector3& from, const btVector3& to, Seen& seen)
        : ClosestRayResultCallback(from, to), seen_(seen) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        seen_.order.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    Seen& seen_;
};

bool sameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a[0], &b[0], 3 * sizeof(btScalar)) == 0;
}

class Scene {
public:
    explicit Scene(unsigned seed) : random_(seed) {
        std::uniform_real_distribution<float> across(-10, 10), up(0, 4), size(0.1f, 2.5f),
            turn(-3.1f, 3.1f);
        for (int i = 0; i < 60; ++i) {
            const btVector3 half(size(random_), size(random_) * 0.5f, size(random_));
            btTransform pose(btQuaternion(turn(random_), i % 3 ? 0.f : turn(random_) * 0.2f, 0),
                             btVector3(across(random_), up(random_), across(random_)));
            if (i % 4 == 0) pose.setRotation(btQuaternion::getIdentity());  // faces on the axes
            add(half, pose, i % 5 == 0);
            if (i % 6 == 0) add(half, pose, false);  // exactly on top: its hits tie
        }
        add(btVector3(15, 0.5f, 15),
            btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)), false);
        for (int i = 0; i < 12; ++i) world_.performDiscreteCollisionDetection();
    }

    // Moves the moving boxes a little; the broadphase updates, moves leaves between its trees
    // and rebalances them.
    void step() {
        std::uniform_real_distribution<float> nudge(-0.3f, 0.3f);
        for (btCollisionObject* o : moving_) {
            btTransform t = o->getWorldTransform();
            t.getOrigin() += btVector3(nudge(random_), nudge(random_) * 0.2f, nudge(random_));
            o->setWorldTransform(t);
        }
        world_.updateAabbs();
        world_.performDiscreteCollisionDetection();
    }

    Seen cast(const btVector3& from, const btVector3& to) {
        Seen seen;
        Recorder cb(from, to, seen);
        world_.rayTest(from, to, cb);
        seen.hit = cb.hasHit();
        seen.fraction = cb.m_closestHitFraction;
        seen.object = cb.m_collisionObject;
        if (seen.hit) {  // else they were never written
            seen.point = cb.m_hitPointWorld;
            seen.normal = cb.m_hitNormalWorld;
        }
        return seen;
    }

    RayBroadphase& broadphase() { return broadphase_; }
    std::mt19937& random() { return random_; }

private:
    void add(const btVector3& half, const btTransform& pose, bool moves) {
        shapes_.push_back(std::make_unique<btBoxShape>(half));
        objects_.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& o = *objects_.back();
        o.setCollisionShape(shapes_.back().get());
        o.setWorldTransform(pose);
        if (moves) {
            o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            o.setActivationState(DISABLE_DEACTIVATION);
            moving_.push_back(&o);
        } else {
            o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        }
        world_.addCollisionObject(&o);
    }

    std::mt19937 random_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    RayBroadphase broadphase_;
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<btCollisionObject*> moving_;
};

// A vehicle's wheel rays, more or less: a few short rays close together, mostly straight down.
std::vector<std::pair<btVector3, btVector3>> wheelRays(std::mt19937& random) {
    std::uniform_real_distribution<float> across(-9, 9), up(0.5f, 5), spread(-1.5f, 1.5f),
        tilt(-0.3f, 0.3f), length(0.3f, 2.5f);
    const btVector3 centre(across(random), up(random), across(random));
    std::vector<std::pair<btVector3, btVector3>> rays;
    for (int w = 0; w < 6; ++w) {
        const btVector3 from = centre + btVector3(spread(random), 0, spread(random));
        btVector3 down(0, -1, 0);
        if (w % 3) down = btVector3(tilt(random), -1, tilt(random)).normalized();
        rays.emplace_back(from, from + down * length(random));
    }
    return rays;
}

TEST(RayBroadphaseRegion, EveryRayMeetsTheSameObjectsInTheSameOrderAsTheFullWalk) {
    int hits = 0, ties = 0, shared = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        Scene scene(seed);
        for (int round = 0; round < 60; ++round) {
            scene.step();
            const auto rays = wheelRays(scene.random());
            std::vector<Seen> walked;
            for (const auto& [from, to] : rays) walked.push_back(scene.cast(from, to));
            // The region is built from all but the last ray: that one may lie outside it.
            btVector3 lo, hi;
            for (std::size_t i = 0; i + 1 < rays.size(); ++i) {
                btVector3 a, b;
                RayBroadphase::paddedBounds(rays[i].first, rays[i].second,
                                            RayBroadphase::kRegionPad, a, b);
                if (i == 0) {
                    lo = a;
                    hi = b;
                }
                lo.setMin(a);
                hi.setMax(b);
            }
            scene.broadphase().beginRegion(lo, hi);
            ASSERT_TRUE(scene.broadphase().inRegion());
            for (std::size_t i = 0; i < rays.size(); ++i) {
                SCOPED_TRACE(testing::Message()
                             << "seed " << seed << " round " << round << " ray " << i);
                const Seen s = scene.cast(rays[i].first, rays[i].second);
                const Seen& w = walked[i];
                ASSERT_EQ(s.order, w.order);
                ASSERT_EQ(s.hit, w.hit);
                ASSERT_EQ(s.object, w.object);
                ASSERT_EQ(std::memcmp(&s.fraction, &w.fraction, sizeof s.fraction), 0);
                ASSERT_TRUE(sameBits(s.point, w.point));
                ASSERT_TRUE(sameBits(s.normal, w.normal));
                hits += w.hit;
                shared += i + 1 < rays.size();
                for (std::size_t k = 1; k < w.order.size(); ++k)
                    ties += w.order[k]->getWorldTransform().getOrigin() ==
                            w.order[k - 1]->getWorldTransform().getOrigin();
            }
            scene.broadphase().endRegion();
        }
    }
    // The scenes must have put the walk to work: hits, and boxes met one on top of another.
    EXPECT_GT(hits, 0);
    EXPECT_GT(ties, 0);
    EXPECT_GT(shared, 0);
}

// A region that cannot hold a ray (not finite) stays closed, and rays take the full walk.
TEST(RayBroadphaseRegion, ARegionWithoutFiniteBoundsStaysClosed) {
    Scene scene(7);
    const btScalar inf = std::numeric_limits<btScalar>::infinity();
    scene.broadphase().beginRegion(btVector3(-inf, 0, 0), btVector3(1, 1, 1));
    EXPECT_FALSE(scene.broadphase().inRegion());
    scene.broadphase().beginRegion(btVector3(2, 0, 0), btVector3(1, 1, 1));
    EXPECT_FALSE(scene.broadphase().inRegion());
    const btVector3 from(0, 6, 0), to(0, -2, 0);
    const Seen s = scene.cast(from, to);
    EXPECT_TRUE(s.hit);
}

}  // namespace
