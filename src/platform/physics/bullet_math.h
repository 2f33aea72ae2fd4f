#pragma once
// Between our maths and Bullet's. Only the physics .cpp files include this (and with it Bullet).

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/assert.h"
#include "platform/math.h"
#include "platform/node.h"

namespace chiselry::physics {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Every group, as a collision mask.
inline constexpr int kAllGroups = -1;
// Tags in btCollisionObject::getUserIndex, saying what getUserPointer points at.
inline constexpr int kColliderTag = 1;
inline constexpr int kBodyTag = 2;
// In btCollisionObject::getUserIndex2: rays do not see this object's shape; they see the ray index's.
inline constexpr int kRaysElsewhere = 1;

// A node on physics layer n collides in group bit n.
inline int LayerGroup(int layer) {
    CHISELRY_ASSERT(layer >= 0 && layer < 32, "physics layers are 0..31");
    return static_cast<int>(1u << static_cast<unsigned>(layer));
}

// Bullet divides by the scale (ray casts into scaled meshes) and subtracts margins from it (boxes), so a
// node shrunk to nothing keeps a sliver of size instead of turning its shape into NaNs.
inline Vec3 SafeScale(Vec3 s) {
    constexpr float kMin = 1e-4f;
    for (int i = 0; i < 3; ++i)
        if (std::abs(s[i]) < kMin) s[i] = s[i] < 0 ? -kMin : kMin;
    return s;
}

// Bullet's convex shapes are rounded by a margin; keep it well inside small shapes (chips are small).
inline btScalar ConvexMargin(Vec3 scaledHalfExtents) {
    const Vec3 h = glm::abs(scaledHalfExtents);
    return glm::min(0.04f, 0.2f * glm::min(h.x, glm::min(h.y, h.z)));
}

// Where a shape whose origin is `center` in node-local coordinates stands in the world.
inline btTransform ShapePose(const Node& node, Vec3 center) {
    return btTransform(ToBt(node.rotation()), ToBt(node.TransformPoint(center)));
}

}  // namespace chiselry::physics
