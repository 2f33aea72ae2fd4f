/*
 * Gathers small meshes into one world-space vertex list and one index list, then uploads both for
 * drawing through a single vertex array. A frame runs Clear, then Begin, the Adds and End for each
 * batch, then Upload. Add moves the vertices at once but only notes the mesh, because indices are
 * grouped by submesh across all members and so wait for End. Until then the added meshes must stay
 * alive and unchanged.
 */
#include "app/mesh_batcher.h"

#include <cstdint>

#include "app/gl_buffer.h"
#include "platform/assert.h"

namespace chiselry {
MeshBatcher::MeshBatcher() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The vertex array records this binding, so Upload reaches the index buffer by binding the
    // array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    SetMeshAttributes();
    glBindVertexArray(0);
}

MeshBatcher::~MeshBatcher() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
}

void MeshBatcher::Clear() {
    batches_.clear();
    ranges_.clear();
    vertices_.clear();
    indices_.clear();
}

void MeshBatcher::Begin(size_t submeshes) {
    submeshes_ = submeshes;
    members_.clear();
}

void MeshBatcher::Add(const GpuMesh& mesh, const Mat4& localToWorld) {
    CHISELRY_ASSERT(mesh.batchable() && mesh.submeshes.size() == submeshes_, "a batch takes batchable meshes of its submeshes");
    const glm::mat3 linear(localToWorld);
    // The inverse transpose keeps normals perpendicular under uneven scale: doubling x turns (1,
    // 1, 0) into (0.5, 1, 0). Their length is not restored here.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    members_.push_back({&mesh, static_cast<uint32_t>(vertices_.size() / kFloatsPerVertex), glm::determinant(linear) < 0});
    const std::vector<float>& from = mesh.vertices;
    const size_t first = vertices_.size();
    vertices_.resize(first + from.size());
    float* to = vertices_.data() + first;
    for (const float* v = from.data(); v + kFloatsPerVertex <= from.data() + from.size(); v += kFloatsPerVertex, to += kFloatsPerVertex) {
        const Vec3 p(localToWorld * Vec4(v[0], v[1], v[2], 1));
        const Vec3 n = normalMatrix * Vec3(v[3], v[4], v[5]);
        to[0] = p.x, to[1] = p.y, to[2] = p.z, to[3] = n.x, to[4] = n.y, to[5] = n.z;
        to[6] = v[6], to[7] = v[7], to[8] = v[8], to[9] = v[9];
    }
}

size_t MeshBatcher::End() {
    // With two submeshes a batch, the second batch starts at range 2 and its submesh 1 is range 3.
    batches_.push_back(ranges_.size());
    for (size_t s = 0; s < submeshes_; ++s) {
        const auto first = static_cast<GLsizei>(indices_.size());
        for (const Member& member : members_) {
            const GpuMesh::Range range = member.mesh->submeshes[s];
            for (GLsizei t = 0; t + 2 < range.count; t += 3) {
                const uint32_t* corner = &member.mesh->indices[static_cast<size_t>(range.first + t)];
                // Mirroring flips the winding, so two corners trade places: 0, 1, 2 of a mirrored
                // mesh starting at vertex 24 becomes 24, 26, 25.
                const uint32_t a = corner[0], b = member.mirrored ? corner[2] : corner[1], c = member.mirrored ? corner[1] : corner[2];
                indices_.insert(indices_.end(), {member.firstVertex + a, member.firstVertex + b, member.firstVertex + c});
            }
        }
        ranges_.push_back({first, static_cast<GLsizei>(indices_.size()) - first});
    }
    return batches_.size() - 1;
}

void MeshBatcher::Upload() {
    if (batches_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    WriteBuffer(GL_ARRAY_BUFFER, vertices_.data(), vertices_.size() * sizeof(float), vertexCapacity_);
    WriteBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.data(), indices_.size() * sizeof(uint32_t), indexCapacity_);
    glBindVertexArray(0);
}

}  // namespace chiselry
