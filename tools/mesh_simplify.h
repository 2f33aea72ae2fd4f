#pragma once
// Fewer triangles for a carved surface: edges collapse, cheapest first, while the surface stays within
// `tolerance` units of where it was (the squared distances to the planes of the triangles each corner
// stood in, summed, stay under its square). A collapse that would tear the surface, turn a triangle over or stretch an edge past
// `longestEdge` is passed over, so a closed surface stays closed and faces keep their way out.

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace chiselry::tools {

struct SimplifiedMesh {
    std::vector<Vec3> positions;
    std::vector<uint32_t> triangles;
};

[[nodiscard]] SimplifiedMesh Simplify(const std::vector<Vec3>& positions, const std::vector<uint32_t>& triangles,
                                      float tolerance, float longestEdge);

}  // namespace chiselry::tools
