/*
 * Routes a particle system's collisions to a paint sphere, checking in Update whether the system
 * to listen to has changed.
 */
#include "platform/paint/particle_painter.h"

#include "platform/node.h"

namespace chiselry {

void ParticlePainter::Hook() {
    ParticleSystem* target = particles ? particles.get() : Get<ParticleSystem>();
    if (hooked_ == target) return;
    if (hooked_) hooked_->onCollision = nullptr;
    hooked_ = target;
    if (!target) return;
    // Holds a Ref, so a strike after the painter is gone does nothing.
    target->onCollision = [self = Ref<ParticlePainter>(this)](const RaycastHit& hit) {
        if (ParticlePainter* painter = self.get()) painter->Strike(hit);
    };
}

void ParticlePainter::OnDisable() {
    if (hooked_) hooked_->onCollision = nullptr;
    // Must be forgotten too: with the old system still recorded, Hook would return early on
    // enabling again and leave it without a callback.
    hooked_ = nullptr;
}

void ParticlePainter::Strike(const RaycastHit& hit) {
    if (!isActiveAndEnabled() || !hit.node) return;
    const PaintSphere* s = sphere ? sphere.get() : Get<PaintSphere>();
    if (s && s->PaintAt(*hit.node, hit.point, target_)) ++hits;
}

}  // namespace chiselry
