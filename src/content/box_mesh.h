#pragma once
// A closed box with flat faces (four corners of its own for each face, so each face keeps its normal),
// one material slot, triangles wound so that (b - a) x (c - a) points out of the box.

#include "platform/math.h"
#include "platform/mesh.h"

namespace chiselry {

[[nodiscard]] Mesh BoxMesh(Vec3 size, Vec3 center = Vec3(0));

}  // namespace chiselry
