#pragma once
// The blocks the physics, particle and sculpting benchmarks stand up: boxes whose faces are split into
// n × n quads, so a collider over one has a known number of triangles, and elements carrying one each.

#include <cstdint>
#include <memory>

#include "platform/mesh.h"
#include "platform/node.h"
#include "platform/physics/mesh_collider.h"

namespace chiselry::bench {

// A closed box of `size` with each face split into n × m quads: 12 n m triangles (108 for n = m = 3, 480
// for 5 × 8).
[[nodiscard]] inline MeshRef ChunkMesh(Vec3 size, int n, int m = 0) {
    if (m <= 0) m = n;
    auto mesh = std::make_shared<Mesh>();
    mesh->submeshes.emplace_back();
    auto& tris = mesh->submeshes[0];
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-0.5f, 0.5f}) {
            const auto base = static_cast<uint32_t>(mesh->positions.size());
            for (int i = 0; i <= n; ++i)
                for (int j = 0; j <= m; ++j) {
                    Vec3 p;
                    p[axis] = side;
                    p[(axis + 1) % 3] = -0.5f + static_cast<float>(i) / static_cast<float>(n);
                    p[(axis + 2) % 3] = -0.5f + static_cast<float>(j) / static_cast<float>(m);
                    mesh->positions.push_back(p * size);
                }
            const auto row = static_cast<uint32_t>(m + 1);
            for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i)
                for (uint32_t j = 0; j < static_cast<uint32_t>(m); ++j) {
                    const uint32_t a = base + i * row + j, b = a + 1, c = a + row, d = c + 1;
                    tris.insert(tris.end(), {a, c, b, b, c, d});
                }
        }
    return mesh;
}

// A child of `parent` on `layer` at `localPosition`: a cube of `size` (108 triangles, or 480 when
// `fine`) under a mesh collider of its own mesh.
inline Node& AddColliderCube(Node& parent, int layer, Vec3 localPosition, float size, bool fine = false) {
    Node& element = parent.AddChild("element");
    element.SetLocalPosition(localPosition);
    element.layer = layer;
    element.Add<MeshRenderer>().mesh = fine ? ChunkMesh(Vec3(size), 5, 8) : ChunkMesh(Vec3(size), 3);
    element.Add<MeshCollider>();
    return element;
}

}  // namespace chiselry::bench
