#pragma once
// The spray's hit source: every particle of `particles` that strikes a collider (on the system's own
// collisionMask) lays the sphere's paint where it struck, on the part it struck. It takes over the
// system's onCollision while enabled (from the frame `particles` is set, when that comes later).
//
//     auto& jet = can.Add<ParticlePainter>();
//     jet.particles = &jetParticles;      // collisionMask set to the sprayed parts' layer
//     jet.sphere = can.Get<PaintSphere>();

#include "platform/component.h"
#include "platform/paint/paint_sphere.h"
#include "platform/particle_system.h"
#include "platform/ref.h"

namespace chiselry {

class ParticlePainter final : public Component {
public:
    Ref<ParticleSystem> particles;  // none: the node's own
    Ref<PaintSphere> sphere;        // none: the node's own
    int hits = 0;                   // strikes that laid paint, since the painter started

protected:
    void OnEnable() override { Hook(); }
    void OnDisable() override;
    void Update() override { Hook(); }

private:
    void Hook();
    void Strike(const RaycastHit& hit);
    Ref<ParticleSystem> hooked_;
    PaintTarget target_;
};

}  // namespace chiselry
