#include "platform/physics/convex_parts.h"

#include <LinearMath/btConvexHullComputer.h>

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

// Fewer points than this keep every corner of their hull: thinning them out would save next to nothing.
constexpr size_t kFewCorners = 24;
// Past this many rounds of adding corners the hull keeps every corner (not seen: each round adds the
// farthest point beyond each face, so the gap shrinks fast).
constexpr int kMaxRounds = 24;

struct Hull {
    std::vector<Vec3> corners;
    std::vector<Vec4> planes;  // (n, d): n·p = d on the face, n out of the hull
};

// The hull of `points` by Bullet's hull computer: its corners and the planes of its (merged) faces.
Hull HullOf(const std::vector<Vec3>& points) {
    btConvexHullComputer computer;
    computer.compute(&points[0].x, sizeof(Vec3), static_cast<int>(points.size()), 0, 0);
    Hull hull;
    hull.corners.reserve(static_cast<size_t>(computer.vertices.size()));
    for (int i = 0; i < computer.vertices.size(); ++i) {
        const btVector3& v = computer.vertices[i];
        hull.corners.emplace_back(v.x(), v.y(), v.z());
    }
    for (int f = 0; f < computer.faces.size(); ++f) {
        // Newell's normal of the face's polygon: sound for faces of many nearly coplanar corners too.
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const btConvexHullComputer::Edge* edge = first;
        Vec3 normal(0), centre(0);
        int count = 0;
        do {
            const Vec3 a = hull.corners[static_cast<size_t>(edge->getSourceVertex())];
            const Vec3 b = hull.corners[static_cast<size_t>(edge->getTargetVertex())];
            normal += Vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
            centre += a;
            ++count;
            edge = edge->getNextEdgeOfFace();
        } while (edge != first && count <= computer.vertices.size());
        const float length = glm::length(normal);
        if (!(length > 0)) continue;
        normal /= length;
        hull.planes.emplace_back(normal, glm::dot(normal, centre / static_cast<float>(count)));
    }
    return hull;
}

// How far `p` lies outside the planes, and in front of which (-1 when inside all).
std::pair<float, int> Outside(const std::vector<Vec4>& planes, Vec3 p) {
    std::pair<float, int> most{0, -1};
    for (size_t i = 0; i < planes.size(); ++i) {
        const float d = glm::dot(Vec3(planes[i]), p) - planes[i].w;
        if (d > most.first) most = {d, static_cast<int>(i)};
    }
    return most;
}

}  // namespace

std::vector<Vec3> HullCorners(const std::vector<Vec3>& points, float tolerance) {
    if (points.empty()) return {};
    if (points.size() <= kFewCorners) return HullOf(points).corners;

    // Start from the points farthest out along the axes and the diagonals between them. Points inside the
    // kept hull are never in front of a face, so the whole hull need never be built.
    std::vector<bool> chosen(points.size(), false);
    std::vector<Vec3> kept;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                const Vec3 direction(x, y, z);
                if (direction == Vec3(0)) continue;
                size_t best = 0;
                for (size_t i = 1; i < points.size(); ++i)
                    if (glm::dot(points[i], direction) > glm::dot(points[best], direction)) best = i;
                if (!chosen[best]) {
                    chosen[best] = true;
                    kept.push_back(points[best]);
                }
            }

    std::vector<std::pair<float, size_t>> farthest;  // per face of the kept hull: its farthest point
    for (int round = 0; round < kMaxRounds; ++round) {
        const Hull hull = HullOf(kept);
        if (hull.planes.size() < 4) break;  // flat or a sliver: nothing to thin out safely
        farthest.assign(hull.planes.size(), {tolerance, points.size()});
        for (size_t i = 0; i < points.size(); ++i) {
            if (chosen[i]) continue;
            const auto [distance, face] = Outside(hull.planes, points[i]);
            if (face >= 0 && distance > farthest[static_cast<size_t>(face)].first)
                farthest[static_cast<size_t>(face)] = {distance, i};
        }
        bool added = false;
        for (const auto& [distance, i] : farthest)
            if (i < points.size()) {
                chosen[i] = true;
                kept.push_back(points[i]);
                added = true;
            }
        if (!added) return hull.corners;
    }
    return HullOf(points).corners;
}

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
