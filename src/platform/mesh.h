#pragma once
// Mesh data and its renderer. All plain data: drawing it is the renderer's job.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture.h"

namespace chiselry {

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    [[nodiscard]] Vec3 center() const { return 0.5f * (min + max); }
    [[nodiscard]] Vec3 size() const { return max - min; }
    [[nodiscard]] Vec3 extents() const { return 0.5f * (max - min); }
    [[nodiscard]] bool Contains(Vec3 p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    void Encapsulate(Vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // one per position, or empty
    std::vector<Vec2> uv0;      // one per position, or empty
    std::vector<Vec2> uv1;      // second channel (painting), or empty
    // Triangle lists, one per material slot; three indices a triangle.
    std::vector<std::vector<uint32_t>> submeshes;
    uint64_t version = 1;  // bump after editing, so caches (GPU buffers, colliders) rebuild

    [[nodiscard]] Bounds bounds() const;
    [[nodiscard]] size_t triangleCount() const;
    void RecalculateNormals();
    // Area-weighted vertex normals of the triangles into `out`; triangles indexing past the vertices are
    // passed over.
    void ComputeNormals(std::vector<Vec3>& out) const;
    void MarkDirty() { ++version; }
};
// One name per distinct position: each vertex maps to the first vertex of its position in position order,
// so corners split for their normals or uvs count as one.
[[nodiscard]] std::vector<uint32_t> WeldedCorners(const std::vector<Vec3>& positions);

using MeshRef = std::shared_ptr<Mesh>;

// A carved surface drawn over a material's colour: wood's rings and streaks, or stone's mottle, with the
// facets the cut leaves; both matt.
enum class Grain { None, Wood, Stone };

struct Material {
    std::string name;
    Color color{1, 1, 1, 1};
    TextureRef texture;  // sampled through uv0, or none
    // An extra RGBA layer over the base (surface paint), sampled through uv1; none for most materials.
    TextureRef paintTexture;
    float smoothness = 0.3f;
    Grain grain = Grain::None;
};
using MaterialRef = std::shared_ptr<Material>;

class MeshRenderer final : public Component {
public:
    MeshRef mesh;
    std::vector<MaterialRef> materials;  // one per submesh
    bool visible = true;
    bool castShadows = true;

    // World-space bounds of the mesh under the node's current pose.
    [[nodiscard]] Bounds worldBounds() const;
};

}  // namespace chiselry
