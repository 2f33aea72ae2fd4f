/*
 * Turns the movement of a line into paint: LateUpdate compares the line with last frame's to
 * choose how many casts bridge the move, and PaintAlong makes each cast and hands its hit to the
 * sphere.
 */
#include "platform/paint/line_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/ray.h"
#include "platform/scene.h"

namespace chiselry {

bool LinePainter::PaintAlong(Vec3 start, Vec3 end) {
    const PaintSphere* s = sphere ? sphere.get() : Get<PaintSphere>();
    const Vec3 along = end - start;
    const float length = glm::length(along);
    if (!s || !(length > 0)) return false;
    const std::optional<RaycastHit> hit = scene().physics().Raycast(Ray(start, along), length, layerMask);
    if (!hit || !hit->node) return false;
    s->PaintAt(*hit->node, hit->point, target_);
    // Counts as a hit even when the struck node takes no paint.
    return true;
}

void LinePainter::LateUpdate() {
    if (!painting || !to) {
        // Forgets the old line, so a new stroke is not joined to the end of the last one.
        hadLine_ = false;
        return;
    }
    const Vec3 start = from ? from->position() : node().position();
    const Vec3 end = to->position();
    const PaintSphere* s = sphere ? sphere.get() : Get<PaintSphere>();
    int dabs = 1;
    if (hadLine_ && lastHitValid_ && s && s->radius > 0) {
        // How far the line's far end swept, as a stand-in for how far its hit point moved.
        const float swept = std::max(glm::length(start - lastFrom_), glm::length(end - lastTo_));
        // With radius 0.06 the spacing is 0.03: a sweep of 0.1 gives 4 casts, while 0.5 would need
        // 17 and gets 8.
        dabs = std::clamp(static_cast<int>(std::ceil(swept / (0.5f * s->radius))), 1, kMaxDabs);
    }
    bool hit = false;
    for (int d = 1; d <= dabs; ++d) {
        const float t = static_cast<float>(d) / static_cast<float>(dabs);
        hit = PaintAlong(glm::mix(lastFrom_, start, dabs == 1 ? 1.0f : t), glm::mix(lastTo_, end, dabs == 1 ? 1.0f : t));
    }
    lastHitValid_ = hit;
    hadLine_ = true;
    lastFrom_ = start;
    lastTo_ = end;
}

}  // namespace chiselry
