#include "platform/paint/paint_sphere.h"

#include "platform/paint/painting_set.h"

namespace chiselry {

bool PaintSphere::PaintAt(Node& target, Vec3 worldPoint) const {
    const Paintable* marker = target.Get<Paintable>();
    if (!marker || !marker->enabled()) return false;
    PaintableTexture* texture = target.Get<PaintableTexture>();
    return texture && texture->Paint(worldPoint, radius, color);
}

}  // namespace chiselry
