#pragma once
// A figure carved as one piece: the shapes' distance fields joined by a smooth union (a fillet of `blend`
// units where two shapes meet, instead of the saw-tooth line where two tessellations cross), turned into
// a closed triangle surface by surface nets on a grid of `cell` units, thinned out where it is flat.

#include <vector>

#include "platform/mesh.h"
#include "tools/figure_shapes.h"

namespace chiselry::tools {

struct SurfaceOptions {
    float cell = 0.04f;
    float blend = 0.06f;
    // Then flat stretches are thinned out, the surface kept this close; 0 keeps every triangle of the grid.
    float tolerance = 0.004f;
    float longestEdge = 0.16f;
};

struct Surface {
    Mesh mesh;               // one closed surface (or a few, for shapes apart) on submesh 0, normals outward
    std::vector<int> owner;  // of each triangle: the index of the shape nearest to it
};

[[nodiscard]] Surface SmoothUnion(const std::vector<Shape>& shapes, SurfaceOptions options = {});

// The surface as one separate piece a shape, on the submesh of that shape's colour (`submeshes` in all),
// so contacts still see the figure as the shapes it is made of (physics makes one convex part a piece).
// Neighbouring pieces overlap by a row of triangles, the overlapping copy a hair beneath the other, so
// no gap opens where they meet.
[[nodiscard]] Mesh PiecesByShape(const Surface& surface, const std::vector<Shape>& shapes, int submeshes);

// Edges not crossed as often one way as the other by the triangles using them: 0 for a closed surface wound
// consistently (where two sheets of it touch, an edge may have four triangles). Corners are welded by
// position first.
[[nodiscard]] int OpenEdges(const Mesh& mesh);

}  // namespace chiselry::tools
