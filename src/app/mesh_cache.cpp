/*
 * Turns meshes into GL buffers on demand, in entries keyed by the mesh's address. Get compares
 * owner and version, empties an entry that belonged to another mesh and has Upload fill it;
 * Collect drops entries whose mesh is gone. Upload builds its data in scratch vectors reused from
 * call to call. A pointer from Get holds until Collect erases its entry or the cache is destroyed.
 */
#include "app/mesh_cache.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>

#include <cstring>
#include <string>

#include "platform/log.h"

namespace chiselry {

void SetMeshAttributes() {
    constexpr GLsizei stride = kFloatsPerVertex * sizeof(float);
    const auto attribute = [&](GLuint slot, GLint size, int offsetFloats) {
        glEnableVertexAttribArray(slot);
        // With a buffer bound, the last argument is a byte offset rather than an address: uv0, 6
        // floats in, starts at byte 24.
        glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offsetFloats) * sizeof(float)));
    };
    attribute(kAttrPosition, 3, 0);
    attribute(kAttrNormal, 3, 3);
    attribute(kAttrUv0, 2, 6);
    attribute(kAttrUv1, 2, 8);
}

MeshCache::~MeshCache() {
    for (auto& [mesh, gpu] : entries_) Release(gpu);
}

const GpuMesh* MeshCache::Get(const MeshRef& mesh) {
    if (!mesh || mesh->positions.empty()) return nullptr;
    GpuMesh& gpu = entries_[mesh.get()];
    // A dead or unset owner locks to null, which cannot equal the mesh tested above, so a reused
    // address starts afresh.
    if (gpu.owner.lock() != mesh) {
        Release(gpu);
        gpu.owner = mesh;
        gpu.version = 0;
    }
    if (gpu.version != mesh->version) {
        Upload(*mesh, gpu);
        gpu.version = mesh->version;
    }
    return &gpu;
}

void MeshCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            // Erasing alone would leak: GpuMesh has no destructor that frees its GL objects.
            Release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void MeshCache::Release(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ebo) glDeleteBuffers(1, &gpu.ebo);
    gpu = GpuMesh{};
}

namespace {

// Whether the triangles close a surface (corners at one position count as one), every edge borne by two
// triangles that cross it in opposite directions, enclosing a positive volume: wound to face out.
bool ClosedFacingOut(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices) {
    if (indices.empty()) return false;
    const std::vector<uint32_t> weld = WeldedCorners(positions);
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    edges.reserve(indices.size());
    double volume = 0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) edges.emplace_back(weld[indices[t + k]], weld[indices[t + (k + 1) % 3]]);
        const Vec3 a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
        // Six times the signed volume between the origin and the triangle; only the sign of the
        // sum is used, so it is not divided.
        volume += static_cast<double>(glm::dot(a, glm::cross(b, c)));
    }
    std::sort(edges.begin(), edges.end());
    // Sorting puts repeats side by side. Triangles 0, 1, 2 and 0, 1, 3 both cross edge (0, 1) the
    // same way, so they are wound against each other or share it with a third.
    if (std::adjacent_find(edges.begin(), edges.end()) != edges.end()) return false;
    // An edge from a corner to itself comes from a triangle collapsed by welding, and one without
    // its reverse borders a hole.
    for (const auto& [a, b] : edges)
        if (a == b || !std::binary_search(edges.begin(), edges.end(), std::make_pair(b, a))) return false;
    return volume > 0;
}

}  // namespace

void MeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
    const size_t n = mesh.positions.size();
    std::vector<Vec3> computed;
    const std::vector<Vec3>* normals = &mesh.normals;
    // An attribute counts only with one entry per vertex; normals of any other number are
    // computed, and such uvs become zero.
    if (mesh.normals.size() != n) {
        mesh.ComputeNormals(computed);  // meshes that come without normals
        normals = &computed;
    }
    gpu.bounds = mesh.bounds();
    const bool hasUv0 = mesh.uv0.size() == n;
    const bool hasUv1 = mesh.uv1.size() == n;

    vertexScratch_.resize(n * kFloatsPerVertex);
    float* v = vertexScratch_.data();
    for (size_t i = 0; i < n; ++i, v += kFloatsPerVertex) {
        const Vec3 p = mesh.positions[i], nn = (*normals)[i];
        const Vec2 t0 = hasUv0 ? mesh.uv0[i] : Vec2(0), t1 = hasUv1 ? mesh.uv1[i] : Vec2(0);
        const float vertex[kFloatsPerVertex] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, t0.x, t0.y, t1.x, t1.y};
        std::memcpy(v, vertex, sizeof vertex);
    }

    // A submesh indexing past the vertices would make the driver read out of bounds: it is left out.
    indexScratch_.clear();
    // Refused submeshes keep their slot with a count of 0, so numbers still match the mesh's.
    // Lists of 6 and 12 indices give the ranges (0, 6) and (6, 12).
    gpu.submeshes.assign(mesh.submeshes.size(), {});
    for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const auto& list = mesh.submeshes[s];
        bool valid = list.size() % 3 == 0;
        for (uint32_t index : list) valid = valid && index < n;
        if (!valid) {
            Log::Warning("Mesh " + mesh.name + ": submesh " + std::to_string(s) +
                         " has indices past its vertices or a partial triangle, not drawn");
            continue;
        }
        gpu.submeshes[s] = {static_cast<GLsizei>(indexScratch_.size()), static_cast<GLsizei>(list.size())};
        indexScratch_.insert(indexScratch_.end(), list.begin(), list.end());
    }

    // The index list lacks the triangles of refused submeshes, so the test below would judge only
    // part of the mesh; one with any refused is not marked closed.
    bool whole = true;
    for (size_t s = 0; s < mesh.submeshes.size(); ++s) whole = whole && gpu.submeshes[s].count == static_cast<GLsizei>(mesh.submeshes[s].size());
    gpu.closed = whole && ClosedFacingOut(mesh.positions, indexScratch_);

    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch_.size() * sizeof(float)), vertexScratch_.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t)),
                 indexScratch_.data(), GL_STATIC_DRAW);
    SetMeshAttributes();
    glBindVertexArray(0);
    // A mesh that has grown past the limit must drop its earlier copies, or batchable() would stay
    // true and batches would draw its old shape.
    if (n <= kBatchableVertices) {
        gpu.vertices = vertexScratch_;
        gpu.indices = indexScratch_;
    } else {
        gpu.vertices.clear();
        gpu.indices.clear();
    }
}

}  // namespace chiselry
