/*
 * Uses one Bullet box for both the static and the body role, rebuilt when the public size or
 * center no longer equals the values it was last built from.
 */
#pragma once
// A box of `size` around `center`, both in the node's local coordinates.

#include <memory>

#include "platform/physics/collider.h"

class btBoxShape;

namespace chiselry {

class BoxCollider final : public Collider {
public:
    BoxCollider();
    ~BoxCollider() override;

    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};

    [[nodiscard]] Bounds bounds() const override;

protected:
    [[nodiscard]] bool IsStale() const override;
    void Rebuild() override;
    [[nodiscard]] btCollisionShape* staticShape() override;
    [[nodiscard]] btCollisionShape* bodyShape() override;
    void ApplyScale(Vec3 scale) override;
    // The built center, so the pose matches the existing shape until Rebuild runs.
    [[nodiscard]] Vec3 shapeCenter() const override { return builtCenter_; }

private:
    std::unique_ptr<btBoxShape> shape_;
    Vec3 builtCenter_{0, 0, 0};
    Vec3 builtSize_{0, 0, 0};
};

}  // namespace chiselry
