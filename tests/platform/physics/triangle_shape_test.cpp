#include "platform/physics/triangle_shape.h"

#include <gtest/gtest.h>

#include "platform/physics/box_mesh.h"

namespace chiselry::physics {
namespace {

// The tree is what costs; a mesh that no ray reaches never pays for it, and one that is reached builds it
// once.
TEST(TriangleShapeTest, BuildsItsTreeWhenFirstAskedAndOnlyOnce) {
    const MeshRef box = BoxMesh({1, 2, 3}, {0, 0, 0});
    TriangleShape triangles(box->positions, box->submeshes[0]);
    EXPECT_FALSE(triangles.built());
    const btCollisionShape* first = &triangles.shape();
    EXPECT_TRUE(triangles.built());
    EXPECT_EQ(&triangles.shape(), first);
}

}  // namespace
}  // namespace chiselry::physics
