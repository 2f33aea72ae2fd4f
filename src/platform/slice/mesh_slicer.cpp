#include "platform/slice/mesh_slicer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/assert.h"
#include "platform/slice/plane_edge.h"

namespace chiselry {

namespace {

constexpr int kAbove = 0, kBelow = 1;

// Vertices this close to the plane, relative to the mesh's depth along its normal, count as on it: far
// above float noise, far below anything visible. It keeps cuts from making needle-thin slivers. They are not
// projected onto the plane, which could round two of them into one point and pinch the surface; only those
// this close to one another become one (VertexPoint).
constexpr float kSnap = 1e-5f;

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
// one of the sides, or a position is not a number.
bool MeshSlicer::Classify(const Mesh& mesh) {
    const size_t count = mesh.positions.size();
    distance_.resize(count);
    side_.resize(count);
    planePoint_.assign(count, kNoIndex);
    const Vec3 origin = origin_, normal = normal_;  // in registers: the stores below could be to them
    float* distance = distance_.data();
    // Two running extremes each, in turn: one chain of min and max would wait on itself every vertex.
    // `broken` turns NaN at any position that is not finite (0 * inf is NaN too).
    float lo0 = std::numeric_limits<float>::max(), lo1 = lo0, hi0 = std::numeric_limits<float>::lowest(), hi1 = hi0;
    float broken = 0;
    const Vec3* position = mesh.positions.data();
    size_t i = 0;
    for (; i + 1 < count; i += 2) {
        const float d0 = glm::dot(position[i] - origin, normal), d1 = glm::dot(position[i + 1] - origin, normal);
        distance[i] = d0;
        distance[i + 1] = d1;
        lo0 = std::min(lo0, d0);
        lo1 = std::min(lo1, d1);
        hi0 = std::max(hi0, d0);
        hi1 = std::max(hi1, d1);
        broken += (d0 + d1) * 0.0f;
    }
    if (i < count) {
        const float d = glm::dot(position[i] - origin, normal);
        distance[i] = d;
        lo0 = std::min(lo0, d);
        hi0 = std::max(hi0, d);
        broken += d * 0.0f;
    }
    const float depth = std::max(hi0, hi1) - std::min(lo0, lo1);
    if (!(depth > 0) || broken != 0) return false;  // flat, or not a mesh to cut
    const float snap = kSnap * depth;
    int above = 0, below = 0;
    int8_t* sides = side_.data();
    for (i = 0; i < count; ++i) {
        const float d = distance[i];
        const int up = d > snap, down = d < -snap;
        sides[i] = int8_t(up - down);
        above |= up;
        below |= down;
        if (!(up | down)) {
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
        for (uint32_t q = head ? *head : kNoIndex; q != kNoIndex; q = weldNext_[q]) {
            const Vec3 d = glm::abs(planePoints_[q] - p);
            if (d.x <= snap && d.y <= snap && d.z <= snap) {
                if (planePoints_[q] != p) collapsed_ = true;
                return q;
            }
        }
    }
    const uint32_t id = PlanePoint(p, p, p);
    weldNext_.resize(planePoints_.size(), kNoIndex);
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
    for (Piece& piece : pieces_) {
        piece.mesh = Mesh{};
        piece.mesh.name = mesh.name;
        piece.mesh.submeshes.resize(mesh.submeshes.size() + 1);
        piece.planeEdges.clear();
        piece.touching.clear();
        piece.kept.resize(count + 1);
    }
    // Without branches: sides come in no order, and a mispredicted branch costs more than the work.
    remap_.resize(count);
    std::array<uint32_t, 2>* remap = remap_.data();
    uint32_t* keptAbove = pieces_[kAbove].kept.data();
    uint32_t* keptBelow = pieces_[kBelow].kept.data();
    uint32_t above = 0, below = 0;
    for (size_t i = 0; i < count; ++i) {
        const bool inAbove = side_[i] >= 0, inBelow = side_[i] <= 0;
        remap[i] = {inAbove ? above : kNoIndex, inBelow ? below : kNoIndex};
        keptAbove[above] = uint32_t(i);  // overwritten by the next unless kept
        keptBelow[below] = uint32_t(i);
        above += inAbove;
        below += inBelow;
    }
    pieces_[kAbove].taken = above;
    pieces_[kBelow].taken = below;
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
    const int p = &piece == &pieces_[kAbove] ? kAbove : kBelow;
    for (uint32_t i : zeros_) m.positions[remap_[i][p]] = planePoints_[planePoint_[i]];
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
    for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const std::vector<uint32_t>& indices = mesh.submeshes[s];
        submesh_ = uint32_t(s);
        for (Piece& piece : pieces_) {
            // A source triangle leaves at most two on each side; + 3 for the write that does not count.
            if (piece.indices.size() < 2 * indices.size() + 3) piece.indices.resize(2 * indices.size() + 3);
            piece.cursor = piece.indices.data();
            piece.cursorEnd = piece.cursor + piece.indices.size();
        }
        SplitSubmesh(mesh, indices);
        for (Piece& piece : pieces_) piece.mesh.submeshes[s].assign(piece.indices.data(), piece.cursor);
    }
}

void MeshSlicer::SplitSubmesh(const Mesh& mesh, const std::vector<uint32_t>& indices) {
    const auto count = uint32_t(mesh.positions.size());
    // Kept in locals for the common case, handed back around the rare calls that split a triangle.
    uint32_t* above = pieces_[kAbove].cursor;
    uint32_t* below = pieces_[kBelow].cursor;
    const std::array<uint32_t, 2>* remap = remap_.data();
    const uint32_t* index = indices.data();
    const size_t end = indices.size() - indices.size() % 3;
    for (size_t t = 0; t < end; t += 3) {
        const uint32_t a = index[t], b = index[t + 1], c = index[t + 2];
        if (std::max({a, b, c}) >= count) continue;  // broken data

        // Most triangles lie wholly off the plane on one side: none of their corners is in the other piece.
        const std::array<uint32_t, 2> ra = remap[a], rb = remap[b], rc = remap[c];
        const bool wholeAbove = (ra[kBelow] & rb[kBelow] & rc[kBelow]) == kNoIndex;
        const bool wholeBelow = (ra[kAbove] & rb[kAbove] & rc[kAbove]) == kNoIndex;
        if (wholeAbove) {
            above[0] = ra[kAbove];
            above[1] = rb[kAbove];
            above[2] = rc[kAbove];
            above += 3;
            continue;
        }
        if (wholeBelow) {
            below[0] = ra[kBelow];
            below[1] = rb[kBelow];
            below[2] = rc[kBelow];
            below += 3;
            continue;
        }
        pieces_[kAbove].cursor = above;
        pieces_[kBelow].cursor = below;
        SplitTriangle(mesh, {a, b, c}, {side_[a], side_[b], side_[c]});
        above = pieces_[kAbove].cursor;
        below = pieces_[kBelow].cursor;
        remap = remap_.data();  // CutVertex may have grown it
    }
    pieces_[kAbove].cursor = above;
    pieces_[kBelow].cursor = below;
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
    const auto [vertex, added] = cutEdges_.Insert(Canonical(Edge(above, below)), next);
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
    remap_.push_back({pieces_[kAbove].taken + cut, pieces_[kBelow].taken + cut});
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
    if ((pa != kNoIndex && (pa == pb || pa == pc)) || (pb != kNoIndex && pb == pc)) return;
    Piece& p = pieces_[piece];
    CHISELRY_ASSERT(p.cursor + 3 <= p.cursorEnd, "MeshSlicer: more triangles than the room counted for them");
    p.touching.push_back({submesh_, uint32_t(p.cursor - p.indices.data())});
    p.cursor[0] = remap_[a][piece];
    p.cursor[1] = remap_[b][piece];
    p.cursor[2] = remap_[c][piece];
    p.cursor += 3;
    if (pa != kNoIndex && pb != kNoIndex) p.planeEdges.push_back(Edge(pa, pb));
    if (pb != kNoIndex && pc != kNoIndex) p.planeEdges.push_back(Edge(pb, pc));
    if (pc != kNoIndex && pa != kNoIndex) p.planeEdges.push_back(Edge(pc, pa));
}

}  // namespace chiselry
