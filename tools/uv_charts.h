#pragma once
// The second uv channel (uv1) of a generated mesh: where its paint texture lies on it. Every triangle goes
// into a chart by the axis its face turns to most (six in all) and by the triangles it shares corners
// with; a chart is projected flat along its axis, and the charts are packed apart into the unit square, at
// one scale for all so a texel covers the same area everywhere, with a gutter of `gutter` (a share of the
// texture's side) around each. The figures' shapes are convex pieces, so no chart folds over itself and
// no two charts overlap. Corners shared by two charts are split, one copy each.

#include "platform/mesh.h"

namespace chiselry::tools {

void LayOutUv1(Mesh& mesh, float gutter = 1.0f / 128);

// Texels of a size x size texture whose centre lies strictly inside more than one uv1 triangle: 0 for a
// sound layout.
[[nodiscard]] int OverlappingUv1Texels(const Mesh& mesh, int size);

}  // namespace chiselry::tools
