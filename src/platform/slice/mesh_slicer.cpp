#include "platform/slice/mesh_slicer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/assert.h"
#include "platform/slice/plane_edge.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace chiselry {

namespace {

constexpr int kAbove = 0, kBelow = 1;

// A source vertex's remap: its side in the top two bits, and below them its index in that piece or, on the
// plane, its place among the zeros. Whole triangles are told by or-ing and and-ing their corners' remaps.
constexpr uint32_t kBelowTag = 1u << 30, kPlaneTag = 3u << 30, kValueMask = kBelowTag - 1;

// Vertices this close to the plane, relative to the mesh's depth along its normal, count as on it: far
// above float noise, far below anything visible. It keeps cuts from making needle-thin slivers. They are not
// projected onto the plane, which could round two of them into one point and pinch the surface; only those
// this close to one another become one (VertexPoint).
constexpr float kSnap = 1e-5f;

// Indices a split triangle can leave on one side: two triangles.
constexpr size_t kSplitRoom = 6;

// Whole triangles are copied this many indices at a time, room for them made first: the pieces' index lists
// then grow only a little past what they hold, so next to nothing is cleared only to be overwritten.
constexpr size_t kChunk = 3 * 256;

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
    if (count > kValueMask) return false;  // more than the remaps can number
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
    zeroIndex_.clear();
    zeroPoint_.clear();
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
    // `broken` turns NaN at any position that is not finite (0 * inf is NaN too).
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest(), broken = 0;
    const Vec3* position = mesh.positions.data();
    size_t i = 0;
#if defined(__SSE2__)
    // Four at a time, in the order of the scalar dot product below, so both give the very same distances.
    if (count >= 4) {
        const float* xyz = &position[0].x;
        const __m128 ox = _mm_set1_ps(origin.x), oy = _mm_set1_ps(origin.y), oz = _mm_set1_ps(origin.z);
        const __m128 nx = _mm_set1_ps(normal.x), ny = _mm_set1_ps(normal.y), nz = _mm_set1_ps(normal.z);
        const __m128 zero = _mm_setzero_ps();
        __m128 lo4 = _mm_set1_ps(lo), hi4 = _mm_set1_ps(hi), broken4 = zero;
        for (; i + 4 <= count; i += 4, xyz += 12) {
            // x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3, to xs, ys and zs.
            const __m128 a = _mm_loadu_ps(xyz), b = _mm_loadu_ps(xyz + 4), c = _mm_loadu_ps(xyz + 8);
            const __m128 x2y2x3y3 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 1, 3, 2));
            const __m128 y0z0y1z1 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 2, 1));
            const __m128 x = _mm_shuffle_ps(a, x2y2x3y3, _MM_SHUFFLE(2, 0, 3, 0));
            const __m128 y = _mm_shuffle_ps(y0z0y1z1, x2y2x3y3, _MM_SHUFFLE(3, 1, 2, 0));
            const __m128 z = _mm_shuffle_ps(y0z0y1z1, c, _MM_SHUFFLE(3, 0, 3, 1));
            const __m128 d = _mm_add_ps(
                _mm_add_ps(_mm_mul_ps(_mm_sub_ps(x, ox), nx), _mm_mul_ps(_mm_sub_ps(y, oy), ny)),
                _mm_mul_ps(_mm_sub_ps(z, oz), nz));
            _mm_storeu_ps(distance + i, d);
            lo4 = _mm_min_ps(lo4, d);
            hi4 = _mm_max_ps(hi4, d);
            broken4 = _mm_add_ps(broken4, _mm_mul_ps(d, zero));
        }
        alignas(16) float l[4], h[4], b[4];
        _mm_store_ps(l, lo4);
        _mm_store_ps(h, hi4);
        _mm_store_ps(b, broken4);
        for (int k = 0; k < 4; ++k) {
            lo = std::min(lo, l[k]);
            hi = std::max(hi, h[k]);
            broken += b[k];
        }
    }
#endif
    for (; i < count; ++i) {
        const float d = glm::dot(position[i] - origin, normal);
        distance[i] = d;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
        broken += d * 0.0f;
    }
    const float depth = hi - lo;
    if (!(depth > 0) || broken != 0) return false;  // flat, or not a mesh to cut
    snap_ = kSnap * depth;
    return hi > snap_ && lo < -snap_;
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
uint32_t MeshSlicer::PlanePoint(Vec3 p, const Vec3& a, const Vec3& b) {
    // -0 and +0 are one point. Each coordinate on its own: bits taken from the whole vector go through memory.
    const float x = p.x + 0.0f, y = p.y + 0.0f, z = p.z + 0.0f;
    p = {x, y, z};
    const PositionKey key{std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z)};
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

