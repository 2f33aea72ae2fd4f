#pragma once
// A triangle mesh as rays see it, with Bullet's tree over its triangles built when a ray first reaches it:
// the tree is most of what a large mesh's collider costs, and most such meshes (a figure while it is
// carved) are never cast at. Only the physics .cpp files include this.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math.h"

class btBvhTriangleMeshShape;
class btCollisionShape;
class btTriangleIndexVertexArray;

namespace chiselry::physics {

class TriangleShape {
public:
    // Bullet reads the arrays in place: they must outlive this, unchanged. Indices must be valid, three a
    // triangle.
    TriangleShape(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices);
    ~TriangleShape();
    TriangleShape(const TriangleShape&) = delete;
    TriangleShape& operator=(const TriangleShape&) = delete;

    // In the mesh's own units, at scale 1. The tree is built on the first call.
    [[nodiscard]] const btCollisionShape& shape();
    [[nodiscard]] bool built() const { return bvh_ != nullptr; }

private:
    std::unique_ptr<btTriangleIndexVertexArray> triangles_;
    std::unique_ptr<btBvhTriangleMeshShape> bvh_;
};

}  // namespace chiselry::physics
