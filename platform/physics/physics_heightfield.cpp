// The terrain's height field shape: the stock walk, skipped for boxes above the ground, and the
// triangles under a box without walking the cells beside it.
#include <algorithm>

#include <LinearMath/btAabbUtil2.h>

#include "platform/physics/internal/site_heightfield.h"

namespace gw::bullet {

SiteHeightfield::SiteHeightfield(int width, const float* heights)
    : btHeightfieldTerrainShape(width, width, heights, 0.f, 1.f, 1, true) {}

void SiteHeightfield::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                          const btVector3& aabbMax) const {
    if (wholeAbove(aabbMin, aabbMax)) return;
    btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
}

SiteHeightfield::GridRange SiteHeightfield::gridRange(const btVector3& aabbMin,
                                                      const btVector3& aabbMax) const {
    // The grid range exactly as the stock walk finds it: the box in unscaled grid units,
    // quantized, widened by one point each way, clamped to the grid.
    const btVector3 inverse(1.f / m_localScaling[0], 1.f / m_localScaling[1],
                            1.f / m_localScaling[2]);
    const btVector3 localMin = aabbMin * inverse + m_localOrigin;
    const btVector3 localMax = aabbMax * inverse + m_localOrigin;
    int qMin[3];
    int qMax[3];
    quantizeWithClamp(qMin, localMin, 0);
    quantizeWithClamp(qMax, localMax, 1);
    return {std::max(0, qMin[0] - 1), std::min(m_heightStickWidth - 1, qMax[0] + 1),
            std::max(0, qMin[2] - 1), std::min(m_heightStickLength - 1, qMax[2] + 1)};
}

bool SiteHeightfield::wholeAbove(const btVector3& aabbMin, const btVector3& aabbMax) const {
    return wholeAbove(gridRange(aabbMin, aabbMax), aabbMin.getY());
}

bool SiteHeightfield::wholeAbove(const GridRange& range, btScalar bottom) const {
    const auto [startX, endX, startJ, endJ] = range;
    if (startX >= endX || startJ >= endJ) return false;  // no triangle: the stock walk decides
    float top = m_heightfieldDataFloat[startJ * m_heightStickWidth + startX];
    for (int j = startJ; j <= endJ; ++j) {
        const float* row = m_heightfieldDataFloat + j * m_heightStickWidth;
        for (int x = startX; x <= endX; ++x) top = std::max(top, row[x]);
    }
    // A vertex's height as the stock shape makes it; rounding keeps the order of heights, so
    // this is the highest vertex the walk would make.
    const btScalar highest = (top - m_localOrigin.getY()) * m_localScaling.getY();
    return highest < bottom;
}

void SiteHeightfield::trianglesIn(const btVector3& aabbMin, const btVector3& aabbMax,
                                  std::vector<btVector3>& out) const {
    const GridRange range = gridRange(aabbMin, aabbMax);
    const int startX = range.startX, endX = range.endX, startJ = range.startJ, endJ = range.endJ;
    if (startX >= endX || startJ >= endJ || wholeAbove(range, aabbMin.getY())) return;
    // A cell's triangles lie within its grid lines; a point's x depends on its column alone and
    // its z on its row, so the lines come from the points the walk would make.
    auto lineX = [this, startJ](int x) {
        btVector3 v;
        getVertex(x, startJ, v);
        return v.x();
    };
    auto lineZ = [this, startX](int j) {
        btVector3 v;
        getVertex(startX, j, v);
        return v.z();
    };
    int fromX = startX, toX = endX;  // the cells [fromX, toX) whose columns meet the box
    int fromJ = startJ, toJ = endJ;
    if (m_localScaling.x() > 0 && m_localScaling.z() > 0) {  // the lines rise with the index
        while (fromX < toX && lineX(fromX + 1) < aabbMin.x()) ++fromX;
        while (toX > fromX && lineX(toX - 1) > aabbMax.x()) --toX;
        while (fromJ < toJ && lineZ(fromJ + 1) < aabbMin.z()) ++fromJ;
        while (toJ > fromJ && lineZ(toJ - 1) > aabbMax.z()) --toJ;
    }

    const int first = m_flipTriangleWinding ? 2 : 0, last = 2 - first;
    auto hand = [&](const btVector3& a, const btVector3& b, const btVector3& c) {
        btVector3 t[3];
        t[first] = a;
        t[1] = b;
        t[last] = c;
        if (TestTriangleAgainstAabb2(t, aabbMin, aabbMax)) out.insert(out.end(), t, t + 3);
    };
    for (int j = fromJ; j < toJ; ++j) {
        for (int x = fromX; x < toX; ++x) {
            btVector3 p00, p01, p11, p10;  // (x, j), (x, j + 1), (x + 1, j + 1), (x + 1, j)
            getVertex(x, j, p00);
            getVertex(x, j + 1, p01);
            getVertex(x + 1, j + 1, p11);
            getVertex(x + 1, j, p10);
            if (m_flipQuadEdges || (m_useDiamondSubdivision && !((j + x) & 1)) ||
                (m_useZigzagSubdivision && !(j & 1))) {
                hand(p00, p01, p11);
                hand(p00, p11, p10);
            } else {
                hand(p00, p01, p10);
                hand(p10, p01, p11);
            }
        }
    }
}

}  // namespace gw::bullet
