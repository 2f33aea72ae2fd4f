#pragma once
// The node's MeshRenderer mesh as a collider. Rays see its exact surface (the face planes of a convex solid,
// else the triangles); bodies touch convex parts of
// it, one per separate piece of the mesh (a chunk of the block is one, a figure built of simple shapes has
// one per shape), which is what contacts can afford. Each part keeps only the corners it needs to stay
// within its margin of the piece, so a round shape drawn with hundreds of corners costs contacts far fewer.
// Rebuilt when the renderer's mesh (or its version) changes. A RigidBody on the node carries the mesh's
// convex hull instead, since Bullet moves only convex shapes.

#include <memory>

#include "platform/mesh.h"
#include "platform/physics/collider.h"
#include "platform/ref.h"

namespace chiselry {

class MeshCollider final : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    // Of the mesh as drawn now: every vertex under the node's pose.
    [[nodiscard]] Bounds bounds() const override;

protected:
    [[nodiscard]] bool IsStale() const override;
    void Rebuild() override;
    [[nodiscard]] btCollisionShape* staticShape() override;
    [[nodiscard]] btCollisionShape* bodyShape() override;
    [[nodiscard]] RayShape rayShape() const override;
    void ApplyScale(Vec3 scale) override;

private:
    struct Shapes;
    [[nodiscard]] const MeshRef* rendererMesh() const;

    std::unique_ptr<Shapes> shapes_;  // none while there is no usable mesh
    MeshRef mesh_;                    // the mesh the shapes were built from, held so its address stays its own
    uint64_t meshVersion_ = 0;
    mutable Ref<MeshRenderer> renderer_;
};

}  // namespace chiselry
