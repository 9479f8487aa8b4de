// The terrain's height field shape: the stock walk, skipped for boxes above the ground.
#include <algorithm>

#include "platform/internal/site_heightfield.h"

namespace gw::bullet {

SiteHeightfield::SiteHeightfield(int width, const float* heights)
    : btHeightfieldTerrainShape(width, width, heights, 0.f, 1.f, 1, true) {}

void SiteHeightfield::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                          const btVector3& aabbMax) const {
    if (wholeAbove(aabbMin, aabbMax)) return;
    btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
}

bool SiteHeightfield::wholeAbove(const btVector3& aabbMin, const btVector3& aabbMax) const {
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
    const int startX = std::max(0, qMin[0] - 1);
    const int endX = std::min(m_heightStickWidth - 1, qMax[0] + 1);
    const int startJ = std::max(0, qMin[2] - 1);
    const int endJ = std::min(m_heightStickLength - 1, qMax[2] + 1);
    if (startX >= endX || startJ >= endJ) return false;  // no triangle: the stock walk decides
    float top = m_heightfieldDataFloat[startJ * m_heightStickWidth + startX];
    for (int j = startJ; j <= endJ; ++j) {
        const float* row = m_heightfieldDataFloat + j * m_heightStickWidth;
        for (int x = startX; x <= endX; ++x) top = std::max(top, row[x]);
    }
    // A vertex's height as the stock shape makes it; rounding keeps the order of heights, so
    // this is the highest vertex the walk would make.
    const btScalar highest = (top - m_localOrigin.getY()) * m_localScaling.getY();
    return highest < aabbMin.getY();
}

}  // namespace gw::bullet
