#include "platform/physics/mesh_collider.h"

#include <limits>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/convex_parts.h"
#include "platform/physics/hull_shape.h"
#include "platform/physics/triangle_shape.h"

namespace chiselry {
using namespace physics;

// Bullet keeps pointers into the triangle arrays, so they live here, copied from the mesh: editing the mesh
// can never leave Bullet reading freed memory.
struct MeshCollider::Shapes {
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;
    Bounds box;  // of the vertices, unscaled
    std::vector<Vec4> faces;  // of a convex solid: what rays see then
    std::unique_ptr<TriangleShape> triangles;  // without faces; at scale 1: rays come in the mesh's own units
    struct Part {
        std::unique_ptr<btConvexInternalShape> hull;
        Vec3 size;  // unscaled
    };
    std::vector<Part> parts;
    std::unique_ptr<btCompoundShape> compound;  // of the parts, when there is more than one
    std::unique_ptr<btConvexInternalShape> hull;  // built when a body first asks
};

namespace {

// Chunks of the block have a few dozen; larger meshes keep to their triangles.
constexpr size_t kMaxConvexTriangles = 1024;

// Bullet rounds hulls by a margin around their points: keep it thin, so what touches the hull touches the
// surface that is drawn.
btScalar HullMargin(Vec3 scaledSize) { return glm::min(0.01f, ConvexMargin(0.5f * scaledSize)); }

// From this many corners on, a hull walks its edges to its support point: below, looking at every corner
// costs no more (a chunk of the block has a score or so).
constexpr size_t kWalkedCorners = 32;

// A hull of the points' corners, thinned out to stay within its margin of the whole hull: the margin then
// rounds it back out over the surface that is drawn.
std::unique_ptr<btConvexInternalShape> HullOf(const std::vector<Vec3>& points, Vec3 size) {
    const std::vector<Vec3> corners = physics::HullCorners(points, HullMargin(size));
    if (corners.size() >= kWalkedCorners) return std::make_unique<HullShape>(corners);
    return std::make_unique<btConvexHullShape>(&corners[0].x, static_cast<int>(corners.size()), sizeof(Vec3));
}

Vec3 SizeOf(const std::vector<Vec3>& points) {
    Vec3 lo = points[0], hi = points[0];
    for (const Vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return hi - lo;
}

}  // namespace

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
    shapes->box = mesh_->bounds();

    shapes->faces = physics::ConvexFaces(shapes->positions, shapes->indices, kMaxConvexTriangles);
    if (shapes->faces.empty())  // rays need the triangles themselves
        shapes->triangles = std::make_unique<TriangleShape>(shapes->positions, shapes->indices);
    for (const std::vector<Vec3>& piece : physics::MeshPieces(shapes->positions, shapes->indices)) {
        const Vec3 size = SizeOf(piece);
        shapes->parts.push_back({HullOf(piece, size), size});
    }
    if (shapes->parts.size() > 1) {
        shapes->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shapes->parts.size()));
        for (const Shapes::Part& p : shapes->parts) shapes->compound->addChildShape(btTransform::getIdentity(), p.hull.get());
    }
    shapes_ = std::move(shapes);
}

btCollisionShape* MeshCollider::staticShape() {
    if (!shapes_) return nullptr;
    if (shapes_->compound) return shapes_->compound.get();
    return shapes_->parts.front().hull.get();
}

Collider::RayShape MeshCollider::rayShape() const {
    if (!shapes_) return {};
    if (!shapes_->faces.empty()) return {&shapes_->faces, nullptr, shapes_->box};
    return {nullptr, shapes_->triangles.get(), shapes_->box};
}

btCollisionShape* MeshCollider::bodyShape() {
    if (!shapes_) return nullptr;
    if (!shapes_->hull) {
        shapes_->hull = HullOf(shapes_->positions, shapes_->box.size());
        ApplyScale(shapeScale());
    }
    return shapes_->hull.get();
}

void MeshCollider::ApplyScale(Vec3 scale) {
    if (!shapes_) return;
    // A compound scales its children itself (their shapes and where they sit).
    if (shapes_->compound)
        shapes_->compound->setLocalScaling(ToBt(scale));
    else
        shapes_->parts.front().hull->setLocalScaling(ToBt(scale));
    for (Shapes::Part& part : shapes_->parts) part.hull->setMargin(HullMargin(part.size * scale));
    if (shapes_->compound) shapes_->compound->recalculateLocalAabb();
    if (shapes_->hull) {
        shapes_->hull->setLocalScaling(ToBt(scale));
        shapes_->hull->setMargin(ConvexMargin(0.5f * shapes_->box.size() * scale));
    }
}

}  // namespace chiselry
