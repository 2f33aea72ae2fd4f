/*
 * Passes one colour to both the tip's material and the paint sphere, so the tip matches the paint
 * it lays.
 */
#include "colouring/brush.h"

#include "platform/paint/paint_sphere.h"

namespace chiselry {

void Brush::SetColor(Color color) {
    SetTextureColor(color);
    SetPaintSphereColor(color);
}

void Brush::SetTextureColor(Color color) { mat->color = color; }

void Brush::SetPaintSphereColor(Color color) { paintSphere->color = color; }

void Brush::SetSize(float radius) { paintSphere->radius = radius; }

}  // namespace chiselry
