#pragma once
// Brush: the tool of the painting phase. It paints where the line from its tip along the view meets a
// part of the step in progress; its tip material shows the paint colour.

#include "colouring/tool.h"
#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/ref.h"

namespace chiselry {

class PaintSphere;

class Brush final : public Tool {
public:
    Ref<PaintSphere> paintSphere;
    MaterialRef mat;  // the tip's material

    // The tip and the paint sphere take `color`.
    void SetColor(Color color);
    void SetTextureColor(Color color);
    void SetPaintSphereColor(Color color);
    // The paint sphere's radius, world units.
    void SetSize(float radius);
};

}  // namespace chiselry
