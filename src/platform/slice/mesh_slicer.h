#pragma once
// Cuts a mesh in two along a plane and caps both cuts, so a closed mesh gives two closed pieces.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/mesh.h"
#include "platform/slice/cap_triangulator.h"
#include "platform/slice/flat_map.h"

namespace chiselry {

// In the mesh's own frame. "Above" is the side the normal points to; the normal need not be unit length.
struct SlicePlane {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
};

// Where in texture space a cap's uv0 (and uv1) go: the cap's extent on the plane is stretched over it.
struct UvRegion {
    Vec2 min{0, 0};
    Vec2 max{1, 1};
};

struct SlicedMesh {
    Mesh above;
    Mesh below;
};

// Holds scratch buffers, so keeping one slicer for many cuts allocates little beyond the pieces themselves;
// cutting into the same SlicedMesh again allocates nothing once its meshes have grown to their sizes.
class MeshSlicer {
public:
    // As below, into `out`, whose meshes are overwritten (their buffers kept) and bumped in version.
    // Whether the plane cut the mesh; when not, `out` holds nothing of use.
    bool Slice(const Mesh& mesh, const SlicePlane& plane, SlicedMesh& out, const UvRegion& capRegion = {});

    // Both pieces keep the source's submeshes (same slots, possibly empty) and gain one more at the end: the
    // cap. Cap normals face out of each piece (-normal above, +normal below). Cut edges get interpolated
    // normals and uvs; cap vertices get their uv0 (and uv1, when the source has one) from a planar
    // projection fitted to the region. Vertices within a hair of the plane count as on it (and those within
    // a hair of one another there, as one). Nothing when the plane leaves every triangle on one side, or a
    // position is not a finite number.
    [[nodiscard]] std::optional<SlicedMesh> Slice(const Mesh& mesh, const SlicePlane& plane,
                                                  const UvRegion& capRegion = {});

private:
    // A piece being built. Its source vertices come first, in order; cut vertices follow, then the cap's.
    struct Piece {
        Mesh* mesh = nullptr;           // what is handed out: the caller's, written in place
        uint32_t taken = 0;             // vertices taken from the source
        std::vector<uint32_t> kept;     // which they are, in order
        uint32_t* cursor = nullptr;     // where its next triangle goes, in the mesh's current submesh
        uint32_t* cursorEnd = nullptr;
        std::vector<uint64_t> planeEdges;                     // directed edges between plane points (plane_edge.h)
        std::vector<uint64_t> boundary;                       // the cap's edges
        std::vector<std::pair<uint32_t, uint32_t>> touching;  // triangles split or touching: (submesh, offset)
    };
    struct PositionKey {
        uint32_t x, y, z;
        bool operator==(const PositionKey&) const = default;
    };
    struct PositionHash {
        uint64_t operator()(const PositionKey& k) const {
            return MixBits((uint64_t(k.x) << 32 | k.y) ^ (uint64_t(k.z) * 0x9e3779b97f4a7c15ULL));
        }
    };
    struct CellKey {
        int64_t x, y, z;
        bool operator==(const CellKey&) const = default;
    };
    struct CellHash {
        uint64_t operator()(const CellKey& k) const {
            return MixBits(uint64_t(k.x) * 0x9e3779b97f4a7c15ULL ^ uint64_t(k.y) * 0xc2b2ae3d27d4eb4fULL ^
                           uint64_t(k.z));
        }
    };
    struct EdgeHash {
        uint64_t operator()(uint64_t k) const { return MixBits(k); }
    };
    // A corner of a triangle being split: its index in each piece it is in, and its point on the plane or none.
    struct Corner {
        std::array<uint32_t, 2> index;
        uint32_t point;
    };
    struct Fin {
        Vec3 corners[3];
        bool flipped;
        uint32_t submesh, index;
    };

