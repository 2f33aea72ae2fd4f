#pragma once
// The paint a tool lays: a colour and a sphere of `radius` world units. A hit source (LinePainter for the
// brush, ParticlePainter for the spray) says where the sphere lands; PaintAt puts its paint there.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace chiselry {

class Paintable;
class PaintableTexture;

// The paintable pieces of the node a hit source struck last: a jet strikes the same part hundreds of
// times a frame, and looking its components up each time would cost more than some of the stamps.
class PaintTarget {
public:
    // The node's texture when it takes paint now (an enabled Paintable and a PaintableTexture), else none.
    [[nodiscard]] PaintableTexture* Resolve(Node& node);

private:
    Ref<Node> node_;
    Ref<Paintable> marker_;
    Ref<PaintableTexture> texture_;
};

class PaintSphere final : public Component {
public:
    Color color{1, 1, 1, 1};
    float radius = 0.06f;

    // Paints around a world point on `target`, when it carries an enabled Paintable and a
    // PaintableTexture. Returns whether it did.
    bool PaintAt(Node& target, Vec3 worldPoint) const;
    bool PaintAt(Node& target, Vec3 worldPoint, PaintTarget& cache) const;
};

}  // namespace chiselry
