#pragma once
// A capsule standing along y: a tube with round ends, smooth normals, one material slot, triangles wound
// so that (b - a) x (c - a) points out, as the box's are. With height 2 * radius it is a ball.

#include "platform/math.h"
#include "platform/mesh.h"

namespace chiselry {

// `height` is the whole length, ends included; it is at least 2 * radius.
[[nodiscard]] Mesh CapsuleMesh(float radius, float height, Vec3 center = Vec3(0), int segments = 16);

}  // namespace chiselry
