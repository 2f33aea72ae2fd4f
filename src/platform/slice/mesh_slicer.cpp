#include "platform/slice/mesh_slicer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <compare>
#include <iterator>
#include <limits>
#include <type_traits>

#include "platform/assert.h"
#include "platform/slice/plane_edge.h"

namespace chiselry {

namespace {

constexpr int kAbove = 0, kBelow = 1;

// Reads source[index[i]] as element i, so a vector can be filled from a list of picks in one go, each element
// written once (resizing first would clear them all just to overwrite them).
template <class T>
struct Gather {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const T* source;
    const uint32_t* index;
    reference operator*() const { return source[*index]; }
    reference operator[](difference_type n) const { return source[index[n]]; }
    Gather& operator++() {
        ++index;
        return *this;
    }
    Gather operator++(int) {
        Gather g = *this;
        ++index;
        return g;
    }
    Gather& operator--() {
        --index;
        return *this;
    }
    Gather& operator+=(difference_type n) {
        index += n;
        return *this;
    }
    Gather operator+(difference_type n) const { return {source, index + n}; }
    difference_type operator-(const Gather& other) const { return index - other.index; }
    bool operator==(const Gather& other) const { return index == other.index; }
    auto operator<=>(const Gather& other) const { return index <=> other.index; }
};

// Vertices this close to the plane, relative to the mesh's depth along its normal, count as on it: far
// above float noise, far below anything visible. It keeps cuts from making needle-thin slivers. They are not
// projected onto the plane, which could round two of them into one point and pinch the surface; only those
// this close to one another become one (VertexPoint).
constexpr float kSnap = 1e-5f;

// Indices a split triangle can leave on one side: two triangles.
constexpr size_t kSplitRoom = 6;

}  // namespace

std::optional<SlicedMesh> MeshSlicer::Slice(const Mesh& mesh, const SlicePlane& plane, const UvRegion& capRegion) {
    SlicedMesh out;
    if (!Slice(mesh, plane, out, capRegion)) return std::nullopt;
    return out;
}

bool MeshSlicer::Slice(const Mesh& mesh, const SlicePlane& plane, SlicedMesh& out, const UvRegion& capRegion) {
    const float length = glm::length(plane.normal);
    if (!(length > 0) || !std::isfinite(length)) return false;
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
    if (!Classify(mesh)) return false;

    StartPieces(mesh, out);
    SplitTriangles(mesh);
    if (out.above.triangleCount() == 0 || out.below.triangleCount() == 0) return false;

    FillVertices(mesh, kAbove);
    FillVertices(mesh, kBelow);
    Cap(capRegion);
    if (collapsed_ || coplanar_)
        for (Piece& piece : pieces_) RemoveFins(piece);
    return true;
}

// Distances of the source's vertices from the plane. False when nothing lies clear of it on one of the
// sides, or a position is not a number.
bool MeshSlicer::Classify(const Mesh& mesh) {
    const size_t count = mesh.positions.size();
    distance_.resize(count);
    const Vec3 origin = origin_, normal = normal_;  // in registers: the stores below could be to them
    float* distance = distance_.data();
    // Two running extremes each, in turn: one chain of min and max would wait on itself every vertex.
    // `broken` turns NaN at any position that is not finite (0 * inf is NaN too); two of them for the same reason.
    float lo0 = std::numeric_limits<float>::max(), lo1 = lo0, hi0 = std::numeric_limits<float>::lowest(), hi1 = hi0;
    float broken0 = 0, broken1 = 0;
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
        broken0 += d0 * 0.0f;
        broken1 += d1 * 0.0f;
    }
    if (i < count) {
        const float d = glm::dot(position[i] - origin, normal);
        distance[i] = d;
        lo0 = std::min(lo0, d);
        hi0 = std::max(hi0, d);
        broken0 += d * 0.0f;
    }
    const float depth = std::max(hi0, hi1) - std::min(lo0, lo1);
    if (!(depth > 0) || broken0 + broken1 != 0) return false;  // flat, or not a mesh to cut
    snap_ = kSnap * depth;
    return std::max(hi0, hi1) > snap_ && std::min(lo0, lo1) < -snap_;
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

// The pieces' meshes emptied (their buffers kept), the source's vertices on the plane given their point there,
// and where each vertex goes: those on a piece's side, or on the plane, come first and in order; cut vertices
// follow as they are made, then the cap's.
void MeshSlicer::StartPieces(const Mesh& mesh, SlicedMesh& out) {
    const size_t count = mesh.positions.size();
    cutPosition_.clear();
    cutNormal_.clear();
    cutUv0_.clear();
    cutUv1_.clear();
    pieces_[kAbove].mesh = &out.above;
    pieces_[kBelow].mesh = &out.below;
    for (Piece& piece : pieces_) {
        Mesh& m = *piece.mesh;
        m.name = mesh.name;
        m.positions.clear();
        m.normals.clear();
        m.uv0.clear();
        m.uv1.clear();
        m.submeshes.resize(mesh.submeshes.size() + 1);
        m.submeshes.back().clear();  // the cap; the others are sized as they are split, keeping what they hold
        m.MarkDirty();
        piece.planeEdges.clear();
        piece.touching.clear();
        piece.kept.resize(count + 1);
    }
    remap_.resize(count);
    planePoint_.assign(count, kNoIndex);
    std::array<uint32_t, 2>* remap = remap_.data();
    uint32_t* keptAbove = pieces_[kAbove].kept.data();
    uint32_t* keptBelow = pieces_[kBelow].kept.data();
    const float* distance = distance_.data();
    uint32_t* point = planePoint_.data();
    const float snap = snap_;
    uint32_t above = 0, below = 0;
    // Without branches on the side: a mispredicted branch costs more than the work.
    for (size_t i = 0; i < count; ++i) {
        const bool up = distance[i] > snap, down = distance[i] < -snap;
        if (!(up | down)) {
            point[i] = VertexPoint(mesh.positions[i], snap);
            zeros_.push_back(uint32_t(i));
        }
        const bool inAbove = !down, inBelow = !up;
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
void MeshSlicer::FillVertices(const Mesh& mesh, int p) {
    Piece& piece = pieces_[p];
    const size_t taken = piece.taken, count = mesh.positions.size();
    const size_t room = taken + cutPosition_.size() + planePoints_.size();
    const uint32_t* kept = piece.kept.data();
    auto fill = [&](auto& out, const auto& source, const auto& cut) {
        using T = typename std::decay_t<decltype(source)>::value_type;
        out.reserve(room);
        out.assign(Gather<T>{source.data(), kept}, Gather<T>{source.data(), kept + taken});
        out.insert(out.end(), cut.begin(), cut.end());
    };
    Mesh& m = *piece.mesh;
    fill(m.positions, mesh.positions, cutPosition_);
    if (hasNormals_) fill(m.normals, mesh.normals, cutNormal_);
    if (hasUv0_) fill(m.uv0, mesh.uv0, cutUv0_);
    if (hasUv1_) fill(m.uv1, mesh.uv1, cutUv1_);
    piece.planePoint.assign(Gather<uint32_t>{planePoint_.data(), kept},
                            Gather<uint32_t>{planePoint_.data(), kept + taken});
    piece.planePoint.insert(piece.planePoint.end(), planePoint_.begin() + std::ptrdiff_t(count), planePoint_.end());
    // Welded vertices on the plane move to their point.
    for (uint32_t i : zeros_) m.positions[remap_[i][p]] = planePoints_[planePoint_[i]];
}

uint32_t MeshSlicer::AddVertex(Piece& piece, Vec3 position, Vec3 normal, Vec2 uv, uint32_t planePoint) {
    Mesh& m = *piece.mesh;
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
            // Written in place. Room for every triangle and some split ones, more when needed (EnsureRoom):
            // growing the vector fills its new room with zeros, and a piece takes about half the triangles.
            std::vector<uint32_t>& out = piece.mesh->submeshes[s];
            out.resize(indices.size() + indices.size() / 8 + kSplitRoom);
            piece.cursor = out.data();
            piece.cursorEnd = piece.cursor + out.size();
        }
        SplitSubmesh(mesh, indices);
        for (Piece& piece : pieces_) {
            std::vector<uint32_t>& out = piece.mesh->submeshes[s];
            out.resize(static_cast<size_t>(piece.cursor - out.data()));
        }
    }
}

namespace {

// Copies whole triangles (those with no corner in the other piece) to their piece from t on, and returns
// where it stopped: at the end or at the first triangle that needs splitting. A tight loop of its own, so
// the cursors stay in registers.
size_t CopyWholeTriangles(const uint32_t* index, size_t t, size_t end, uint32_t count,
                          const std::array<uint32_t, 2>* remap, uint32_t*& above, uint32_t*& below) {
    uint32_t* a = above;
    uint32_t* b = below;
    for (; t < end; t += 3) {
        const uint32_t i = index[t], j = index[t + 1], k = index[t + 2];
        if (std::max({i, j, k}) >= count) continue;  // broken data
        const std::array<uint32_t, 2> ri = remap[i], rj = remap[j], rk = remap[k];
        if ((ri[kBelow] & rj[kBelow] & rk[kBelow]) == kNoIndex) {
            a[0] = ri[kAbove];
            a[1] = rj[kAbove];
            a[2] = rk[kAbove];
            a += 3;
        } else if ((ri[kAbove] & rj[kAbove] & rk[kAbove]) == kNoIndex) {
            b[0] = ri[kBelow];
            b[1] = rj[kBelow];
            b[2] = rk[kBelow];
            b += 3;
        } else {
            break;
        }
    }
    above = a;
    below = b;
    return t;
}

}  // namespace

int MeshSlicer::Side(uint32_t v) const {
    return int(remap_[v][kBelow] == kNoIndex) - int(remap_[v][kAbove] == kNoIndex);
}

void MeshSlicer::SplitSubmesh(const Mesh& mesh, const std::vector<uint32_t>& indices) {
    const auto count = uint32_t(mesh.positions.size());
    const uint32_t* index = indices.data();
    const size_t end = indices.size() - indices.size() % 3;
    for (size_t t = 0; t < end; t += 3) {
        // Most triangles lie wholly off the plane on one side.
        t = CopyWholeTriangles(index, t, end, count, remap_.data(), pieces_[kAbove].cursor, pieces_[kBelow].cursor);
        if (t >= end) break;
        const uint32_t a = index[t], b = index[t + 1], c = index[t + 2];
        SplitTriangle(mesh, {a, b, c}, {Side(a), Side(b), Side(c)});
        for (Piece& piece : pieces_) EnsureRoom(piece, end - t - 3);
    }
}

// Keeps room for `remaining` more indices copied whole and one more split triangle, which may leave two
// triangles on one side.
void MeshSlicer::EnsureRoom(Piece& piece, size_t remaining) {
    if (static_cast<size_t>(piece.cursorEnd - piece.cursor) >= remaining + kSplitRoom) return;
    std::vector<uint32_t>& out = piece.mesh->submeshes[submesh_];
    const auto used = static_cast<size_t>(piece.cursor - out.data());
    out.resize(std::max(2 * out.size(), used + remaining + kSplitRoom));
    piece.cursor = out.data() + used;
    piece.cursorEnd = out.data() + out.size();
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
    if (sd[1] == 0)
        k = 1;
    else if (sd[2] == 0)
        k = 2;
    else if (sd[0] != 0)
        k = sd[0] == sd[1] ? 2 : (sd[0] == sd[2] ? 1 : 0);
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
    p.touching.push_back({submesh_, uint32_t(p.cursor - p.mesh->submeshes[submesh_].data())});
    p.cursor[0] = remap_[a][piece];
    p.cursor[1] = remap_[b][piece];
    p.cursor[2] = remap_[c][piece];
    p.cursor += 3;
    if (pa != kNoIndex && pb != kNoIndex) p.planeEdges.push_back(Edge(pa, pb));
    if (pb != kNoIndex && pc != kNoIndex) p.planeEdges.push_back(Edge(pb, pc));
    if (pc != kNoIndex && pa != kNoIndex) p.planeEdges.push_back(Edge(pc, pa));
}

}  // namespace chiselry
