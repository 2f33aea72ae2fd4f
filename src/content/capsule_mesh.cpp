#include "content/capsule_mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/assert.h"

namespace chiselry {

Mesh CapsuleMesh(float radius, float height, Vec3 center, int segments) {
    CHISELRY_ASSERT(radius > 0 && segments >= 3, "CapsuleMesh: a positive radius and at least three segments");
    Mesh mesh;
    mesh.name = "capsule";
    mesh.submeshes.emplace_back();
    const float halfTube = std::max(0.0f, 0.5f * height - radius);
    // Rings from the bottom pole to the top one; each end's last ring is the tube's edge, so the tube is
    // the band between the two equator rings.
    const int ringsPerEnd = std::max(2, segments / 4);
    const auto columns = static_cast<uint32_t>(segments + 1);  // the seam is doubled
    int rings = 0;
    for (int end = 0; end < 2; ++end)
        for (int k = 0; k <= ringsPerEnd; ++k, ++rings) {
            const float t = static_cast<float>(end == 0 ? k : ringsPerEnd + k) / static_cast<float>(2 * ringsPerEnd);
            const float latitude = (t - 0.5f) * std::numbers::pi_v<float>;
            const float lift = end == 0 ? -halfTube : halfTube;
            for (uint32_t j = 0; j < columns; ++j) {
                const float longitude = 2 * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(segments);
                const Vec3 n{std::cos(latitude) * std::sin(longitude), std::sin(latitude), std::cos(latitude) * std::cos(longitude)};
                mesh.positions.push_back(center + radius * n + Vec3(0, lift, 0));
                mesh.normals.push_back(n);
            }
        }
    std::vector<uint32_t>& triangles = mesh.submeshes[0];
    for (uint32_t i = 0; i + 1 < static_cast<uint32_t>(rings); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            const uint32_t a = i * columns + j, b = a + 1, c = a + columns + 1, d = a + columns;
            // The rings at the poles shrink to a point: half of each quad there has no area.
            if (i != 0) triangles.insert(triangles.end(), {a, b, c});
            if (i + 2 != static_cast<uint32_t>(rings)) triangles.insert(triangles.end(), {a, c, d});
        }
    return mesh;
}

}  // namespace chiselry
