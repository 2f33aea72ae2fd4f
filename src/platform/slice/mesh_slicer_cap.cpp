// Closing the pieces of a cut: their boundaries on the plane, the loops and caps over them, and the clean-up
// of folded specks a degenerate cut can leave.
#include "platform/slice/mesh_slicer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "platform/slice/plane_edge.h"

namespace chiselry {

namespace {

constexpr int kAbove = 0, kBelow = 1;

}  // namespace

// When two cut points round to one position, or a speck of a face lies in the plane, triangles can come out
// in pairs that are each other's mirror (the cap may mirror such a speck too): no area, no volume, but four
// faces on one edge. Such pairs touch the plane, and each pair's edges cancel among themselves, so
// dropping both keeps the piece closed.
void MeshSlicer::RemoveFins(Piece& piece) {
    Mesh& m = *piece.mesh;
    fins_.clear();
    // Only what this cut made can be a fin: the triangles it split or that touch the plane, and the cap.
    const auto cap = uint32_t(m.submeshes.size() - 1);
    for (uint32_t t = 0; t < m.submeshes[cap].size(); t += 3) piece.touching.push_back({cap, t});
    for (const auto& [s, t] : piece.touching) {
        const std::vector<uint32_t>& tri = m.submeshes[s];
        Fin f{{m.positions[tri[t]], m.positions[tri[t + 1]], m.positions[tri[t + 2]]}, false, s, t};
        // Smallest corner first, keeping the winding; then the other two in order, noting the swap.
        const auto less = [](Vec3 x, Vec3 y) { return std::tie(x.x, x.y, x.z) < std::tie(y.x, y.y, y.z); };
        for (int turn = 0; turn < 2 && (less(f.corners[1], f.corners[0]) || less(f.corners[2], f.corners[0])); ++turn)
            std::rotate(f.corners, f.corners + 1, f.corners + 3);
        if (less(f.corners[2], f.corners[1])) {
            std::swap(f.corners[1], f.corners[2]);
            f.flipped = true;
        }
        fins_.push_back(f);
    }
    const auto byCorners = [](const Fin& x, const Fin& y) {
        for (int k = 0; k < 3; ++k) {
            const Vec3 a = x.corners[k], b = y.corners[k];
            if (a != b) return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
        }
        return x.flipped < y.flipped;
    };
    std::sort(fins_.begin(), fins_.end(), byCorners);
    bool any = false;
    for (size_t i = 0; i < fins_.size();) {
        size_t j = i, mid = i;
        while (j < fins_.size() && std::equal(fins_[j].corners, fins_[j].corners + 3, fins_[i].corners)) {
            if (!fins_[j].flipped) mid = j + 1;
            ++j;
        }
        // [i, mid) one way round, [mid, j) the other: pair them off.
        for (size_t a = i, b = mid; a < mid && b < j; ++a, ++b) {
            for (const Fin* f : {&fins_[a], &fins_[b]}) {
                auto& tri = m.submeshes[f->submesh];
                tri[f->index] = tri[f->index + 1] = tri[f->index + 2] = kNoIndex;
            }
            any = true;
        }
        i = j;
    }
    if (!any) return;
    for (auto& tri : m.submeshes) std::erase(tri, kNoIndex);
}

// Closes both pieces. A piece's edges on the plane that no opposite edge of its own cancels bound its cut
// face, and its cap runs along them the other way. Usually each piece's cut face is the other's turned over,
// and one triangulation serves both.
void MeshSlicer::Cap(const UvRegion& region) {
    Piece& above = pieces_[kAbove];
    Piece& below = pieces_[kBelow];
    bool mirrored;
    if (zeros_.empty() && !collapsed_) {
        // Every edge on the plane then cuts through one source triangle, once into each piece and the
        // opposite way round: nothing cancels, and the pieces' cut faces are each other's exactly.
        below.boundary.clear();
        for (uint64_t e : below.planeEdges) below.boundary.push_back(Reversed(e));
        mirrored = true;
    } else {
        for (Piece& piece : pieces_) FindBoundary(piece);
        mirrored = std::equal(above.boundary.begin(), above.boundary.end(), below.boundary.begin(),
                              below.boundary.end(), [](uint64_t a, uint64_t b) { return a == Reversed(b); });
    }
    Triangulate(below.boundary, false);
    AddCap(below, false, false, region);
    if (!mirrored) Triangulate(above.boundary, true);
    AddCap(above, true, mirrored, region);
}

// The piece's cap edges, in the order of their vertex pair, so the two pieces' lists line up.
void MeshSlicer::FindBoundary(Piece& piece) {
    auto& edges = piece.planeEdges;
    std::sort(edges.begin(), edges.end(), [](uint64_t x, uint64_t y) { return Canonical(x) < Canonical(y); });
    piece.boundary.clear();
    for (size_t i = 0; i < edges.size();) {
        const uint64_t key = Canonical(edges[i]);
        int net = 0;
        for (; i < edges.size() && Canonical(edges[i]) == key; ++i) net += edges[i] == key ? 1 : -1;
        const uint32_t lo = From(key), hi = To(key);
        // Cap edges, reversed from the piece's own.
        for (; net > 0; --net) piece.boundary.push_back(Edge(hi, lo));
        for (; net < 0; ++net) piece.boundary.push_back(Edge(lo, hi));
    }
}

// Triangles over the loops of the cap edges into capTriangles_, and the loops' extent on the plane.
void MeshSlicer::Triangulate(const std::vector<uint64_t>& boundary, bool above) {
    capTriangles_.clear();
    TraceLoops(boundary, above);
    // The triangulator wants outer loops counter-clockwise; seen from above the cap faces away (-normal),
    // so its plane coordinates are mirrored.
    loopCoords_.assign(planeUv_.begin(), planeUv_.end());
    if (above)
        for (Vec2& p : loopCoords_) p.y = -p.y;
    triangulator_.Triangulate(loopCoords_, loopPoints_, loopStarts_, capTriangles_);
    capLo_ = Vec2{std::numeric_limits<float>::max()};
    Vec2 hi{std::numeric_limits<float>::lowest()};
    for (uint32_t p : loopPoints_) {
        capLo_ = glm::min(capLo_, planeUv_[p]);
        hi = glm::max(hi, planeUv_[p]);
    }
    capExtent_ = hi - capLo_;
}

// The cap submesh from capTriangles_ (turned over when `reversed`), with its own vertices: normals out of the
// piece, uvs from the plane fitted to the region.
void MeshSlicer::AddCap(Piece& piece, bool above, bool reversed, const UvRegion& region) {
    capVertex_.assign(planePoints_.size(), kNoIndex);
    auto vertexOf = [&](uint32_t p) {
        uint32_t& vertex = capVertex_[p];
        if (vertex != kNoIndex) return vertex;
        const Vec2 t{capExtent_.x > 0 ? (planeUv_[p].x - capLo_.x) / capExtent_.x : 0.5f,
                     capExtent_.y > 0 ? (planeUv_[p].y - capLo_.y) / capExtent_.y : 0.5f};
        vertex = AddVertex(piece, planePoints_[p], above ? -normal_ : normal_,
                           region.min + t * (region.max - region.min));
        return vertex;
    };
    std::vector<uint32_t>& cap = piece.mesh->submeshes.back();
    cap.resize(capTriangles_.size());
    uint32_t* out = cap.data();
    for (size_t i = 0; i < capTriangles_.size(); i += 3) {
        const uint32_t a = capTriangles_[i], b = capTriangles_[i + (reversed ? 2 : 1)],
                       c = capTriangles_[i + (reversed ? 1 : 2)];
        // A corner twice (loops touching at a point): no area, and its edges cancel; leave it out.
        if (a == b || b == c || c == a) continue;
        out[0] = vertexOf(a);
        out[1] = vertexOf(b);
        out[2] = vertexOf(c);
        out += 3;
    }
    cap.resize(static_cast<size_t>(out - cap.data()));
}

// Chains the cap edges into closed loops of plane points (loopPoints_ / loopStarts_). Where
// loops touch at a point, the sharpest left turn is taken, which keeps each loop around its own area. A
// chain that does not close (from a source that was not closed) is dropped.
void MeshSlicer::TraceLoops(const std::vector<uint64_t>& boundary, bool above) {
    const size_t points = planePoints_.size();
    outStart_.assign(points + 1, 0);
    for (uint64_t e : boundary) ++outStart_[From(e) + 1];
    for (size_t i = 0; i < points; ++i) outStart_[i + 1] += outStart_[i];
    outEdges_.resize(boundary.size());
    capVertex_.assign(outStart_.begin(), outStart_.end() - 1);  // fill cursors
    for (uint64_t e : boundary) outEdges_[capVertex_[From(e)]++] = To(e);
    edgeUsed_.assign(boundary.size(), 0);

    const float flip = above ? -1.0f : 1.0f;
    auto coords = [&](uint32_t p) { return Vec2{planeUv_[p].x, planeUv_[p].y * flip}; };
    loopPoints_.clear();
    loopStarts_.assign(1, 0);
    pathIndex_.assign(points, kNoIndex);
    for (uint32_t start = 0; start < points; ++start) {
        for (uint32_t e = outStart_[start]; e < outStart_[start + 1]; ++e) {
            if (edgeUsed_[e]) continue;
            edgeUsed_[e] = 1;
            path_.assign(1, start);
            pathIndex_[start] = 0;
            uint32_t prev = start, cur = outEdges_[e];
            for (;;) {
                if (const uint32_t at = pathIndex_[cur]; at != kNoIndex) {
                    // Back at a point of the path: what lies since is a loop of its own, so no loop ever
                    // passes a point twice.
                    loopPoints_.insert(loopPoints_.end(), path_.begin() + at, path_.end());
                    loopStarts_.push_back(uint32_t(loopPoints_.size()));
                    for (size_t k = at + 1; k < path_.size(); ++k) pathIndex_[path_[k]] = kNoIndex;
                    path_.resize(at + 1);
                    if (at == 0) break;
                } else {
                    pathIndex_[cur] = uint32_t(path_.size());
                    path_.push_back(cur);
                }
                const uint32_t first = outStart_[cur], last = outStart_[cur + 1];
                uint32_t pick = kNoIndex;
                if (last - first == 1) {
                    if (!edgeUsed_[first]) pick = first;
                } else {
                    double bestTurn = 0;
                    const Vec2 in = coords(cur) - coords(prev);
                    for (uint32_t o = first; o < last; ++o) {
                        if (edgeUsed_[o]) continue;
                        const Vec2 out = coords(outEdges_[o]) - coords(cur);
                        const double turn = std::atan2(double(in.x) * out.y - double(in.y) * out.x,
                                                       double(in.x) * out.x + double(in.y) * out.y);
                        if (pick == kNoIndex || turn > bestTurn) pick = o, bestTurn = turn;
                    }
                }
                if (pick == kNoIndex) break;  // a dead end: the rest of the path is dropped
                edgeUsed_[pick] = 1;
                prev = cur;
                cur = outEdges_[pick];
            }
            for (uint32_t p : path_) pathIndex_[p] = kNoIndex;
        }
    }
}

}  // namespace chiselry
