#pragma once
// glTF is right-handed (+y up, the asset's front towards +z); the game's world is left-handed (+y up, +z
// away from the viewer). Mirroring z maps one onto the other, so a model looks the same in a glTF viewer
// as in the game, seen from the front. The mirror is its own inverse: the same calls write and read.
// A mirror also turns a triangle's winding over, so triangles swap their last two corners on the way.

#include "platform/math.h"

namespace chiselry {

[[nodiscard]] constexpr Vec3 MirrorZ(Vec3 v) { return {v.x, v.y, -v.z}; }
// The rotation that the mirror image of a rotation is: the axis mirrored as a pseudovector.
[[nodiscard]] constexpr Quat MirrorZ(Quat q) { return Quat(q.w, -q.x, -q.y, q.z); }

}  // namespace chiselry