// The pieces' meshes started (their buffers kept), the source's vertices on the plane given their point
// there, and where each vertex goes: those on a piece's side, or on the plane, come first and in order; cut
// vertices follow as they are made, then the cap's.
void MeshSlicer::StartPieces(const Mesh& mesh, SlicedMesh& out) {
    const size_t count = mesh.positions.size();
    cutPoint_.clear();
    cutPosition_.clear();
    cutNormal_.clear();
    cutUv0_.clear();
    cutUv1_.clear();
    pieces_[kAbove].mesh = &out.above;
    pieces_[kBelow].mesh = &out.below;
    for (Piece& piece : pieces_) {
        Mesh& m = *piece.mesh;
        m.name = mesh.name;  // its vertices are filled in later (FillVertices)
        m.submeshes.resize(mesh.submeshes.size() + 1);
        m.submeshes.back().clear();  // the cap; the others are sized as they are split, keeping what they hold
        m.MarkDirty();
        piece.planeEdges.clear();
        piece.touching.clear();
        piece.kept.resize(count + 4);  // room for four written at once
    }
    // Room for any index below the next power of two, so whole triangles need no exact check of their indices
    // (CopyWholeTriangles).
    const size_t room = std::bit_ceil(count + 1);
    remap_.resize(room, kPlaneTag);
    if (remapWritten_ > count)  // by a cut of a larger mesh
        std::fill(remap_.data() + count, remap_.data() + std::min(remapWritten_, room), kPlaneTag);
    remapWritten_ = count;
    uint32_t* remap = remap_.data();
    uint32_t* keptAbove = pieces_[kAbove].kept.data();
    uint32_t* keptBelow = pieces_[kBelow].kept.data();
    const float* distance = distance_.data();
    const float snap = snap_;
    uint32_t above = 0, below = 0;
    // One vertex at a time: the side's bits decide where it goes. Without branches on the side: a
    // mispredicted branch costs more than the work.
    auto place = [&](size_t i) {
        const bool up = distance[i] > snap, down = distance[i] < -snap;
        keptAbove[above] = uint32_t(i);  // overwritten by the next unless kept
        keptBelow[below] = uint32_t(i);
        if (!(up | down)) {
            remap[i] = kPlaneTag | uint32_t(zeros_.size());
            zeros_.push_back(uint32_t(i));
            zeroIndex_.push_back({above++, below++});
            return;
        }
        remap[i] = up ? above : below | kBelowTag;
        above += up;
        below += down;
    };
    size_t i = 0;
#if defined(__SSE2__)
    // Four at a time while none of them is on the plane. Per mask of the four that go above: which they are,
    // and how many of them come before each of the four.
    struct Lanes {
        alignas(16) uint32_t kept[16][4];
        alignas(16) uint32_t before[16][4];
        uint32_t count[16];
        constexpr Lanes() : kept{}, before{}, count{} {
            for (uint32_t m = 0; m < 16; ++m) {
                uint32_t n = 0;
                for (uint32_t k = 0; k < 4; ++k) {
                    before[m][k] = n;
                    if (m >> k & 1) kept[m][n++] = k;
                }
                count[m] = n;
            }
        }
    };
    static constexpr Lanes kLanes;
    const __m128 up4 = _mm_set1_ps(snap), down4 = _mm_set1_ps(-snap);
    const __m128i lane = _mm_setr_epi32(0, 1, 2, 3), belowTag = _mm_set1_epi32(int(kBelowTag));
    for (; i + 4 <= count; i += 4) {
        const __m128 d = _mm_loadu_ps(distance + i);
        const __m128 upLanes = _mm_cmpgt_ps(d, up4);
        const auto up = uint32_t(_mm_movemask_ps(upLanes)), down = uint32_t(_mm_movemask_ps(_mm_cmplt_ps(d, down4)));
        if ((up | down) != 15) {
            for (size_t k = i; k < i + 4; ++k) place(k);
            continue;
        }
        const __m128i first = _mm_set1_epi32(int(i));
        const __m128i before = _mm_load_si128(reinterpret_cast<const __m128i*>(kLanes.before[up]));
        const __m128i inAbove = _mm_add_epi32(_mm_set1_epi32(int(above)), before);
        const __m128i inBelow =
            _mm_or_si128(_mm_sub_epi32(_mm_add_epi32(_mm_set1_epi32(int(below)), lane), before), belowTag);
        const __m128i upMask = _mm_castps_si128(upLanes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(remap + i),
                         _mm_or_si128(_mm_and_si128(upMask, inAbove), _mm_andnot_si128(upMask, inBelow)));
        // Four written, the kept first: the rest is overwritten by what comes next.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(keptAbove + above),
                         _mm_add_epi32(first, _mm_load_si128(reinterpret_cast<const __m128i*>(kLanes.kept[up]))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(keptBelow + below),
                         _mm_add_epi32(first, _mm_load_si128(reinterpret_cast<const __m128i*>(kLanes.kept[down]))));
        above += kLanes.count[up];
        below += kLanes.count[down];
    }
#endif
    for (; i < count; ++i) place(i);
    pieces_[kAbove].taken = above;
    pieces_[kBelow].taken = below;
    for (uint32_t v : zeros_) zeroPoint_.push_back(VertexPoint(mesh.positions[v], snap));
}

