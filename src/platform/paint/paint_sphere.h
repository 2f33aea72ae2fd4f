#pragma once
// The paint a tool lays: a colour and a sphere of `radius` world units. A hit source (LinePainter for the
// brush, ParticlePainter for the spray) says where the sphere lands; PaintAt puts its paint there.

#include "platform/component.h"
#include "platform/math.h"

namespace chiselry {

class PaintSphere final : public Component {
public:
    Color color{1, 1, 1, 1};
    float radius = 0.06f;

    // Paints around a world point on `target`, when it carries an enabled Paintable and a
    // PaintableTexture. Returns whether it did.
    bool PaintAt(Node& target, Vec3 worldPoint) const;
};

}  // namespace chiselry
