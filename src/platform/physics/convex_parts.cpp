#include "platform/physics/convex_parts.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace chiselry::physics {
namespace {

uint32_t Root(std::vector<uint32_t>& parent, uint32_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

}  // namespace

std::vector<std::vector<Vec3>> MeshPieces(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices) {
    // One name per distinct position: the first vertex of it in position order.
    std::vector<uint32_t> order(positions.size());
    std::iota(order.begin(), order.end(), 0u);
    const auto key = [&](uint32_t i) { return std::tie(positions[i].x, positions[i].y, positions[i].z); };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    std::vector<uint32_t> weld(positions.size());
    for (size_t k = 0; k < order.size(); ++k)
        weld[order[k]] = k > 0 && positions[order[k]] == positions[order[k - 1]] ? weld[order[k - 1]] : order[k];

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
