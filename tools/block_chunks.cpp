#include "tools/block_chunks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "content/box_mesh.h"
#include "platform/random.h"
#include "platform/slice/mesh_slicer.h"

namespace chiselry::tools {
namespace {

// Best of a few random candidates, the one farthest from the points so far: points spread evenly, so
// the cells come out of similar size without looking like a grid.
std::vector<Vec3> SpreadPoints(Vec3 size, int count, Random& random) {
    constexpr int kCandidates = 16;
    std::vector<Vec3> points;
    const Vec3 lo{-size.x / 2, 0, -size.z / 2};
    // Braces: the three draws happen in order x, y, z whatever the compiler.
    auto candidate = [&] { return lo + Vec3{random.Value(), random.Value(), random.Value()} * size; };
    for (int i = 0; i < count; ++i) {
        Vec3 best = candidate();
        float bestDistance = -1;
        for (int k = 0; k < kCandidates && !points.empty(); ++k) {
            const Vec3 c = k == 0 ? best : candidate();
            float nearest = std::numeric_limits<float>::max();
            for (const Vec3& p : points) nearest = std::min(nearest, glm::length(c - p));
            if (nearest > bestDistance) {
                bestDistance = nearest;
                best = c;
            }
        }
        points.push_back(best);
    }
    return points;
}

// Cap faces of every cut into one slot: one cross-section material for the inside of the wood.
Mesh MergeCaps(const Mesh& cell) {
    Mesh out = cell;
    out.submeshes.resize(2);
    out.submeshes[1].clear();
    for (size_t s = 1; s < cell.submeshes.size(); ++s)
        out.submeshes[1].insert(out.submeshes[1].end(), cell.submeshes[s].begin(), cell.submeshes[s].end());
    return out;
}

Vec3 Centroid(const Mesh& m) {
    double v = 0;
    glm::dvec3 c(0);
    for (const auto& s : m.submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            const glm::dvec3 a = m.positions[s[i]], b = m.positions[s[i + 1]], d = m.positions[s[i + 2]];
            const double t = glm::dot(a, glm::cross(b, d));
            v += t;
            c += t * (a + b + d);
        }
    return v != 0 ? Vec3(c / (4 * v)) : m.bounds().center();
}

}  // namespace

float Volume(const Mesh& m) {
    double v = 0;
    for (const auto& s : m.submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3)
            v += glm::dot(glm::dvec3(m.positions[s[i]]), glm::cross(glm::dvec3(m.positions[s[i + 1]]), glm::dvec3(m.positions[s[i + 2]])));
    return static_cast<float>(v / 6);
}

BlockCut CutBlock(Vec3 size, int cells, uint64_t seed) {
    Random random(seed);
    const std::vector<Vec3> seeds = SpreadPoints(size, cells, random);
    const Mesh box = BoxMesh(size, {0, size.y / 2, 0});
    MeshSlicer slicer;
    BlockCut cut;
    double total = 0;
    std::vector<size_t> order(seeds.size());
    for (size_t i = 0; i < seeds.size(); ++i) {
        const Vec3 s = seeds[i];
        for (size_t j = 0; j < order.size(); ++j) order[j] = j;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return glm::length(seeds[a] - s) < glm::length(seeds[b] - s); });
        Mesh cell = box;
        float reach = 0;  // farthest corner of the cell from its seed
        for (const Vec3& p : cell.positions) reach = std::max(reach, glm::length(p - s));
        for (size_t j : order) {
            if (j == i) continue;
            const Vec3 toNeighbour = seeds[j] - s;
            // Neighbours are sorted by distance: once the halfway plane lies beyond the cell, so do all others.
            if (glm::length(toNeighbour) / 2 > reach) break;
            std::optional<SlicedMesh> pieces = slicer.Slice(cell, {s + toNeighbour / 2.0f, toNeighbour});
            if (!pieces) continue;  // the plane misses the cell
            cell = std::move(pieces->below);
            reach = 0;
            for (const Vec3& p : cell.positions) reach = std::max(reach, glm::length(p - s));
        }
        Chunk chunk;
        chunk.mesh = MergeCaps(cell);
        chunk.volume = Volume(chunk.mesh);
        total += chunk.volume;
        chunk.center = Centroid(chunk.mesh);
        for (Vec3& p : chunk.mesh.positions) p -= chunk.center;
        chunk.mesh.MarkDirty();
        cut.chunks.push_back(std::move(chunk));
    }
    const double boxVolume = double(size.x) * size.y * size.z;
    cut.volumeError = static_cast<float>(std::abs(total - boxVolume) / boxVolume);
    return cut;
}

}  // namespace chiselry::tools
