#include "platform/physics/box_collider.h"

#include <limits>

#include "platform/physics/bullet_math.h"

namespace chiselry {
using namespace physics;

BoxCollider::BoxCollider() = default;
BoxCollider::~BoxCollider() = default;

Bounds BoxCollider::bounds() const {
    const Mat4& m = node().localToWorld();
    const Vec3 half = 0.5f * glm::abs(size);
    Bounds out{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = center + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        out.Encapsulate(Vec3(m * Vec4(corner, 1)));
    }
    return out;
}

bool BoxCollider::IsStale() const { return !shape_ || size != builtSize_ || center != builtCenter_; }

void BoxCollider::Rebuild() {
    builtSize_ = size;
    builtCenter_ = center;
    shape_ = std::make_unique<btBoxShape>(ToBt(0.5f * glm::abs(size)));
    shape_->setMargin(0);  // the half extents are now exactly ours; ApplyScale sets the real margin
}

btCollisionShape* BoxCollider::staticShape() { return shape_.get(); }

btCollisionShape* BoxCollider::bodyShape() { return shape_.get(); }

void BoxCollider::ApplyScale(Vec3 scale) {
    const Vec3 s = glm::abs(scale);
    shape_->setLocalScaling(ToBt(s));
    // The margin is taken from inside the box: the box keeps its size and only its corners round off.
    shape_->setMargin(ConvexMargin(0.5f * glm::abs(builtSize_) * s));
}

}  // namespace chiselry
