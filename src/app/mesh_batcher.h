#pragma once
// Small meshes that wear the same materials (the chips of one kind, the planks of a floor) drawn together:
// each one's vertices are moved into the world on the CPU and written into one buffer, so they cost one
// draw per submesh rather than one each. A software driver pays a fixed price for every draw, heap calls
// among it; a few thousand vertices moved on the CPU cost far less.

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include "app/mesh_cache.h"
#include "platform/math.h"

namespace chiselry {

class MeshBatcher {
public:
    MeshBatcher();
    ~MeshBatcher();
    MeshBatcher(const MeshBatcher&) = delete;
    MeshBatcher& operator=(const MeshBatcher&) = delete;

    // Forgets the last frame's batches.
    void Clear();
    // A batch of meshes of `submeshes` submeshes each, one for each Add until End, which returns the
    // batch's number. Every mesh added must be batchable.
    void Begin(size_t submeshes);
    void Add(const GpuMesh& mesh, const Mat4& localToWorld);
    size_t End();
    // Sends every batch to the GPU; once a frame, after the last End and before drawing.
    void Upload();

    // Draw with the identity as the model transform: the vertices are in the world, wound as the mesh's
    // own (a mirroring transform's triangles are turned back).
    [[nodiscard]] GLuint vao() const { return vao_; }
    // Submesh `submesh` of batch `batch`, of every mesh in it, as a range of the buffer's indices.
    [[nodiscard]] GpuMesh::Range Range(size_t batch, size_t submesh) const { return ranges_[batches_[batch] + submesh]; }

private:
    struct Member {
        const GpuMesh* mesh;
        uint32_t firstVertex;
        bool mirrored;
    };
    size_t submeshes_ = 0;
    std::vector<Member> members_;          // of the batch being made
    std::vector<size_t> batches_;          // each batch's first range
    std::vector<GpuMesh::Range> ranges_;   // per batch, per submesh
    std::vector<float> vertices_;
    std::vector<uint32_t> indices_;
    GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    size_t vertexCapacity_ = 0, indexCapacity_ = 0;  // bytes the buffers hold
};

}  // namespace chiselry
