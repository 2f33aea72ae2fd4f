#pragma once
// The shapes an Image covers, worked out on the CPU so the interface draws in one plain textured pass.

#include <vector>

#include "platform/image.h"
#include "platform/math.h"

namespace chiselry {

// Appends triangles (three points each) covering the part of the unit square that a fill shows. Horizontal
// fills from the left, vertical from the bottom, radial clockwise from twelve o'clock.
void AppendFillShape(Image::FillMethod method, float amount, std::vector<Vec2>& out);

// Half extents of the picture inside a rectangle of `size`: the whole rectangle, or with preserveAspect
// the largest centred rectangle of the sprite's shape.
[[nodiscard]] Vec2 PictureHalfSize(Vec2 size, const Sprite* sprite, bool preserveAspect);

}  // namespace chiselry
