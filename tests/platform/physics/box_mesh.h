#pragma once
// A closed box mesh for physics tests: 8 corners, 12 triangles.

#include <memory>

#include "platform/mesh.h"

namespace chiselry {

inline MeshRef BoxMesh(Vec3 size = {1, 1, 1}, Vec3 center = {0, 0, 0}) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "box";
    const Vec3 h = 0.5f * size;
    for (int i = 0; i < 8; ++i)  // bit 0: +x, bit 1: +y, bit 2: +z
        mesh->positions.push_back(center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    mesh->submeshes.push_back({0, 2, 1, 1, 2, 3,  4, 5, 6, 5, 7, 6,  0, 1, 4, 1, 5, 4,
                               2, 6, 3, 3, 6, 7,  0, 4, 2, 2, 4, 6,  1, 3, 5, 3, 7, 5});
    return mesh;
}

}  // namespace chiselry
