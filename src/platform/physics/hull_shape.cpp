#include "platform/physics/hull_shape.h"

#include <LinearMath/btConvexHullComputer.h>

#include "platform/assert.h"

namespace chiselry::physics {

HullShape::HullShape(const std::vector<Vec3>& points) {
    m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
    btConvexHullComputer hull;
    hull.compute(&points[0].x, sizeof(Vec3), static_cast<int>(points.size()), 0, 0);
    const int count = hull.vertices.size();
    CHISELRY_ASSERT(count > 0, "a hull shape needs points");
    // The hull computer hands back its corners rounded to its own grid: the points themselves are kept.
    corners_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Vec3& p = points[static_cast<size_t>(hull.original_vertex_index[i])];
        corners_.emplace_back(p.x, p.y, p.z);
    }
    // Every edge runs both ways in the hull computer, so each corner sees all its neighbours. A flat hull's
    // edges go round its outline, which the walk follows as well.
    std::vector<int> degree(static_cast<size_t>(count) + 1, 0);
    for (int e = 0; e < hull.edges.size(); ++e) ++degree[static_cast<size_t>(hull.edges[e].getSourceVertex()) + 1];
    firstNeighbour_.assign(static_cast<size_t>(count) + 1, 0);
    for (size_t i = 1; i < degree.size(); ++i) firstNeighbour_[i] = firstNeighbour_[i - 1] + degree[i];
    neighbours_.resize(static_cast<size_t>(hull.edges.size()));
    std::vector<int> filled(firstNeighbour_.begin(), firstNeighbour_.end() - 1);
    for (int e = 0; e < hull.edges.size(); ++e) {
        const btConvexHullComputer::Edge& edge = hull.edges[e];
        neighbours_[static_cast<size_t>(filled[static_cast<size_t>(edge.getSourceVertex())]++)] = edge.getTargetVertex();
    }
    for (int axis = 0; axis < 6; ++axis) {
        btVector3 along(0, 0, 0);
        along[axis % 3] = axis < 3 ? 1 : -1;
        for (size_t c = 1; c < corners_.size(); ++c)
            if (along.dot(corners_[c]) > along.dot(corners_[static_cast<size_t>(farthestAlong_[axis])])) farthestAlong_[axis] = static_cast<int>(c);
    }
    recalcLocalAabb();
}

btVector3 HullShape::localGetSupportingVertexWithoutMargin(const btVector3& direction) const {
    // On a convex solid's corners, a corner no neighbour of which lies farther along a direction lies
    // farthest of all: the walk never needs to look back.
    const btVector3 scaled = direction * m_localScaling;
    // From the last corner found, or the corner farthest along the direction's largest axis when that is
    // farther: contacts of several bodies with one shape ask in directions far apart.
    const int axis = scaled.closestAxis();
    int at = farthestAlong_[scaled[axis] >= 0 ? axis : axis + 3];
    btScalar farthest = scaled.dot(corners_[static_cast<size_t>(at)]);
    if (const btScalar last = scaled.dot(corners_[static_cast<size_t>(start_)]); last > farthest) {
        farthest = last;
        at = start_;
    }
    for (;;) {
        int next = -1;
        for (int k = firstNeighbour_[static_cast<size_t>(at)]; k < firstNeighbour_[static_cast<size_t>(at) + 1]; ++k) {
            const int n = neighbours_[static_cast<size_t>(k)];
            const btScalar along = scaled.dot(corners_[static_cast<size_t>(n)]);
            if (along > farthest) {
                farthest = along;
                next = n;
            }
        }
        if (next < 0) break;
        at = next;
    }
    start_ = at;
    return corners_[static_cast<size_t>(at)] * m_localScaling;
}

void HullShape::batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions, btVector3* out, int count) const {
    for (int i = 0; i < count; ++i) {
        const btVector3 scaled = directions[i] * m_localScaling;
        size_t best = 0;
        for (size_t c = 1; c < corners_.size(); ++c)
            if (scaled.dot(corners_[c]) > scaled.dot(corners_[best])) best = c;
        out[i] = corners_[best] * m_localScaling;
    }
}

void HullShape::calculateLocalInertia(btScalar mass, btVector3& inertia) const {
    // As Bullet's hull reckons it: the inertia of its box, margin included.
    btVector3 lo, hi;
    getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * btScalar(0.5);
    const btScalar margin = getMargin();
    const btScalar x = 2 * (half.x() + margin), y = 2 * (half.y() + margin), z = 2 * (half.z() + margin);
    inertia = mass * btScalar(0.08333333) * btVector3(y * y + z * z, x * x + z * z, x * x + y * y);
}

}  // namespace chiselry::physics
