#pragma once
// The separate pieces of a triangle mesh: triangles that share a corner (an index, or only a position, as
// flat-shaded faces do) belong to the same piece. A figure built of simple closed shapes comes apart into
// those shapes; each piece's points give a convex part for contacts.

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace chiselry::physics {

// The distinct corner positions of each piece, pieces in the order of their first triangle. Indices must
// be valid; a trailing partial triangle is ignored.
[[nodiscard]] std::vector<std::vector<Vec3>> MeshPieces(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices);

// When the mesh is one closed convex solid (up to a rounding of its size), the planes of its faces,
// (n, d) with unit n pointing out and n·p = d on the face, coplanar triangles merged; otherwise empty.
// Meshes of more than `maxTriangles` are not looked at.
[[nodiscard]] std::vector<Vec4> ConvexFaces(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                                            size_t maxTriangles);

// The corners of a convex hull of `points` that stays within `tolerance` of the whole hull: every point lies
// no farther than that outside the planes of the faces the corners make. A round part tessellated finely
// keeps a fraction of its corners, so contacts ask far fewer of them; a piece of a few points keeps every
// corner. Empty for no points.
[[nodiscard]] std::vector<Vec3> HullCorners(const std::vector<Vec3>& points, float tolerance);

}  // namespace chiselry::physics
