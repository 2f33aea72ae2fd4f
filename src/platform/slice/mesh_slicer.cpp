#include "platform/slice/mesh_slicer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <tuple>

#include "platform/assert.h"

namespace chiselry {

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
constexpr int kAbove = 0, kBelow = 1;
// A vertex's side as a bit, so one OR tells whether a triangle lies wholly on one side.
constexpr unsigned kMaskBelow = 1, kMaskAbove = 4;

// Vertices this close to the plane, relative to the mesh's depth along its normal, count as on it: far
// above float noise, far below anything visible. It keeps cuts from making needle-thin slivers. They stay
// where they are, though: projecting them onto the plane could round two of them into one point and pinch
// the surface there.
constexpr float kSnap = 1e-5f;

uint64_t EdgeKey(uint32_t a, uint32_t b) { return a < b ? uint64_t(a) << 32 | b : uint64_t(b) << 32 | a; }
uint32_t From(uint64_t edge) { return uint32_t(edge >> 32); }
uint32_t To(uint64_t edge) { return uint32_t(edge); }
uint64_t Canonical(uint64_t edge) { return EdgeKey(From(edge), To(edge)); }

}  // namespace

std::optional<SlicedMesh> MeshSlicer::Slice(const Mesh& mesh, const SlicePlane& plane, const UvRegion& capRegion) {
    const float length = glm::length(plane.normal);
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    normal_ = plane.normal / length;
    origin_ = plane.point;
    const Vec3 a = glm::abs(normal_);
    const Vec3 axis = a.x <= a.y && a.x <= a.z ? kRight : (a.y <= a.z ? kUp : kForward);
    u_ = glm::normalize(glm::cross(normal_, axis));
    v_ = glm::cross(normal_, u_);

    const size_t count = mesh.positions.size();
    hasNormals_ = mesh.normals.size() == count;
    hasUv0_ = mesh.uv0.size() == count;
    hasUv1_ = mesh.uv1.size() == count;

    cutEdges_.Clear();
    planePointIds_.Clear();
    planePoints_.clear();
    planeUv_.clear();
    planeSource_.clear();
    weldCells_.Clear();
    weldNext_.clear();
    zeros_.clear();
    collapsed_ = false;
    coplanar_ = false;
    if (!Classify(mesh)) return std::nullopt;

    StartPieces(mesh);
    SplitTriangles(mesh);
    if (pieces_[kAbove].mesh.triangleCount() == 0 || pieces_[kBelow].mesh.triangleCount() == 0) return std::nullopt;

    for (Piece& piece : pieces_) FillVertices(mesh, piece);
    Cap(capRegion);
    if (collapsed_ || coplanar_)
        for (Piece& piece : pieces_) RemoveFins(piece);
    return SlicedMesh{std::move(pieces_[kAbove].mesh), std::move(pieces_[kBelow].mesh)};
}

