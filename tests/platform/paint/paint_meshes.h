#pragma once
// Small meshes laid out in uv1 for the painting tests.

#include <memory>

#include "platform/mesh.h"

namespace chiselry::painttest {

// Adds a quad from `origin` along `u` and `v`, mapped onto the uv1 rectangle uvMin..uvMax; two triangles
// sharing the diagonal origin..origin+u+v.
inline void AddQuad(Mesh& m, size_t submesh, Vec3 origin, Vec3 u, Vec3 v, Vec2 uvMin, Vec2 uvMax) {
    const auto base = static_cast<uint32_t>(m.positions.size());
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Vec2 c : corners) {
        m.positions.push_back(origin + c.x * u + c.y * v);
        m.normals.push_back(glm::normalize(glm::cross(u, v)));
        m.uv0.push_back(c);
        m.uv1.push_back(uvMin + c * (uvMax - uvMin));
    }
    if (m.submeshes.size() <= submesh) m.submeshes.resize(submesh + 1);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.submeshes[submesh].push_back(base + i);
}

// A unit square in the z = 0 plane from (0, 0) to (1, 1), uv1 = (x, y) over the whole texture, in slot
// `submesh` (earlier slots empty).
inline MeshRef MakeSquare(size_t submesh = 1) {
    auto m = std::make_shared<Mesh>();
    m->name = "square";
    AddQuad(*m, submesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0}, {1, 1});
    return m;
}

// Two unit squares folded along the edge x = 1, z = 0 (the seam): one in the z = 0 plane, one in the
// x = 1 plane reaching to z = 1. Each is its own uv chart, apart from the other: the first on
// u 0..0.4375, the second on u 0.5625..1 (v 0..0.4375 for both), so at 64 texels a side the seam's two
// sides lie 8 texels apart in the texture.
inline MeshRef MakeFold(size_t submesh = 1) {
    auto m = std::make_shared<Mesh>();
    m->name = "fold";
    AddQuad(*m, submesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0}, {0.4375f, 0.4375f});
    AddQuad(*m, submesh, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0.5625f, 0}, {1, 0.4375f});
    return m;
}

}  // namespace chiselry::painttest
