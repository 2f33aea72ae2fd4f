/*
 * Describes the caller's vertex and index arrays to Bullet by pointer, count and stride, so that
 * the collision shape can read them through that description.
 */
#include "platform/physics/triangle_shape.h"

#include "platform/physics/bullet_math.h"

namespace chiselry::physics {

TriangleShape::TriangleShape(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices)
    : triangles_(std::make_unique<btTriangleIndexVertexArray>()) {
    CHISELRY_ASSERT(!indices.empty() && indices.size() % 3 == 0, "a triangle shape needs whole triangles");
    btIndexedMesh part;
    // Twelve indices make 4 triangles, each starting 12 bytes after the one before.
    part.m_numTriangles = static_cast<int>(indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(positions.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    triangles_->addIndexedMesh(part, PHY_INTEGER);
}

// Defined here, where Bullet's types are complete, as the unique_ptr members need; bvh_, declared
// last, goes before the triangles_ it reads.
TriangleShape::~TriangleShape() = default;

const btCollisionShape& TriangleShape::shape() {
    if (!bvh_) bvh_ = std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true);
    return *bvh_;
}

}  // namespace chiselry::physics
