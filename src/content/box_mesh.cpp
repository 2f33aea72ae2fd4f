#include "content/box_mesh.h"

#include <utility>

namespace chiselry {

Mesh BoxMesh(Vec3 size, Vec3 center) {
    Mesh mesh;
    mesh.name = "box";
    mesh.submeshes.emplace_back();
    const Vec3 h = 0.5f * size;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = -1; side <= 1; side += 2) {
            Vec3 n(0);
            n[axis] = static_cast<float>(side);
            // u x v = n, so corners in the order (-u-v, +u-v, +u+v, -u+v) run the right way round.
            Vec3 u(0), v(0);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            if (side < 0) std::swap(u, v);
            const auto base = static_cast<uint32_t>(mesh.positions.size());
            for (const Vec2 c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
                mesh.positions.push_back(center + h * (n + c.x * u + c.y * v));
                mesh.normals.push_back(n);
            }
            mesh.submeshes[0].insert(mesh.submeshes[0].end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    return mesh;
}

}  // namespace chiselry