// Sides of the source's vertices; those on the plane get their point there. False when nothing is on
// one of the sides.
bool MeshSlicer::Classify(const Mesh& mesh) {
    const size_t count = mesh.positions.size();
    distance_.resize(count);
    side_.resize(count);
    planePoint_.assign(count, kNone);
    const Vec3 origin = origin_, normal = normal_;  // in registers: the stores below could be to them
    float* distance = distance_.data();
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (size_t i = 0; i < count; ++i) {
        const float d = glm::dot(mesh.positions[i] - origin, normal);
        distance[i] = d;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    if (!(hi > lo)) return false;
    const float snap = kSnap * (hi - lo);
    bool above = false, below = false;
    int8_t* sides = side_.data();
    mask_.resize(count);
    uint8_t* masks = mask_.data();
    for (size_t i = 0; i < count; ++i) {
        const float d = distance[i];
        const auto side = int8_t(int(d > snap) - int(d < -snap));
        sides[i] = side;
        masks[i] = uint8_t(1 << (side + 1));
        above |= side > 0;
        below |= side < 0;
        if (side == 0) {
            planePoint_[i] = VertexPoint(mesh.positions[i], snap);
            zeros_.push_back(uint32_t(i));
        }
    }
    return above && below;
}

// The point of a source vertex on the plane. Vertices within the snap distance of one another are one
// point, at the first one's place: cut after cut through one spot leaves clusters of them there, and their
// specks of triangles, seen on the plane, fold over one another and would tangle the cap.
uint32_t MeshSlicer::VertexPoint(Vec3 p, float snap) {
    const glm::dvec3 c = glm::dvec3(p) / (2.0 * double(snap)) - 0.5;
    if (!(glm::all(glm::lessThan(glm::abs(c), glm::dvec3(1e15))))) return PlanePoint(p, p, p);  // NaN or far out
    const glm::i64vec3 base(glm::floor(c));
    // Cells are twice the snap distance wide, so the 2x2x2 block nearest p holds every point that close.
    for (int k = 0; k < 8; ++k) {
        const CellKey cell{base.x + (k & 1), base.y + (k >> 1 & 1), base.z + (k >> 2)};
        const uint32_t* head = weldCells_.Find(cell);
        for (uint32_t q = head ? *head : kNone; q != kNone; q = weldNext_[q]) {
            const Vec3 d = glm::abs(planePoints_[q] - p);
            if (d.x <= snap && d.y <= snap && d.z <= snap) {
                if (planePoints_[q] != p) collapsed_ = true;
                return q;
            }
        }
    }
    const uint32_t id = PlanePoint(p, p, p);
    weldNext_.resize(planePoints_.size(), kNone);
    const glm::i64vec3 own(glm::floor(glm::dvec3(p) / (2.0 * double(snap))));
    const auto [head, added] = weldCells_.Insert({own.x, own.y, own.z}, id);
    if (!added) {
        weldNext_[id] = head;
        *weldCells_.Find({own.x, own.y, own.z}) = id;
    }
    return id;
}

// The plane point at p, made from the source vertex or edge (a, b). Copies of one vertex or edge (seams)
// share their point; anything else landing on the same float position is a collapse, noted for RemoveFins.
uint32_t MeshSlicer::PlanePoint(Vec3 p, Vec3 a, Vec3 b) {
    p += Vec3(0.0f);  // -0 and +0 are one point
    const PositionKey key{std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(p.y), std::bit_cast<uint32_t>(p.z)};
    const auto [id, added] = planePointIds_.Insert(key, uint32_t(planePoints_.size()));
    if (added) {
        planePoints_.push_back(p);
        planeUv_.push_back({glm::dot(p - origin_, u_), glm::dot(p - origin_, v_)});
        planeSource_.push_back({a, b});
    } else if (planeSource_[id].first != a || planeSource_[id].second != b) {
        collapsed_ = true;
    }
    return id;
}

// Fresh meshes for the pieces, and where each source vertex goes in them: those on a piece's side, or on the
// plane, come first and in order; cut vertices follow as they are made, then the cap's.
void MeshSlicer::StartPieces(const Mesh& mesh) {
    const size_t count = mesh.positions.size();
    cutPosition_.clear();
    cutNormal_.clear();
    cutUv0_.clear();
    cutUv1_.clear();
    for (int p = 0; p < 2; ++p) {
        Piece& piece = pieces_[p];
        piece.mesh = Mesh{};
        piece.mesh.name = mesh.name;
        piece.mesh.submeshes.resize(mesh.submeshes.size() + 1);
        piece.planeEdges.clear();
        piece.touching.clear();
        // Without branches: sides come in no order, and a mispredicted branch costs more than the work.
        const int8_t other = p == kAbove ? -1 : 1;
        piece.remap.resize(count);
        piece.kept.resize(count + 1);
        uint32_t* remap = piece.remap.data();
        uint32_t* kept = piece.kept.data();
        uint32_t k = 0;
        for (size_t i = 0; i < count; ++i) {
            const bool keep = side_[i] != other;
            remap[i] = keep ? k : kNone;
            kept[k] = uint32_t(i);  // overwritten by the next unless kept
            k += keep;
        }
        piece.taken = k;
    }
}

// The piece's vertices, each written once into arrays with room for all it can get: what it takes from the
// source, the cut vertices, and at most one cap vertex a plane point.
void MeshSlicer::FillVertices(const Mesh& mesh, Piece& piece) {
    const size_t taken = piece.taken, count = mesh.positions.size();
    const size_t room = taken + cutPosition_.size() + planePoints_.size();
    const uint32_t* kept = piece.kept.data();
    auto fill = [&](auto& out, const auto& source, const auto& cut) {
        out.reserve(room);
        out.resize(taken);
        auto* to = out.data();
        const auto* from = source.data();
        for (size_t k = 0; k < taken; ++k) to[k] = from[kept[k]];
        out.insert(out.end(), cut.begin(), cut.end());
    };
    Mesh& m = piece.mesh;
    fill(m.positions, mesh.positions, cutPosition_);
    if (hasNormals_) fill(m.normals, mesh.normals, cutNormal_);
    if (hasUv0_) fill(m.uv0, mesh.uv0, cutUv0_);
    if (hasUv1_) fill(m.uv1, mesh.uv1, cutUv1_);
    piece.planePoint.resize(taken);
    for (size_t k = 0; k < taken; ++k) piece.planePoint[k] = planePoint_[kept[k]];
    piece.planePoint.insert(piece.planePoint.end(), planePoint_.begin() + std::ptrdiff_t(count), planePoint_.end());
    // Welded vertices on the plane move to their point.
    for (uint32_t i : zeros_) m.positions[piece.remap[i]] = planePoints_[planePoint_[i]];
}

uint32_t MeshSlicer::AddVertex(Piece& piece, Vec3 position, Vec3 normal, Vec2 uv, uint32_t planePoint) {
    Mesh& m = piece.mesh;
    m.positions.push_back(position);
    if (hasNormals_) m.normals.push_back(normal);
    if (hasUv0_) m.uv0.push_back(uv);
    if (hasUv1_) m.uv1.push_back(uv);
    piece.planePoint.push_back(planePoint);
    return uint32_t(m.positions.size() - 1);
}

void MeshSlicer::SplitTriangles(const Mesh& mesh) {
    const auto count = uint32_t(mesh.positions.size());
    for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const std::vector<uint32_t>& indices = mesh.submeshes[s];
        submesh_ = uint32_t(s);
        for (Piece& piece : pieces_) {
            // A source triangle leaves at most two on each side; + 3 for the write that does not count.
            if (piece.indices.size() < 2 * indices.size() + 3) piece.indices.resize(2 * indices.size() + 3);
            piece.cursor = piece.indices.data();
            piece.cursorEnd = piece.cursor + piece.indices.size();
        }
        // Kept in locals for the common case, handed back around the rare calls that split a triangle.
        uint32_t* above = pieces_[kAbove].cursor;
        uint32_t* below = pieces_[kBelow].cursor;
        const uint32_t* remapAbove = pieces_[kAbove].remap.data();
        const uint32_t* remapBelow = pieces_[kBelow].remap.data();
        const int8_t* side = side_.data();
        const uint8_t* mask = mask_.data();
        const uint32_t* index = indices.data();
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            const uint32_t a = index[t], b = index[t + 1], c = index[t + 2];
            if (std::max({a, b, c}) >= count) continue;

            // Most triangles lie wholly off the plane on one side. Triangles come in no order of side, so
            // rather than branch on it, both pieces get the triangle written and only its own moves on.
            const unsigned where = mask[a] | mask[b] | mask[c];
            if (where == kMaskAbove || where == kMaskBelow) {
                const uint32_t isBelow = where == kMaskBelow;
                above[0] = remapAbove[a];
                above[1] = remapAbove[b];
                above[2] = remapAbove[c];
                below[0] = remapBelow[a];
                below[1] = remapBelow[b];
                below[2] = remapBelow[c];
                above += 3 * (1 - isBelow);
                below += 3 * isBelow;
                continue;
            }
            pieces_[kAbove].cursor = above;
            pieces_[kBelow].cursor = below;
            SplitTriangle(mesh, {a, b, c}, {side[a], side[b], side[c]});
            above = pieces_[kAbove].cursor;
            below = pieces_[kBelow].cursor;
            // CutVertex may have grown the remaps.
            remapAbove = pieces_[kAbove].remap.data();
            remapBelow = pieces_[kBelow].remap.data();
        }
        pieces_[kAbove].cursor = above;
        pieces_[kBelow].cursor = below;
        for (Piece& piece : pieces_) piece.mesh.submeshes[s].assign(piece.indices.data(), piece.cursor);
    }
}

