#include "app/mesh_batcher.h"

#include <algorithm>
#include <cstdint>

#include "platform/assert.h"

namespace chiselry {
namespace {

// Grows the bound buffer to hold `bytes` (doubling, so a growing scene reallocates rarely) and writes them.
void Write(GLenum target, const void* data, size_t bytes, size_t& capacity) {
    if (bytes > capacity) {
        capacity = std::max(bytes, 2 * capacity);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

MeshBatcher::MeshBatcher() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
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

void MeshBatcher::Begin(const GpuMesh& mesh) {
    CHISELRY_ASSERT(mesh.batchable(), "only a mesh that keeps its vertices can be batched");
    mesh_ = &mesh;
    copies_.clear();
}

void MeshBatcher::AddCopy(const Mat4& localToWorld) {
    const glm::mat3 linear(localToWorld);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    copies_.push_back({static_cast<uint32_t>(vertices_.size() / kFloatsPerVertex), glm::determinant(linear) < 0});
    const std::vector<float>& from = mesh_->vertices;
    for (size_t i = 0; i + kFloatsPerVertex <= from.size(); i += kFloatsPerVertex) {
        const float* v = &from[i];
        const Vec3 p(localToWorld * Vec4(v[0], v[1], v[2], 1));
        const Vec3 n = normalMatrix * Vec3(v[3], v[4], v[5]);
        vertices_.insert(vertices_.end(), {p.x, p.y, p.z, n.x, n.y, n.z, v[6], v[7], v[8], v[9]});
    }
}

size_t MeshBatcher::End() {
    batches_.push_back(ranges_.size());
    for (const GpuMesh::Range range : mesh_->submeshes) {
        const auto first = static_cast<GLsizei>(indices_.size());
        for (const Copy& copy : copies_)
            for (GLsizei t = 0; t + 2 < range.count; t += 3) {
                const uint32_t* corner = &mesh_->indices[static_cast<size_t>(range.first + t)];
                const uint32_t a = corner[0], b = copy.mirrored ? corner[2] : corner[1], c = copy.mirrored ? corner[1] : corner[2];
                indices_.insert(indices_.end(), {copy.firstVertex + a, copy.firstVertex + b, copy.firstVertex + c});
            }
        ranges_.push_back({first, static_cast<GLsizei>(indices_.size()) - first});
    }
    mesh_ = nullptr;
    return batches_.size() - 1;
}

void MeshBatcher::Upload() {
    if (batches_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    Write(GL_ARRAY_BUFFER, vertices_.data(), vertices_.size() * sizeof(float), vertexCapacity_);
    Write(GL_ELEMENT_ARRAY_BUFFER, indices_.data(), indices_.size() * sizeof(uint32_t), indexCapacity_);
    glBindVertexArray(0);
}

}  // namespace chiselry
