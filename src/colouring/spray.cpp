/*
 * Keeps the jet, the paint sphere and the can itself in one colour, so the can shows what it
 * sprays.
 */
#include "colouring/spray.h"

#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/paint/paint_sphere.h"
#include "platform/particle_system.h"

namespace chiselry {

void Spray::SetColor(Color color) {
    SetParticleColor(color);
    SetPaintSphereColor(color);
    // Slot 2 exists only with three or more materials. On failure the particles and the paint
    // sphere have already taken the new colour.
    if (!rend || rend->materials.size() <= static_cast<size_t>(kPaintSlot) || !rend->materials[kPaintSlot]) {
        Log::Error("Spray: the can needs a renderer with three material slots to show the paint");
        return;
    }
    rend->materials[kPaintSlot]->color = color;
}

void Spray::SetParticleColor(Color color) { particles->startColor = color; }

void Spray::SetPaintSphereColor(Color color) { paintSphere->color = color; }

}  // namespace chiselry