// A triangle touching the plane or crossing it.
void MeshSlicer::SplitTriangle(const Mesh& mesh, std::array<uint32_t, 3> v, std::array<int, 3> sd) {
    if (sd[0] >= 0 && sd[1] >= 0 && sd[2] >= 0) {
        if (sd[0] == 0 && sd[1] == 0 && sd[2] == 0) {
            // Lying in the plane: an upward face is the top of the part below, and the reverse.
            const Vec3& p0 = mesh.positions[v[0]];
            const float facing = glm::dot(glm::cross(mesh.positions[v[1]] - p0, mesh.positions[v[2]] - p0), normal_);
            Emit(facing > 0 ? kBelow : kAbove, v[0], v[1], v[2]);
            coplanar_ = true;
        } else {
            Emit(kAbove, v[0], v[1], v[2]);
        }
        return;
    }
    if (sd[0] <= 0 && sd[1] <= 0 && sd[2] <= 0) {
        Emit(kBelow, v[0], v[1], v[2]);
        return;
    }

    // Straddling. Rotated (keeping the winding) so the vertex on the plane, or else the one alone on
    // its side, comes first.
    int k = 0;
    if (sd[1] == 0) k = 1;
    else if (sd[2] == 0) k = 2;
    else if (sd[0] != 0) k = sd[0] == sd[1] ? 2 : (sd[0] == sd[2] ? 1 : 0);
    const uint32_t a = v[k], b = v[(k + 1) % 3], c = v[(k + 2) % 3];
    const int sa = sd[k], sb = sd[(k + 1) % 3];
    const int pb = sb > 0 ? kAbove : kBelow, other = pb == kAbove ? kBelow : kAbove;

    if (sa == 0) {
        const uint32_t bc = sb > 0 ? CutVertex(mesh, b, c) : CutVertex(mesh, c, b);
        Emit(pb, a, b, bc);
        Emit(other, a, bc, c);
        return;
    }
    const uint32_t ab = sa > 0 ? CutVertex(mesh, a, b) : CutVertex(mesh, b, a);
    const uint32_t ca = sa > 0 ? CutVertex(mesh, a, c) : CutVertex(mesh, c, a);
    Emit(sa > 0 ? kAbove : kBelow, a, ab, ca);
    // The rest is a quad ab, b, c, ca; split along its shorter diagonal.
    const Vec3 pab = planePoints_[planePoint_[ab]], pca = planePoints_[planePoint_[ca]];
    const Vec3 d1 = pab - mesh.positions[c], d2 = mesh.positions[b] - pca;
    if (glm::dot(d1, d1) <= glm::dot(d2, d2)) {
        Emit(pb, ab, b, c);
        Emit(pb, ab, c, ca);
    } else {
        Emit(pb, ab, b, ca);
        Emit(pb, b, c, ca);
    }
}

