// The terrain's Bullet height field: the stock one, but a query for a box that lies wholly above
// every grid point under it returns without walking the grid.
// Only platform .cpp files include this header; the game never sees Bullet.
#pragma once

#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace gw::bullet {

class SiteHeightfield final : public btHeightfieldTerrainShape {
public:
    // Heights are floats from 0 to 1 in a width x width grid, as the terrain keeps them.
    SiteHeightfield(int width, const float* heights);

    // The stock walk reads every grid point under the box and hands over only the triangles
    // that reach into the box's height range; for a box above them all it hands over none, so
    // that case returns at once (the machines, their zones and the props stand over the ground
    // most of the time, yet the site's box holds them all: each is asked about every step).
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;

    // True when every grid point the stock walk reads for the box (in the shape's own space)
    // lies below the box's bottom: then every triangle there lies below it too.
    bool wholeAbove(const btVector3& aabbMin, const btVector3& aabbMax) const;

    // The triangles the stock walk hands over for the box that reach into it (their bounds meet
    // the box's), in the walk's order, three corners each, appended to `out`. The cells the walk
    // reads beside the box hold none of them, so only the cells under the box are made.
    void trianglesIn(const btVector3& aabbMin, const btVector3& aabbMax,
                     std::vector<btVector3>& out) const;

private:
    struct GridRange {
        int startX, endX, startJ, endJ;  // the points the stock walk reads, ends included
    };
    GridRange gridRange(const btVector3& aabbMin, const btVector3& aabbMax) const;
    // Whether every point of the range lies below `bottom`.
    bool wholeAbove(const GridRange& range, btScalar bottom) const;
};

}  // namespace gw::bullet
