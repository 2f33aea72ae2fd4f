/*
 * Derives boxes, normals, triangle counts and shared corner names from plain vertex and index
 * arrays. Only RecalculateNormals stores its result in the mesh, and it raises the version so
 * caches notice. The world box is worked out again on each call from the local box and the node's
 * matrix.
 */
#include "platform/mesh.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <tuple>

#include "platform/node.h"

namespace chiselry {

Bounds Mesh::bounds() const {
    if (positions.empty()) return {};
    Bounds b{positions[0], positions[0]};
    for (const Vec3& p : positions) b.Encapsulate(p);
    return b;
}

size_t Mesh::triangleCount() const {
    size_t n = 0;
    for (const auto& s : submeshes) n += s.size() / 3;
    return n;
}

void Mesh::ComputeNormals(std::vector<Vec3>& out) const {
    out.assign(positions.size(), Vec3(0));
    for (const auto& s : submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            if (s[i] >= out.size() || s[i + 1] >= out.size() || s[i + 2] >= out.size()) continue;
            const Vec3 a = positions[s[i]], b = positions[s[i + 1]], c = positions[s[i + 2]];
            const Vec3 n = glm::cross(b - a, c - a);  // area-weighted
            out[s[i]] += n;
            out[s[i + 1]] += n;
            out[s[i + 2]] += n;
        }
    for (Vec3& n : out) {
        const float len = glm::length(n);
        // A vertex that no triangle uses, or whose faces cancel out, points straight up instead of
        // dividing by zero.
        n = len > 0 ? n / len : Vec3(0, 1, 0);
    }
}

void Mesh::RecalculateNormals() {
    ComputeNormals(normals);
    MarkDirty();
}

std::vector<uint32_t> WeldedCorners(const std::vector<Vec3>& positions) {
    std::vector<uint32_t> order(positions.size());
    std::iota(order.begin(), order.end(), 0u);
    const auto key = [&](uint32_t i) { return std::tie(positions[i].x, positions[i].y, positions[i].z); };
    // Sorting puts equal positions side by side, so each vertex can copy the name of the one
    // before it. For positions A, B, A, vertices 0 and 2 share a name and 1 keeps its own.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    std::vector<uint32_t> weld(positions.size());
    for (size_t k = 0; k < order.size(); ++k)
        weld[order[k]] = k > 0 && positions[order[k]] == positions[order[k - 1]] ? weld[order[k - 1]] : order[k];
    return weld;
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh || mesh->positions.empty()) return {node().position(), node().position()};
    const Bounds local = mesh->bounds();
    const Mat4& m = node().localToWorld();
    // Starts inside out, so the first corner sets both ends.
    Bounds out{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: 5 is max x, min y, max z.
        const Vec3 corner{i & 1 ? local.max.x : local.min.x, i & 2 ? local.max.y : local.min.y, i & 4 ? local.max.z : local.min.z};
        out.Encapsulate(Vec3(m * Vec4(corner, 1)));
    }
    return out;
}

}  // namespace chiselry
