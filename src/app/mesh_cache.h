#pragma once
// GPU copies of meshes, made on first draw and remade when a mesh's version changes. Entries hold a weak
// reference to their mesh, so a new mesh that happens to reuse a freed one's address is never mistaken for
// it, and entries of freed meshes are dropped.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/mesh.h"

namespace chiselry {

// Vertex attribute slots shared by every shader that draws meshes.
enum MeshAttribute : GLuint { kAttrPosition = 0, kAttrNormal = 1, kAttrUv0 = 2, kAttrUv1 = 3 };
// Vertices are interleaved: position 3, normal 3, uv0 2, uv1 2.
inline constexpr int kFloatsPerVertex = 10;
// Meshes this small keep their vertices on the CPU too, so copies of them can be drawn together.
inline constexpr size_t kBatchableVertices = 256;

// Points the bound vertex array's mesh attributes into the bound GL_ARRAY_BUFFER of interleaved vertices.
void SetMeshAttributes();

struct GpuMesh {
    struct Range {
        GLsizei first = 0;  // index offset
        GLsizei count = 0;  // 0: the submesh is empty or was refused
    };
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    std::vector<Range> submeshes;
    Bounds bounds;  // of the positions, in the mesh's own frame
    bool closed = false;  // a closed surface wound to face out: its back faces never show
    uint64_t version = 0;
    std::weak_ptr<const Mesh> owner;
    // Of batchable meshes only (else empty): the interleaved vertices, and the indices the ranges point into.
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    [[nodiscard]] bool batchable() const { return !vertices.empty(); }
};

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The GPU copy of `mesh`, uploaded if new or changed; nullptr for a mesh with no positions.
    [[nodiscard]] const GpuMesh* Get(const MeshRef& mesh);
    // Frees the copies of meshes nobody holds any more.
    void Collect();
    [[nodiscard]] size_t size() const { return entries_.size(); }

private:
    void Upload(const Mesh& mesh, GpuMesh& gpu);
    static void Release(GpuMesh& gpu);

    std::unordered_map<const Mesh*, GpuMesh> entries_;
    std::vector<float> vertexScratch_;
    std::vector<uint32_t> indexScratch_;
};

}  // namespace chiselry
