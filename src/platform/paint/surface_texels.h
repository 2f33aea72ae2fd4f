#pragma once
// Where each texel of a paint texture lies on its mesh. A submesh is laid out in the mesh's second uv
// channel (uv1); every texel whose centre falls inside one of its uv triangles gets the surface point under
// that centre, in the mesh's own frame. Texels just outside every triangle (within kGutterTexels) get the
// nearest surface point too, so paint also reaches the gutter around each uv island and filtering at an
// island's border never blends in unpainted texels; those gutter texels are painted but never counted.
//
// The points are sorted into a grid of cells over the mesh, stored as plain arrays, so a stamp visits only
// the cells its sphere reaches. Baking costs a pass over the texture; SurfaceTexelsFor keeps each bake with
// its mesh, so a painting set made again for the same mesh reuses it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/mesh.h"

namespace chiselry {

struct SurfaceTexels {
    // A texel: x in bits 0..14, y in bits 16..30; kGutter marks a texel outside every uv island.
    static constexpr uint32_t kGutter = 1u << 15;
    static constexpr uint32_t kXMask = 0x7FFFu;
    static constexpr int kMaxSize = 8192;
    static constexpr float kGutterTexels = 2;

    int width = 0, height = 0;
    int coveredTexels = 0;  // texels inside some uv island: what coverage is measured against

    // The grid, in the mesh's frame: cell (i, j, k) spans origin + cellSize * [i, i + 1) x ...
    Vec3 origin{0, 0, 0};
    float cellSize = 1;
    int cellsX = 0, cellsY = 0, cellsZ = 0;
    std::vector<uint32_t> cellStart;  // texels of cell c: [cellStart[c], cellStart[c + 1])

    // One entry per baked texel, cell by cell.
    std::vector<float> x, y, z;
    std::vector<uint32_t> texel;

    [[nodiscard]] size_t count() const { return texel.size(); }
    [[nodiscard]] int cellIndex(int i, int j, int k) const { return (k * cellsY + j) * cellsX + i; }
    [[nodiscard]] static int TexelX(uint32_t t) { return static_cast<int>(t & kXMask); }
    [[nodiscard]] static int TexelY(uint32_t t) { return static_cast<int>(t >> 16); }
};
using SurfaceTexelsRef = std::shared_ptr<const SurfaceTexels>;

// The bake of `submesh` at width x height texels. Empty (no texels) when the mesh has no uv1 or no such
// submesh; `error` then says why.
[[nodiscard]] SurfaceTexels BakeSurfaceTexels(const Mesh& mesh, int submesh, int width, int height, std::string* error = nullptr);

// The bake kept with the mesh: made on first use and again after the mesh changes (its version), dropped
// when the mesh goes. Null, with `error` set, when the mesh cannot be painted.
[[nodiscard]] SurfaceTexelsRef SurfaceTexelsFor(const MeshRef& mesh, int submesh, int width, int height,
                                                std::string* error = nullptr);

}  // namespace chiselry