// The slice vertex where edge (above, below) crosses the plane, made once per source edge and added to both
// pieces. Always interpolated from the vertex above, so split copies of one edge (seams) land on the very
// same point.
uint32_t MeshSlicer::CutVertex(const Mesh& mesh, uint32_t above, uint32_t below) {
    const auto next = uint32_t(planePoint_.size());
    const auto [vertex, added] = cutEdges_.Insert(EdgeKey(above, below), next);
    if (!added) return vertex;

    // In double, so cut points are right to the last bit of a float: points close together along a cut
    // then round in their true order and never cross each other. (The sides, from float distances, agree:
    // both ends lie well off the plane.)
    const Vec3 pa = mesh.positions[above], pb = mesh.positions[below];
    const glm::dvec3 from(pa), to(pb), origin(origin_), unit(normal_);
    const double da = glm::dot(from - origin, unit), db = glm::dot(to - origin, unit);
    const double exact = da / (da - db);
    const uint32_t point = PlanePoint(Vec3(from + (to - from) * exact), pa, pb);
    planePoint_.push_back(point);
    const auto t = float(exact);
    Vec3 normal{0};
    if (hasNormals_) {
        normal = glm::mix(mesh.normals[above], mesh.normals[below], t);
        const float len = glm::length(normal);
        normal = len > 0 ? normal / len : mesh.normals[above];
    }
    // Both pieces put their cut vertices right after what they take from the source.
    const auto cut = uint32_t(cutPosition_.size());
    for (Piece& piece : pieces_) piece.remap.push_back(piece.taken + cut);
    cutPosition_.push_back(planePoints_[point]);
    if (hasNormals_) cutNormal_.push_back(normal);
    if (hasUv0_) cutUv0_.push_back(glm::mix(mesh.uv0[above], mesh.uv0[below], t));
    if (hasUv1_) cutUv1_.push_back(glm::mix(mesh.uv1[above], mesh.uv1[below], t));
    return next;
}