    // Cutting (mesh_slicer.cpp).
    bool Classify(const Mesh& mesh);
    void StartPieces(const Mesh& mesh, SlicedMesh& out);
    uint32_t VertexPoint(Vec3 p, float snap);
    uint32_t PlanePoint(Vec3 p, const Vec3& a, const Vec3& b);
    void SplitTriangles(const Mesh& mesh);
    void SplitSubmesh(const Mesh& mesh, const std::vector<uint32_t>& indices);
    void SplitTriangle(const Mesh& mesh, std::array<uint32_t, 3> v, std::array<int, 3> sd);
    void EnsureRoom(Piece& piece, size_t indices);
    // Of a source vertex: +1 above, -1 below, 0 on the plane (in both pieces).
    [[nodiscard]] int Side(uint32_t v) const;
    [[nodiscard]] Corner SourceCorner(uint32_t v) const;
    Corner CutVertex(const Mesh& mesh, uint32_t above, uint32_t below);
    void Emit(int piece, const Corner& a, const Corner& b, const Corner& c);
    void FillVertices(const Mesh& mesh, int piece);
    uint32_t AddVertex(Piece& piece, Vec3 position, Vec3 normal, Vec2 uv);
    // Closing (mesh_slicer_cap.cpp).
    void Cap(const UvRegion& region);
    void FindBoundary(Piece& piece);
    void Triangulate(const std::vector<uint64_t>& boundary, bool above);
    void TraceLoops(const std::vector<uint64_t>& boundary, bool above);
    void AddCap(Piece& piece, bool above, bool reversed, const UvRegion& region);
    void RemoveFins(Piece& piece);

    // The plane of the current cut, unit normal, and the basis on it (u x v = normal).
    Vec3 origin_{0}, normal_{0, 1, 0}, u_{1, 0, 0}, v_{0, 0, 1};
    float snap_ = 0;  // how close to the plane counts as on it
    bool hasNormals_ = false, hasUv0_ = false, hasUv1_ = false;

    // Per source vertex.
    std::vector<float> distance_;
    std::vector<uint32_t> remap_;  // its side and its index in that piece, or which of the zeros it is
    size_t remapWritten_ = 0;      // how many remaps the last cut wrote; the rest read as on the plane
    // Per source vertex on the plane, in order.
    std::vector<uint32_t> zeros_;
    std::vector<std::array<uint32_t, 2>> zeroIndex_;  // above and below
    std::vector<uint32_t> zeroPoint_;
    // Per cut vertex.
    std::vector<uint32_t> cutPoint_;
    std::vector<Vec3> cutPosition_, cutNormal_;
    std::vector<Vec2> cutUv0_, cutUv1_;
    FlatMap<uint64_t, EdgeHash> cutEdges_;  // source edge -> its cut vertex
    uint32_t submesh_ = 0;                  // being split

    // Points on the plane, by exact position: what the caps are built on.
    std::vector<Vec3> planePoints_;
    std::vector<Vec2> planeUv_;                       // on the plane's basis
    std::vector<std::pair<Vec3, Vec3>> planeSource_;  // the source vertex (twice) or edge each was made from
    FlatMap<PositionKey, PositionHash> planePointIds_;
    FlatMap<CellKey, CellHash> weldCells_;  // source vertices on the plane, by cell: first of a chain
    std::vector<uint32_t> weldNext_;        // per plane point: the next in its cell
    bool collapsed_ = false;                // two different sources gave one point
    bool coplanar_ = false;                 // a source triangle lay in the plane

    Piece pieces_[2];  // above, below

    // Closing.
    Vec2 capLo_{0}, capExtent_{0};  // of the loops last triangulated, on the plane's basis
    std::vector<uint32_t> outStart_, outEdges_;
    std::vector<uint8_t> edgeUsed_;
    std::vector<uint32_t> path_, pathIndex_;
    std::vector<uint32_t> loopPoints_, loopStarts_;
    std::vector<Vec2> loopCoords_;
    std::vector<uint32_t> capTriangles_, capVertex_;
    CapTriangulator triangulator_;
    std::vector<Fin> fins_;
};

}  // namespace chiselry