// The piece's vertices into arrays with room for all it can get: what it takes from the source, the cut
// vertices, and at most one cap vertex a plane point. What the arrays held is overwritten, not cleared first:
// only room past it is filled with zeros on the way.
void MeshSlicer::FillVertices(const Mesh& mesh, int p) {
    Piece& piece = pieces_[p];
    const size_t taken = piece.taken;
    const size_t room = taken + cutPosition_.size() + planePoints_.size();
    Mesh& m = *piece.mesh;
    auto start = [&](auto& out, bool used) {
        if (!used) {
            out.clear();
            return decltype(out.data()){};
        }
        out.reserve(room);
        out.resize(taken);
        return out.data();
    };
    Vec3* positions = start(m.positions, true);
    Vec3* normals = start(m.normals, hasNormals_);
    Vec2* uv0 = start(m.uv0, hasUv0_);
    Vec2* uv1 = start(m.uv1, hasUv1_);
    const uint32_t* kept = piece.kept.data();
    const Vec3* sourcePositions = mesh.positions.data();
    const Vec3* sourceNormals = mesh.normals.data();
    const Vec2* sourceUv0 = mesh.uv0.data();
    for (size_t k = 0; k < taken; ++k) {
        const uint32_t v = kept[k];
        positions[k] = sourcePositions[v];
        if (normals) normals[k] = sourceNormals[v];
        if (uv0) uv0[k] = sourceUv0[v];
    }
    if (uv1)
        for (size_t k = 0; k < taken; ++k) uv1[k] = mesh.uv1[kept[k]];
    m.positions.insert(m.positions.end(), cutPosition_.begin(), cutPosition_.end());
    if (normals) m.normals.insert(m.normals.end(), cutNormal_.begin(), cutNormal_.end());
    if (uv0) m.uv0.insert(m.uv0.end(), cutUv0_.begin(), cutUv0_.end());
    if (uv1) m.uv1.insert(m.uv1.end(), cutUv1_.begin(), cutUv1_.end());
    // Welded vertices on the plane move to their point.
    for (size_t z = 0; z < zeros_.size(); ++z) m.positions[zeroIndex_[z][size_t(p)]] = planePoints_[zeroPoint_[z]];
}

uint32_t MeshSlicer::AddVertex(Piece& piece, Vec3 position, Vec3 normal, Vec2 uv) {
    Mesh& m = *piece.mesh;
    m.positions.push_back(position);
    if (hasNormals_) m.normals.push_back(normal);
    if (hasUv0_) m.uv0.push_back(uv);
    if (hasUv1_) m.uv1.push_back(uv);
    return uint32_t(m.positions.size() - 1);
}

