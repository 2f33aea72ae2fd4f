#pragma once
// A convex hull for contacts that finds its support point by walking its edges, from the corner found last
// toward the direction asked, rather than by looking at every corner: a round part of a figure keeps a
// hundred corners, and contacts ask for its support a dozen times a pair each step, in directions that
// change little. Otherwise it is Bullet's convex hull: the same margin, box, scaling and inertia.
// Only the physics .cpp files include this.

#include <vector>

#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>

#include "platform/math.h"

namespace chiselry::physics {

class HullShape final : public btConvexInternalAabbCachingShape {
public:
    // The hull of `points` (one at least): the corners of a hull, as HullCorners gives them, keep them all.
    explicit HullShape(const std::vector<Vec3>& points);

    [[nodiscard]] int cornerCount() const { return static_cast<int>(corners_.size()); }

    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override;
    void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions, btVector3* out, int count) const override;
    void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;
    [[nodiscard]] const char* getName() const override { return "Hull"; }
    [[nodiscard]] int getNumPreferredPenetrationDirections() const override { return 0; }
    void getPreferredPenetrationDirection(int, btVector3&) const override {}

private:
    std::vector<btVector3> corners_;  // unscaled
    std::vector<int> firstNeighbour_;  // the neighbours of corner i: neighbours_[firstNeighbour_[i] .. [i + 1])
    std::vector<int> neighbours_;
    int farthestAlong_[6] = {};  // the corner farthest along +x, +y, +z, -x, -y, -z
    mutable int start_ = 0;  // where the next walk starts: the last corner found
};

}  // namespace chiselry::physics
