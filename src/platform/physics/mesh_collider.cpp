#include "platform/physics/mesh_collider.h"

#include <limits>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/physics/bullet_math.h"

namespace chiselry {
using namespace physics;

// Bullet keeps pointers into the triangle arrays, so they live here, copied from the mesh: editing the mesh
// can never leave Bullet reading freed memory.
struct MeshCollider::Shapes {
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;
    Vec3 size{0, 0, 0};  // of the vertices' box, unscaled
    btTriangleIndexVertexArray triangles;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
    std::unique_ptr<btScaledBvhTriangleMeshShape> scaled;  // scale without rebuilding the tree
    std::unique_ptr<btConvexHullShape> hull;               // built when a body first asks
};

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

const MeshRef* MeshCollider::rendererMesh() const {
    if (!renderer_) renderer_ = Get<MeshRenderer>();
    return renderer_ ? &renderer_->mesh : nullptr;
}

Bounds MeshCollider::bounds() const {
    const MeshRef* mesh = rendererMesh();
    if (!mesh || !*mesh || (*mesh)->positions.empty()) return {node().position(), node().position()};
    const Mat4& m = node().localToWorld();
    Bounds out{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
    for (const Vec3& p : (*mesh)->positions) out.Encapsulate(Vec3(m * Vec4(p, 1)));
    return out;
}

bool MeshCollider::IsStale() const {
    const MeshRef* mesh = rendererMesh();
    const Mesh* now = mesh ? mesh->get() : nullptr;
    return now != mesh_.get() || (now && now->version != meshVersion_);
}

void MeshCollider::Rebuild() {
    const MeshRef* mesh = rendererMesh();
    mesh_ = mesh ? *mesh : nullptr;
    meshVersion_ = mesh_ ? mesh_->version : 0;
    shapes_.reset();
    if (!mesh_) return;

    auto shapes = std::make_unique<Shapes>();
    shapes->positions = mesh_->positions;
    for (const auto& submesh : mesh_->submeshes) {
        const size_t whole = submesh.size() - submesh.size() % 3;
        shapes->indices.insert(shapes->indices.end(), submesh.begin(), submesh.begin() + static_cast<long>(whole));
    }
    for (uint32_t i : shapes->indices)
        if (i >= shapes->positions.size()) {
            Log::Error("MeshCollider on '" + node().path() + "': mesh '" + mesh_->name + "' has a triangle index " +
                       std::to_string(i) + " past its " + std::to_string(shapes->positions.size()) + " vertices; no collider");
            return;
        }
    if (shapes->indices.empty()) return;  // nothing to hit
    shapes->size = mesh_->bounds().size();

    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(shapes->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(shapes->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(shapes->positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(shapes->positions.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    shapes->triangles.addIndexedMesh(part, PHY_INTEGER);
    shapes->bvh = std::make_unique<btBvhTriangleMeshShape>(&shapes->triangles, true);
    shapes->scaled = std::make_unique<btScaledBvhTriangleMeshShape>(shapes->bvh.get(), btVector3(1, 1, 1));
    shapes_ = std::move(shapes);
}

btCollisionShape* MeshCollider::staticShape() { return shapes_ ? shapes_->scaled.get() : nullptr; }

btCollisionShape* MeshCollider::bodyShape() {
    if (!shapes_) return nullptr;
    if (!shapes_->hull) {
        const auto& points = shapes_->positions;
        shapes_->hull = std::make_unique<btConvexHullShape>(&points[0].x, static_cast<int>(points.size()), sizeof(Vec3));
        shapes_->hull->optimizeConvexHull();
        ApplyScale(shapeScale());
    }
    return shapes_->hull.get();
}

void MeshCollider::ApplyScale(Vec3 scale) {
    if (!shapes_) return;
    shapes_->scaled->setLocalScaling(ToBt(scale));
    if (shapes_->hull) {
        shapes_->hull->setLocalScaling(ToBt(scale));
        shapes_->hull->setMargin(ConvexMargin(0.5f * shapes_->size * scale));
    }
}

}  // namespace chiselry