void MeshSlicer::SplitTriangles(const Mesh& mesh) {
    for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const std::vector<uint32_t>& indices = mesh.submeshes[s];
        submesh_ = uint32_t(s);
        for (Piece& piece : pieces_) {
            // Written in place, in what the list already holds and then in room made as it goes (EnsureRoom).
            // Its capacity for about the share of the triangles its share of the vertices suggests, so a fresh
            // piece seldom grows.
            std::vector<uint32_t>& out = piece.mesh->submeshes[s];
            const size_t share = indices.size() / mesh.positions.size() * piece.taken +
                                 indices.size() % mesh.positions.size() * piece.taken / mesh.positions.size();
            out.reserve(share + indices.size() / 16 + kChunk + kSplitRoom);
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
// `remap` has room for any index below `limit`, a power of two; past the source's vertices its entries read
// as on the plane, so triangles reaching there stop the copy too.
size_t CopyWholeTriangles(const uint32_t* index, size_t t, size_t end, uint32_t limit, const uint32_t* remap,
                          uint32_t*& above, uint32_t*& below) {
    uint32_t* a = above;
    uint32_t* b = below;
    for (; t < end; t += 3) {
        const uint32_t i = index[t], j = index[t + 1], k = index[t + 2];
        if ((i | j | k) >= limit) break;
        const uint32_t ri = remap[i], rj = remap[j], rk = remap[k];
        const uint32_t any = ri | rj | rk, all = ri & rj & rk;
        if (any < kBelowTag) {
            a[0] = ri;
            a[1] = rj;
            a[2] = rk;
            a += 3;
        } else if (any < kPlaneTag - kBelowTag && all >= kBelowTag) {
            b[0] = ri & kValueMask;
            b[1] = rj & kValueMask;
            b[2] = rk & kValueMask;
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
    const uint32_t tag = remap_[v] & ~kValueMask;
    return tag == 0 ? 1 : (tag == kBelowTag ? -1 : 0);
}

MeshSlicer::Corner MeshSlicer::SourceCorner(uint32_t v) const {
    const uint32_t r = remap_[v];
    if ((r & ~kValueMask) != kPlaneTag) return {{r & kValueMask, r & kValueMask}, kNoIndex};  // in one piece
    const uint32_t z = r & kValueMask;
    return {zeroIndex_[z], zeroPoint_[z]};
}

void MeshSlicer::SplitSubmesh(const Mesh& mesh, const std::vector<uint32_t>& indices) {
    const auto count = uint32_t(mesh.positions.size());
    const uint32_t* index = indices.data();
    const size_t end = indices.size() - indices.size() % 3;
    for (size_t t = 0; t < end;) {
        const size_t stop = std::min(end, t + kChunk);
        for (Piece& piece : pieces_)
            if (static_cast<size_t>(piece.cursorEnd - piece.cursor) < stop - t + kSplitRoom)
                EnsureRoom(piece, stop - t);
        // Most triangles lie wholly off the plane on one side.
        t = CopyWholeTriangles(index, t, stop, uint32_t(remap_.size()), remap_.data(), pieces_[kAbove].cursor,
                               pieces_[kBelow].cursor);
        if (t == stop) continue;
        const uint32_t a = index[t], b = index[t + 1], c = index[t + 2];
        if (std::max({a, b, c}) >= count) {  // broken data
            t += 3;
            continue;
        }
        SplitTriangle(mesh, {a, b, c}, {Side(a), Side(b), Side(c)});
        t += 3;
    }
}

// Keeps room for `indices` more copied whole and one more split triangle, which may leave two triangles on
// one side. Room beyond the capacity doubles it, so a list grows in few steps.
void MeshSlicer::EnsureRoom(Piece& piece, size_t indices) {
    const size_t needed = indices + kSplitRoom;
    if (static_cast<size_t>(piece.cursorEnd - piece.cursor) >= needed) return;
    std::vector<uint32_t>& out = piece.mesh->submeshes[submesh_];
    const auto used = static_cast<size_t>(piece.cursor - out.data());
    if (used + needed > out.capacity()) out.reserve(std::max(2 * out.capacity(), used + needed));
    out.resize(used + std::max(needed, kChunk + kSplitRoom));
    piece.cursor = out.data() + used;
    piece.cursorEnd = out.data() + out.size();
}

// A triangle touching the plane or crossing it.
void MeshSlicer::SplitTriangle(const Mesh& mesh, std::array<uint32_t, 3> v, std::array<int, 3> sd) {
    if (sd[0] >= 0 && sd[1] >= 0 && sd[2] >= 0) {
        const Corner c0 = SourceCorner(v[0]), c1 = SourceCorner(v[1]), c2 = SourceCorner(v[2]);
        if (sd[0] == 0 && sd[1] == 0 && sd[2] == 0) {
            // Lying in the plane: an upward face is the top of the part below, and the reverse.
            const Vec3& p0 = mesh.positions[v[0]];
            const float facing = glm::dot(glm::cross(mesh.positions[v[1]] - p0, mesh.positions[v[2]] - p0), normal_);
            Emit(facing > 0 ? kBelow : kAbove, c0, c1, c2);
            coplanar_ = true;
        } else {
            Emit(kAbove, c0, c1, c2);
        }
        return;
    }
    if (sd[0] <= 0 && sd[1] <= 0 && sd[2] <= 0) {
        Emit(kBelow, SourceCorner(v[0]), SourceCorner(v[1]), SourceCorner(v[2]));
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
    const Corner ca = SourceCorner(a), cb = SourceCorner(b), cc = SourceCorner(c);

    if (sa == 0) {
        const Corner bc = sb > 0 ? CutVertex(mesh, b, c) : CutVertex(mesh, c, b);
        Emit(pb, ca, cb, bc);
        Emit(other, ca, bc, cc);
        return;
    }
    const Corner ab = sa > 0 ? CutVertex(mesh, a, b) : CutVertex(mesh, b, a);
    const Corner ac = sa > 0 ? CutVertex(mesh, a, c) : CutVertex(mesh, c, a);
    Emit(sa > 0 ? kAbove : kBelow, ca, ab, ac);
    // The rest is a quad ab, b, c, ac; split along its shorter diagonal.
    const Vec3 d1 = planePoints_[ab.point] - mesh.positions[c], d2 = mesh.positions[b] - planePoints_[ac.point];
    if (glm::dot(d1, d1) <= glm::dot(d2, d2)) {
        Emit(pb, ab, cb, cc);
        Emit(pb, ab, cc, ac);
    } else {
        Emit(pb, ab, cb, ac);
        Emit(pb, cb, cc, ac);
    }
}

// The cut vertex where edge (above, below) crosses the plane, as a corner: made once per source edge and
// added to both pieces. Always interpolated from the vertex above, so split copies of one edge (seams) land
// on the very same point.
MeshSlicer::Corner MeshSlicer::CutVertex(const Mesh& mesh, uint32_t above, uint32_t below) {
    // Both pieces put their cut vertices right after what they take from the source.
    const auto [cut, added] = cutEdges_.Insert(Canonical(Edge(above, below)), uint32_t(cutPoint_.size()));
    const Corner corner{{pieces_[kAbove].taken + cut, pieces_[kBelow].taken + cut}, kNoIndex};
    if (!added) return {corner.index, cutPoint_[cut]};

    // In double, so cut points are right to the last bit of a float: points close together along a cut
    // then round in their true order and never cross each other. (The sides, from float distances, agree:
    // both ends lie well off the plane.)
    const Vec3 pa = mesh.positions[above], pb = mesh.positions[below];
    const glm::dvec3 from(pa), to(pb), origin(origin_), unit(normal_);
    const double da = glm::dot(from - origin, unit), db = glm::dot(to - origin, unit);
    const double exact = da / (da - db);
    const uint32_t point = PlanePoint(Vec3(from + (to - from) * exact), mesh.positions[above], mesh.positions[below]);
    cutPoint_.push_back(point);
    const auto t = float(exact);
    Vec3 normal{0};
    if (hasNormals_) {
        normal = glm::mix(mesh.normals[above], mesh.normals[below], t);
        const float len = glm::length(normal);
        normal = len > 0 ? normal / len : mesh.normals[above];
    }
    cutPosition_.push_back(planePoints_[point]);
    if (hasNormals_) cutNormal_.push_back(normal);
    if (hasUv0_) cutUv0_.push_back(glm::mix(mesh.uv0[above], mesh.uv0[below], t));
    if (hasUv1_) cutUv1_.push_back(glm::mix(mesh.uv1[above], mesh.uv1[below], t));
    return {corner.index, point};
}

void MeshSlicer::Emit(int piece, const Corner& a, const Corner& b, const Corner& c) {
    // Two corners on one plane point (cut points a hair from a vertex round together): the triangle has no
    // area, and its two real edges are each other's reverse, so leaving it out keeps the piece closed.
    const uint32_t pa = a.point, pb = b.point, pc = c.point;
    if ((pa != kNoIndex && (pa == pb || pa == pc)) || (pb != kNoIndex && pb == pc)) return;
    Piece& p = pieces_[piece];
    CHISELRY_ASSERT(p.cursor + 3 <= p.cursorEnd, "MeshSlicer: more triangles than the room counted for them");
    p.touching.push_back({submesh_, uint32_t(p.cursor - p.mesh->submeshes[submesh_].data())});
    p.cursor[0] = a.index[piece];
    p.cursor[1] = b.index[piece];
    p.cursor[2] = c.index[piece];
    p.cursor += 3;
    if (pa != kNoIndex && pb != kNoIndex) p.planeEdges.push_back(Edge(pa, pb));
    if (pb != kNoIndex && pc != kNoIndex) p.planeEdges.push_back(Edge(pb, pc));
    if (pc != kNoIndex && pa != kNoIndex) p.planeEdges.push_back(Edge(pc, pa));
}

}  // namespace chiselry
