#include "platform/physics/hull_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "platform/physics/convex_parts.h"

namespace chiselry::physics {
namespace {

// A ball of `rings` × `around` points, stretched.
std::vector<Vec3> Ball(int rings, int around, Vec3 radii) {
    std::vector<Vec3> points{{0, radii.y, 0}, {0, -radii.y, 0}};
    for (int r = 1; r < rings; ++r)
        for (int a = 0; a < around; ++a) {
            const float polar = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
            const float azimuth = 6.2831853f * static_cast<float>(a) / static_cast<float>(around);
            points.push_back(radii * Vec3(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)));
        }
    return points;
}

// A box with every face divided into a grid: many points on each face, only its corners on the hull.
std::vector<Vec3> GriddedBox(Vec3 half) {
    std::vector<Vec3> points;
    for (int x = -3; x <= 3; ++x)
        for (int y = -3; y <= 3; ++y)
            for (int z = -3; z <= 3; ++z)
                if (std::abs(x) == 3 || std::abs(y) == 3 || std::abs(z) == 3)
                    points.push_back(half * Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) / 3.0f);
    return points;
}

// Directions all round, a few hundred.
std::vector<btVector3> Directions() {
    std::vector<btVector3> out;
    for (int i = 0; i < 400; ++i) {
        const float t = static_cast<float>(i) + 0.5f;
        const float z = 1 - 2 * t / 400, r = std::sqrt(1 - z * z), a = 2.39996323f * t;
        out.emplace_back(r * std::cos(a), r * std::sin(a), z);
    }
    for (const btVector3 axis : {btVector3(1, 0, 0), btVector3(0, -1, 0), btVector3(0, 0, 1), btVector3(1, 1, 0)}) out.push_back(axis);
    return out;
}

// Against Bullet's hull of the same points, which looks at every point: the walk reaches a point just as
// far along every direction, however it starts (each call starts where the one before ended), and the
// shape's box and inertia are Bullet's.
TEST(HullShapeTest, FindsTheFarthestCornerAndMatchesBulletsHull) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        btVector3 scale;
    };
    const Case cases[] = {
        {"a fine ball", Ball(12, 16, {0.3f, 0.2f, 0.25f}), {1, 1, 1}},
        {"a ball stretched by its scale", Ball(9, 12, {0.1f, 0.1f, 0.1f}), {3, 0.5f, 1.5f}},
        {"a box with gridded faces", GriddedBox({0.2f, 0.1f, 0.4f}), {1, 2, 1}},
        {"a flat disc", Ball(2, 40, {0.3f, 0, 0.3f}), {1, 1, 1}},
        {"thinned corners of a ball", HullCorners(Ball(16, 24, {0.3f, 0.3f, 0.3f}), 0.005f), {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HullShape walked(c.points);
        btConvexHullShape scanned(&c.points[0].x, static_cast<int>(c.points.size()), sizeof(Vec3));
        for (btConvexInternalShape* shape : {static_cast<btConvexInternalShape*>(&walked), static_cast<btConvexInternalShape*>(&scanned)}) {
            shape->setLocalScaling(c.scale);
            shape->setMargin(0.01f);
        }
        for (const btVector3& d : Directions()) {
            const float reach = d.dot(scanned.localGetSupportingVertexWithoutMargin(d));
            EXPECT_NEAR(d.dot(walked.localGetSupportingVertexWithoutMargin(d)), reach, 1e-5f) << d.x() << " " << d.y() << " " << d.z();
            EXPECT_NEAR(d.dot(walked.localGetSupportingVertex(d)), d.dot(scanned.localGetSupportingVertex(d)), 1e-5f);
        }
        const btTransform pose(btQuaternion(btVector3(1, 2, 3).normalized(), 0.7f), btVector3(1, -2, 0.5f));
        btVector3 lo, hi, bulletLo, bulletHi;
        walked.getAabb(pose, lo, hi);
        scanned.getAabb(pose, bulletLo, bulletHi);
        EXPECT_LT((lo - bulletLo).length(), 1e-5f);
        EXPECT_LT((hi - bulletHi).length(), 1e-5f);
        btVector3 inertia, bulletInertia;
        walked.calculateLocalInertia(2, inertia);
        scanned.calculateLocalInertia(2, bulletInertia);
        EXPECT_LT((inertia - bulletInertia).length(), 1e-6f * bulletInertia.length());
    }
}

}  // namespace
}  // namespace chiselry::physics