void MeshSlicer::Emit(int piece, uint32_t a, uint32_t b, uint32_t c) {
    // Two corners on one plane point (cut points a hair from a vertex round together): the triangle has no
    // area, and its two real edges are each other's reverse, so leaving it out keeps the piece closed.
    const uint32_t pa = planePoint_[a], pb = planePoint_[b], pc = planePoint_[c];
    if ((pa != kNone && (pa == pb || pa == pc)) || (pb != kNone && pb == pc)) return;
    Piece& p = pieces_[piece];
    CHISELRY_ASSERT(p.cursor + 3 <= p.cursorEnd, "MeshSlicer: more triangles than the room counted for them");
    p.touching.push_back({submesh_, uint32_t(p.cursor - p.indices.data())});
    p.cursor[0] = p.remap[a];
    p.cursor[1] = p.remap[b];
    p.cursor[2] = p.remap[c];
    p.cursor += 3;
    if (pa != kNone && pb != kNone) p.planeEdges.push_back(uint64_t(pa) << 32 | pb);
    if (pb != kNone && pc != kNone) p.planeEdges.push_back(uint64_t(pb) << 32 | pc);
    if (pc != kNone && pa != kNone) p.planeEdges.push_back(uint64_t(pc) << 32 | pa);
}

// When two cut points round to one position, or a speck of a face lies in the plane, triangles can come out
// in pairs that are each other's mirror (the cap may mirror such a speck too): no area, no volume, but four
// faces on one edge. Such pairs touch the plane, and each pair's edges cancel among themselves, so
// dropping both keeps the piece closed.
void MeshSlicer::RemoveFins(Piece& piece) {
    Mesh& m = piece.mesh;
    fins_.clear();
    // Only what this cut made can be a fin: the triangles it split or that touch the plane, and the cap.
    const auto cap = uint32_t(m.submeshes.size() - 1);
    for (uint32_t t = 0; t < m.submeshes[cap].size(); t += 3) piece.touching.push_back({cap, t});
    for (const auto& [s, t] : piece.touching) {
        const std::vector<uint32_t>& tri = m.submeshes[s];
        Fin f{{m.positions[tri[t]], m.positions[tri[t + 1]], m.positions[tri[t + 2]]}, false, s, t};
        // Smallest corner first, keeping the winding; then the other two in order, noting the swap.
        const auto less = [](Vec3 x, Vec3 y) { return std::tie(x.x, x.y, x.z) < std::tie(y.x, y.y, y.z); };
        while (less(f.corners[1], f.corners[0]) || less(f.corners[2], f.corners[0])) std::rotate(f.corners, f.corners + 1, f.corners + 3);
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
                tri[f->index] = tri[f->index + 1] = tri[f->index + 2] = kNone;
            }
            any = true;
        }
        i = j;
    }
    if (!any) return;
    for (auto& tri : m.submeshes) std::erase(tri, kNone);
}

