#include "platform/paint/paint_sphere.h"

#include "platform/paint/painting_set.h"

namespace chiselry {

PaintableTexture* PaintTarget::Resolve(Node& node) {
    // A set removed or replaced on the same node leaves dead (or dying) references: look again then.
    if (node_.get() != &node || !marker_ || !texture_ || marker_->destroyed() || texture_->destroyed()) {
        node_ = &node;
        marker_ = node.Get<Paintable>();
        texture_ = node.Get<PaintableTexture>();
    }
    Paintable* marker = marker_.get();
    return marker && marker->enabled() ? texture_.get() : nullptr;
}

bool PaintSphere::PaintAt(Node& target, Vec3 worldPoint) const {
    PaintTarget once;
    return PaintAt(target, worldPoint, once);
}

bool PaintSphere::PaintAt(Node& target, Vec3 worldPoint, PaintTarget& cache) const {
    PaintableTexture* texture = cache.Resolve(target);
    return texture && texture->Paint(worldPoint, radius, color);
}

}  // namespace chiselry
