#pragma once
// Where each texel of a paint texture lies on its mesh. A submesh is laid out in the mesh's second uv
// channel (uv1); every texel whose centre falls inside one of its uv triangles gets the surface point under
// that centre, in the mesh's own frame. Texels just outside every triangle (within kGutterTexels) get the
// nearest surface point too, so paint also reaches the gutter around each uv island and filtering at an
// island's border never blends in unpainted texels; those gutter texels are painted but never counted.
//
// The points are sorted into a grid of cells over the mesh, stored as plain arrays, so a stamp visits only
// the cells its sphere reaches. A point is kept in 16 bits an axis over the bake's bounds: a part a few
// units across is then placed to a few hundred-thousandths of a unit, far finer than a texel, in 10 bytes a
// texel with its index. Baking costs a pass over the texture; SurfaceTexelsFor shares each bake among the
// paintings of one mesh while any of them holds it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/mesh.h"

namespace chiselry {

struct SurfaceTexels {
    // A texel: its index in the texture, y * width + x; kGutter marks a texel outside every uv island.
    static constexpr uint32_t kGutter = 1u << 31;
    static constexpr int kMaxSize = 8192;  // a side, a power of two
    static constexpr float kGutterTexels = 2;

    int width = 0, height = 0;
    int widthShift = 0;  // width = 1 << widthShift
    int coveredTexels = 0;  // texels inside some uv island: what coverage is measured against

    // The grid, in the mesh's frame: cell (i, j, k) spans origin + cellSize * [i, i + 1) x ...
    Vec3 origin{0, 0, 0};
    float cellSize = 1;
    int cellsX = 0, cellsY = 0, cellsZ = 0;
    std::vector<uint32_t> cellStart;  // texels of cell c: [cellStart[c], cellStart[c + 1])

    // One entry per baked texel, cell by cell: its point, origin + quantum * (x, y, z), and its texel.
    Vec3 quantum{0, 0, 0};
    std::vector<uint16_t> x, y, z;
    std::vector<uint32_t> texel;

    [[nodiscard]] size_t count() const { return texel.size(); }
    [[nodiscard]] Vec3 point(size_t n) const {
        return origin + quantum * Vec3(static_cast<float>(x[n]), static_cast<float>(y[n]), static_cast<float>(z[n]));
    }
    [[nodiscard]] int cellIndex(int i, int j, int k) const { return (k * cellsY + j) * cellsX + i; }
    [[nodiscard]] static uint32_t Index(uint32_t t) { return t & ~kGutter; }
    [[nodiscard]] int texelX(uint32_t t) const { return static_cast<int>(Index(t) & static_cast<uint32_t>(width - 1)); }
    [[nodiscard]] int texelY(uint32_t t) const { return static_cast<int>(Index(t) >> widthShift); }
};
using SurfaceTexelsRef = std::shared_ptr<const SurfaceTexels>;

// The bake of `submesh` at width x height texels (width a power of two). Empty (no texels) when the mesh has no uv1 or no such
// submesh; `error` then says why.
[[nodiscard]] SurfaceTexels BakeSurfaceTexels(const Mesh& mesh, int submesh, int width, int height, std::string* error = nullptr);

// Why `submesh` of `mesh` cannot be baked at width x height, found without baking (empty when nothing
// stands in the way; a bake may still find that its layout covers no texel).
[[nodiscard]] std::string SurfaceTexelsProblem(const Mesh& mesh, int submesh, int width, int height);

// The side of a paint texture that gives `submesh` about `texelsPerUnit` texels a unit of its surface (in
// the mesh's units), judged from its uv1 layout: the smallest power of two from kMinPaintSize that is that
// fine, at most `largest`. Small parts laid out over the whole texture need far fewer texels than large
// ones to show paint as finely. `largest` when the slot has no uv1 area to judge by.
constexpr int kMinPaintSize = 64;
[[nodiscard]] int PaintTextureSize(const Mesh& mesh, int submesh, float texelsPerUnit, int largest);

// The bake shared by every painting of the mesh: made on first use and again after the mesh changes (its
// version), dropped when the last painting that holds it goes. Null, with `error` set, when the mesh cannot be painted.
[[nodiscard]] SurfaceTexelsRef SurfaceTexelsFor(const MeshRef& mesh, int submesh, int width, int height,
                                                std::string* error = nullptr);

}  // namespace chiselry