// Closes both pieces. A piece's edges on the plane that no opposite edge of its own cancels bound its cut
// face, and its cap runs along them the other way. Usually each piece's cut face is the other's turned over,
// and one triangulation serves both.
void MeshSlicer::Cap(const UvRegion& region) {
    for (Piece& piece : pieces_) FindBoundary(piece);
    Piece& above = pieces_[kAbove];
    Piece& below = pieces_[kBelow];
    const bool mirrored = std::equal(above.boundary.begin(), above.boundary.end(), below.boundary.begin(), below.boundary.end(),
                                     [](uint64_t a, uint64_t b) { return a == (b << 32 | b >> 32); });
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
        for (; net > 0; --net) piece.boundary.push_back(uint64_t(hi) << 32 | lo);
        for (; net < 0; ++net) piece.boundary.push_back(uint64_t(lo) << 32 | hi);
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
    capVertex_.assign(planePoints_.size(), kNone);
    auto vertexOf = [&](uint32_t p) {
        uint32_t& vertex = capVertex_[p];
        if (vertex != kNone) return vertex;
        const Vec2 t{capExtent_.x > 0 ? (planeUv_[p].x - capLo_.x) / capExtent_.x : 0.5f,
                     capExtent_.y > 0 ? (planeUv_[p].y - capLo_.y) / capExtent_.y : 0.5f};
        vertex = AddVertex(piece, planePoints_[p], above ? -normal_ : normal_, region.min + t * (region.max - region.min), p);
        return vertex;
    };
    std::vector<uint32_t>& cap = piece.mesh.submeshes.back();
    cap.reserve(capTriangles_.size());
    for (size_t i = 0; i < capTriangles_.size(); i += 3) {
        const uint32_t a = capTriangles_[i], b = capTriangles_[i + (reversed ? 2 : 1)], c = capTriangles_[i + (reversed ? 1 : 2)];
        // A corner twice (loops touching at a point): no area, and its edges cancel; leave it out.
        if (a == b || b == c || c == a) continue;
        cap.insert(cap.end(), {vertexOf(a), vertexOf(b), vertexOf(c)});
    }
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
    pathIndex_.assign(points, kNone);
    for (uint32_t start = 0; start < points; ++start) {
        for (uint32_t e = outStart_[start]; e < outStart_[start + 1]; ++e) {
            if (edgeUsed_[e]) continue;
            edgeUsed_[e] = 1;
            path_.assign(1, start);
            pathIndex_[start] = 0;
            uint32_t prev = start, cur = outEdges_[e];
            for (;;) {
                if (const uint32_t at = pathIndex_[cur]; at != kNone) {
                    // Back at a point of the path: what lies since is a loop of its own, so no loop ever
                    // passes a point twice.
                    loopPoints_.insert(loopPoints_.end(), path_.begin() + at, path_.end());
                    loopStarts_.push_back(uint32_t(loopPoints_.size()));
                    for (size_t k = at + 1; k < path_.size(); ++k) pathIndex_[path_[k]] = kNone;
                    path_.resize(at + 1);
                    if (at == 0) break;
                } else {
                    pathIndex_[cur] = uint32_t(path_.size());
                    path_.push_back(cur);
                }
                const uint32_t first = outStart_[cur], last = outStart_[cur + 1];
                uint32_t pick = kNone;
                if (last - first == 1) {
                    if (!edgeUsed_[first]) pick = first;
                } else {
                    double bestTurn = 0;
                    const Vec2 in = coords(cur) - coords(prev);
                    for (uint32_t o = first; o < last; ++o) {
                        if (edgeUsed_[o]) continue;
                        const Vec2 out = coords(outEdges_[o]) - coords(cur);
                        const double turn = std::atan2(double(in.x) * out.y - double(in.y) * out.x, double(in.x) * out.x + double(in.y) * out.y);
                        if (pick == kNone || turn > bestTurn) pick = o, bestTurn = turn;
                    }
                }
                if (pick == kNone) break;  // a dead end: the rest of the path is dropped
                edgeUsed_[pick] = 1;
                prev = cur;
                cur = outEdges_[pick];
            }
            for (uint32_t p : path_) pathIndex_[p] = kNone;
        }
    }
}

}  // namespace chiselry
