#pragma once
// Closed meshes for physics tests: a box of 8 corners and 12 triangles; a round ball of rings and segments
// as finely as a figure's big parts are drawn.

#include <cmath>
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

// `rings` bands from pole to pole, `segments` corners round each ring between them.
inline MeshRef BallMesh(float radius, Vec3 center = {0, 0, 0}, int rings = 16, int segments = 32) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "ball";
    constexpr float kPi = 3.14159265f;
    mesh->positions.push_back(center - Vec3(0, radius, 0));  // 0: the south pole
    for (int i = 1; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const float lat = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
            const float lon = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            mesh->positions.push_back(center + radius * Vec3(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)));
        }
    const auto north = static_cast<uint32_t>(mesh->positions.size());
    mesh->positions.push_back(center + Vec3(0, radius, 0));
    auto at = [&](int ring, int seg) { return static_cast<uint32_t>(1 + (ring - 1) * segments + seg % segments); };
    auto& tris = mesh->submeshes.emplace_back();
    for (int j = 0; j < segments; ++j) {
        tris.insert(tris.end(), {0, at(1, j + 1), at(1, j)});
        tris.insert(tris.end(), {north, at(rings - 1, j), at(rings - 1, j + 1)});
        for (int i = 1; i + 1 < rings; ++i)
            tris.insert(tris.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
    }
    return mesh;
}

}  // namespace chiselry
