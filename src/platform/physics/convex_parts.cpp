#include "platform/physics/convex_parts.h"

#include "platform/mesh.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace chiselry::physics {
namespace {

uint32_t Root(std::vector<uint32_t>& parent, uint32_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

// Every edge between welded corners borne by exactly two triangles (whichever way they are wound).
bool Closed(const std::vector<uint32_t>& weld, const std::vector<uint32_t>& indices, size_t whole) {
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    edges.reserve(whole);
    for (size_t t = 0; t < whole; t += 3)
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t a = weld[indices[t + k]], b = weld[indices[t + (k + 1) % 3]];
            if (a == b) return false;
            edges.emplace_back(std::min(a, b), std::max(a, b));
        }
    std::sort(edges.begin(), edges.end());
    for (size_t i = 0; i < edges.size(); i += 2)
        if (i + 1 == edges.size() || edges[i] != edges[i + 1] || (i + 2 < edges.size() && edges[i + 2] == edges[i])) return false;
    return true;
}

}  // namespace

std::vector<Vec4> ConvexFaces(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices, size_t maxTriangles) {
    const size_t whole = indices.size() - indices.size() % 3;
    if (whole == 0 || whole / 3 > maxTriangles) return {};
    const std::vector<uint32_t> weld = WeldedCorners(positions);
    if (!Closed(weld, indices, whole)) return {};
    Vec3 lo = positions[indices[0]], hi = lo, middle(0);
    for (size_t i = 0; i < whole; ++i) {
        lo = glm::min(lo, positions[indices[i]]);
        hi = glm::max(hi, positions[indices[i]]);
        middle += positions[indices[i]];
    }
    middle /= static_cast<float>(whole);  // inside the solid, if it is convex
    const float tolerance = 1e-4f * glm::length(hi - lo);
    std::vector<Vec4> planes;
    for (size_t t = 0; t < whole; t += 3) {
        const Vec3 a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
        const Vec3 cross = glm::cross(b - a, c - a);
        const float area = glm::length(cross);
        if (!(area > 0)) continue;  // a sliver: its neighbours bound the solid
        Vec3 n = cross / area;
        if (glm::dot(n, a - middle) < 0) n = -n;  // out, however the triangle is wound
        const float d = glm::dot(n, a);
        bool known = false;
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), n) > 1 - 1e-5f && std::abs(p.w - d) <= tolerance) known = true;
        if (known) continue;
        for (size_t i = 0; i < whole; ++i)
            if (glm::dot(n, positions[indices[i]]) - d > tolerance) return {};  // a corner in front: not convex
        planes.emplace_back(n, d);
    }
    return planes;
}

std::vector<std::vector<Vec3>> MeshPieces(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices) {
    const std::vector<uint32_t> weld = WeldedCorners(positions);

    std::vector<uint32_t> parent(positions.size());
    std::iota(parent.begin(), parent.end(), 0u);
    const size_t whole = indices.size() - indices.size() % 3;
    for (size_t t = 0; t < whole; t += 3) {
        const uint32_t a = Root(parent, weld[indices[t]]);
        for (size_t k = 1; k < 3; ++k) parent[Root(parent, weld[indices[t + k]])] = a;
    }

    std::vector<std::vector<Vec3>> pieces;
    std::vector<int> pieceOf(positions.size(), -1);  // by root
    std::vector<bool> taken(positions.size(), false);  // by welded vertex
    for (size_t t = 0; t < whole; ++t) {
        const uint32_t v = weld[indices[t]];
        const uint32_t root = Root(parent, v);
        if (pieceOf[root] < 0) {
            pieceOf[root] = static_cast<int>(pieces.size());
            pieces.emplace_back();
        }
        if (taken[v]) continue;
        taken[v] = true;
        pieces[static_cast<size_t>(pieceOf[root])].push_back(positions[v]);
    }
    return pieces;
}

}  // namespace chiselry::physics
