#pragma once
// The primitives a figure is made of, as a level designer writes them in model.json, turned into smooth
// triangle meshes. Each shape appends its triangles to the submesh of its colour, wound so that
// (b - a) x (c - a) points out of the shape. Coordinates are the block's: origin at the middle of its
// bottom face, +y up, the figure's front towards -z (the camera).

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/mesh.h"

namespace chiselry::tools {

struct Shape {
    enum class Kind { Ellipsoid, Capsule, Cone, Box };
    Kind kind = Kind::Ellipsoid;
    std::string name;
    int color = 0;  // index into the figure's colours, which is also the submesh
    std::string part;     // the painted part it belongs to; empty: the figure's own mesh
    bool detail = false;  // kept a shape of its own, not blended into the carved surface; in a part also
                          // drawn in its own colour (slot 0, 2, ...), never painted

    Vec3 center{0, 0, 0};     // ellipsoid, box
    Vec3 extent{1, 1, 1};     // ellipsoid radii, box half sizes
    Quat rotation = kIdentity;
    std::vector<Vec3> points;  // capsule: a chain of segments through these
    float radius = 0.1f;       // capsule; cone at its base
    float tipRadius = 0;       // cone at its tip
};

// Appends the shape; `mesh` must have a submesh for shape.color.
void AppendShape(const Shape& shape, Mesh& mesh);

// Below 0 inside the shape, 0 on its surface, above 0 outside: the distance to the surface for capsules,
// cones and boxes, close to it near the surface of an ellipsoid (never more than the true distance).
[[nodiscard]] float SignedDistance(const Shape& shape, Vec3 point);

}  // namespace chiselry::tools
