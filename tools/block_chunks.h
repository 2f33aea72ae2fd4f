#pragma once
// Cuts the wooden block into irregular convex chunks: the Voronoi cells of well-spread random points,
// each cut out of the block's box by the planes halfway to its neighbours. The cells partition the box,
// so the chunks hide whatever lies inside it until they are carved away.

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/mesh.h"

namespace chiselry::tools {

struct Chunk {
    Mesh mesh;          // around `center`: submesh 0 the block's outer faces (may be empty), 1 the cut faces
    Vec3 center{0, 0, 0};  // in the block's frame: the cell's centroid
    float volume = 0;
};

struct BlockCut {
    std::vector<Chunk> chunks;
    float volumeError = 0;  // |sum of chunk volumes - box volume| / box volume: 0 for a true partition
};

// The box spans x, z in [-size/2, size/2] and y in [0, size.y].
[[nodiscard]] BlockCut CutBlock(Vec3 size, int cells, uint64_t seed);

[[nodiscard]] float Volume(const Mesh& mesh);

}  // namespace chiselry::tools
